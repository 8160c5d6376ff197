#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/UnitsHost.h"

#include <cstdint>
#include <vector>

namespace dialog::autopilot {

// The autopilot's set-up menu over the air-data unit and the first two
// servos listed: the servos' one-time firmware 4.0 transition when they ask
// for it, else servo configuration, ground test, limits, loop parameters
// and tuning.
class Autopilot : public DialogMenuBase
{
public:
   static void Execute(const units::Host& host, QWidget* parent);

   // Asks the servos whether they wait for the transition.
   Autopilot(const units::Host& host, std::uint8_t airData, std::uint8_t first, std::uint8_t second,
             QWidget* parent = nullptr);

   bool IsTransition40() const;
   // The serial numbers of the listed servos of hardware 1.x, in list
   // order: the ones "Servo config" offers.
   std::vector<std::uint32_t> GetV1Servos() const;
   void HandleServoConfig();
   void HandleTransition40();

private:
   units::Host m_host;
   std::uint8_t m_airData;
   std::uint8_t m_first;
   std::uint8_t m_second;
};

} // namespace dialog::autopilot
