#pragma once

#include <QByteArray>

#include <cstdint>

namespace option {
class TarvoMisc;
}

namespace core {

// The display's backup battery: charge status from the power chip's text,
// the state of charge estimated from the voltage and the time on or off
// external power, and the moments external power comes or goes.
class Battery
{
public:
   enum Status : int
   {
      Charging = 0,
      Discharging = 1,
      Full = 2,
      Other = 3,
      None = 4,
   };

   // enabled false starts with status 4; capable: the board can carry the
   // battery, which settles an "Unknown" setting.
   Battery(option::TarvoMisc& misc, bool enabled, bool capable);

   void Disable() noexcept { m_status = None; }
   // True when the external-power state differs from the last call.
   bool Update(const QByteArray& status, bool external, float voltage);
   void UpdateCapacity(float voltage, float seconds) noexcept;

   int GetStatus() const noexcept { return m_status; }
   float GetCharge() const noexcept { return m_charge; }
   float GetWeight() const noexcept { return m_weight; }
   bool IsExternal() const noexcept { return m_external; }

private:
   std::int32_t m_created;
   std::int32_t m_lastUpdate;
   int m_status;
   bool m_external = true;
   float m_charge = 0.5f;
   float m_weight = 1.0f;
   float m_finalWeight = 0.01f;
};

} // namespace core
