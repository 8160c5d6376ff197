/*
 * Turns autopilot status reports into error texts, axis-drop events and the state to display. The
 * detector and the display data each keep their own memory of earlier reports.
 */
#include "state/flight/Autopilot.h"

#include <array>

namespace vazu::autopilot {

std::string GetErrorText(unsigned int code)
{
   static constexpr std::array<const char*, 11> Texts = {
      "OK",       "Out of range", "IAS too low",    "IAS too high", "Max roll", "Max pitch", "Vertical speed",
      "No power", "Over torque",  "Clutch problem", "CAN bus error"};
   if (code < Texts.size()) {
      return Texts[code];
   }
   // The status field has four bits, so its codes 11 to 15 end here, 12 as "Error code 12".
   return "Error code " + std::to_string(code);
}

std::pair<bool, bool> DisconnectDetector::TestAndUpdate(const Status& status) noexcept
{
   const std::uint8_t lateral = status.GetLateralMode();
   const std::uint8_t vertical = status.GetVerticalMode();
   // Compare before the members are overwritten. Both start at 0, so a first report never counts
   // as a drop.
   const std::pair<bool, bool> dropped{lateral == 0 && m_lateral != 0, vertical == 0 && m_vertical != 0};
   m_lateral = lateral;
   m_vertical = vertical;
   return dropped;
}

DisplayData::DisplayData(StatusGetter&& statusGetter, LimitsGetter&& limitsGetter)
   : m_statusGetter(std::move(statusGetter)), m_limitsGetter(std::move(limitsGetter))
{
}

common::StampedValue<Status> DisplayData::Update()
{
   const common::StampedValue<Status> read = m_statusGetter ? m_statusGetter() : common::StampedValue<Status>();
   if (read.IsFresh()) {
      m_status = read.value;
      if (m_status.HasEngagedBit()) {
         m_active = m_status.IsEngaged() ? 1 : 0;
         // Limits are read on the first engaged report; a getter that returns false is asked again
         // on the next one.
         if (m_active != 0 && m_limitsLoaded == 0 && m_limitsGetter) {
            m_limitsLoaded = m_limitsGetter(m_limits) ? 1 : 0;
         }
         return read;
      }
   }
   // Reached by a stale read, which leaves m_status at the last fresh report, and by a fresh one
   // without the engaged bit.
   m_active = 0;
   return read;
}

} // namespace vazu::autopilot
