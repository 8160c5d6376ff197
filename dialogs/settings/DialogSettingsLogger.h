#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"
#include "options/flash/FlightDetection.h"

#include <cstdint>

namespace dialog {

// "Logger": the logbook's time and the air-data unit's flight detection,
// pulled when the dialog opens and, when changed, pushed and stored in the
// unit when it closes. The unit is kept by its serial and looked up again
// when pushing: it may have gone (and its object with it) meanwhile.
class DialogSettingsLogger : public DialogSettingsTable
{
public:
   DialogSettingsLogger(const settings::Pilot& pilot, std::uint32_t serial, QWidget* parent = nullptr);
   // Closes here, while what the close uses still exists.
   ~DialogSettingsLogger() override;
   static const settings::Declaration& Declaration();
   bool IsPulled() const noexcept { return m_pulled; }

private:
   bool Push();

   settings::Pilot m_pilot;
   std::uint32_t m_serial;
   bool m_pulled = false;
   vazu::IsFlyingData::Data m_read;
   option::FlightDetection m_working;
};

} // namespace dialog
