#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/extdev/Device.h"
#include "devices/serial/AbstractBus.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace can {
class DirectNOD;
}
namespace nmea {
class Constellations;
}
namespace vazu::gnss {
class GNSS;
}

namespace vazu::extdev {

// The display's fix as NMEA 0183 for a device that takes position from it:
// one sentence every 250 ms in four slots, GGA, GSA, the pressure altitude
// ("ALT 01250" CR) and RMC, each once a second when its kind enables it.
// Reads the active GNSS bank and the GPS constellation as copies under
// their locks, and the live value store under its mutex. Device thread.
class NMEAOut
{
public:
   enum Slot : std::uint8_t
   {
      RMC = 0,
      GGA = 1,
      GSA = 2,
      Altitude = 3,
   };
   static constexpr std::uint32_t StepMs = 250;

   NMEAOut(const can::DirectNOD& store, const gnss::GNSS& gnss, const nmea::Constellations& constellations);
   virtual ~NMEAOut() = default;
   NMEAOut(const NMEAOut&) = delete;
   NMEAOut& operator=(const NMEAOut&) = delete;

   virtual serial::AbstractBus& GetBus() = 0;

   // 100: RMC, GGA, GSA; 101: and the altitude; 110: RMC only; else none.
   void EnableFor(Device kind) noexcept;
   void Transmit();
   // True when the bus took the whole text.
   bool Send(std::string_view text);
   void TransmitRMC(bool valid);
   void TransmitGGA(bool valid);
   void TransmitGSA(bool valid);
   void TransmitAltitude();

   static std::string MakeAltitude(float metres);

private:
   std::uint32_t m_step = 0;
   const can::DirectNOD& m_store;
   const gnss::GNSS& m_gnss;
   const nmea::Constellations& m_constellations;
   std::uint32_t m_lastStepMs;
   std::array<bool, 4> m_enabled{};
};

// The NMEA output as a device of the device container: owns its bus, is
// always alive, and drops whatever the connected device sends.
class NMEAOutDevice : public AbstractDevice, public NMEAOut
{
public:
   NMEAOutDevice(std::unique_ptr<serial::AbstractBus> bus, Device kind, const can::DirectNOD& store,
                 const gnss::GNSS& gnss, const nmea::Constellations& constellations);

   serial::AbstractBus& GetBus() override { return *m_bus; }
   bool IsAlive() const override { return true; }
   void Process() override;

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
};

} // namespace vazu::extdev
