/*
 * Turns the sensor input into a CO level by a linear scale plus stored corrections, keeps it for
 * GetLevel and sends it on within limits.
 */
#include "app/system/CarbonMonoxide.h"

#include "devices/model/AbstractSender.h"
#include "options/OptionCO.h"
#include "state/parameter/Parameter.h"

#include <cmath>
#include <limits>

namespace core {

void CarbonMonoxide::Update(float temperature, float input)
{
   if (m_co.internalSensor <= option::CO::NotPresent) {
      return;
   }
   if (std::isnan(input)) {
      m_level = std::numeric_limits<float>::quiet_NaN();
      if (m_sender != nullptr) {
         m_sender->SendFloat(can::Id::COLevel, parameter::NotConnected, can::CopySelf::Yes);
      }
      return;
   }
   double level = (input - Offset) / Scale;
   // From Version11 on, an exponential temperature term is subtracted; coefficient 0 is added for
   // every version.
   if (m_co.internalSensor >= option::CO::Version11) {
      // Coefficients missing from the stored list count as 0.
      const double c1 = m_co.GetCoefficient(1);
      const double c2 = m_co.GetCoefficient(2);
      level -= c1 * std::exp(static_cast<double>(temperature) * c2);
   }
   level += m_co.GetCoefficient(0);
   m_level = static_cast<float>(level);
   // Only the sent value is floored: 12 or -10 goes out as 0 while m_level keeps the figure, and
   // -25 sends nothing.
   if (m_level > SendLimit && m_sender != nullptr) {
      m_sender->SendFloat(can::Id::COLevel, m_level < SendFloor ? 0.0f : m_level, can::CopySelf::Yes);
   }
}

} // namespace core
