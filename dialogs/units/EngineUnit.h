#pragma once

#include "dialogs/units/UnitsHost.h"
#include "options/rilo/RiloChannel.h"
#include "options/tank/TankBase.h"

#include <cstdint>

namespace can {
class UnitInfoRilo;
}

namespace dialog::units {

// The engine unit a dialog works on, known by its serial and looked up for
// every use: the unit list drops a unit silent for 5 s, also while a
// dialog on it is open.
class EngineUnit
{
public:
   EngineUnit() = default;
   EngineUnit(Host host, std::uint32_t serial) : m_host(std::move(host)), m_serial(serial) {}

   // The base engine unit of the list with its channels and tanks read
   // (blocking while they are read); an empty access without one.
   static EngineUnit Updated(const Host& host);

   // Null once the unit is gone.
   can::UnitInfoRilo* Get() const;
   rilo::Channel* GetChannel(int index) const;
   tank::TankBase* GetTank(int tank) const;
   // Copies of a channel or tank record; empty records once the unit is gone.
   rilo::Channel CopyChannel(int index) const;
   tank::TankBase CopyTank(int tank) const;
   explicit operator bool() const { return Get() != nullptr; }

   // The raw value the unit object holds for a tank's level sensor, then a
   // new request for it (the answer arrives later). Fresh: an answer for
   // the tank's level channel within the freshness limit and no
   // failure.
   struct Raw
   {
      float value = -1.0f;
      bool fresh = false;
   };
   Raw TakeRawTank(int tank) const;

   const Host& GetHost() const noexcept { return m_host; }
   std::uint32_t GetSerial() const noexcept { return m_serial; }

private:
   Host m_host;
   std::uint32_t m_serial = 0;
};

} // namespace dialog::units
