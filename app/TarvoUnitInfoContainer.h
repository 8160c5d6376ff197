#pragma once

#include "can/unit/UnitInfoBaseContainer.h"
#include "foundation/time/JulianDay.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace can::oldservice {
class AbstractUnit;
}

// The display's unit list: the units heard on the bus, this display's own
// object filled with the display's identity (which its sign of life does not
// carry), and look-ups of the unit kinds the program uses.
class TarvoUnitInfoContainer : public can::UnitInfoBaseContainer
{
public:
   static constexpr std::uint8_t TarvoHardwareId = 10;
   static constexpr std::uint8_t BrinoHardwareId = 28;
   static constexpr std::uint8_t TesoHardwareId = 1;
   static constexpr std::uint8_t RiloHardwareId = 2;
   static constexpr std::uint8_t PemoHardwareId = 3;
   static constexpr std::uint8_t TaviHardwareId = 6;
   static constexpr std::uint8_t Tavi2HardwareId = 9;

   // What this display is; the version word as the unit objects keep it
   // (hardware version low byte, software version high byte).
   struct OwnIdentity
   {
      std::uint32_t build = 0;
      std::uint16_t version = 0;
      std::uint32_t serial = 0;
      common::JulianDay date;
   };

   static bool IsDisplayHardware(std::uint8_t hardwareId) noexcept
   {
      return hardwareId == TarvoHardwareId || hardwareId == BrinoHardwareId;
   }

   // self: the display's node object (its node id tells the own object apart).
   explicit TarvoUnitInfoContainer(const can::oldservice::AbstractUnit* self, QObject* parent = nullptr);

   can::UnitInfoBase* CreateUnitFromSignOfLife(const can::Message& message) override;

   // GUI thread, before the units are heard.
   void SetOwnIdentity(const OwnIdentity& identity) { m_own = identity; }
   const OwnIdentity& GetOwnIdentity() const noexcept { return m_own; }
   // The display's own object: at its node id, of a display's hardware.
   bool IsOwnUnit(const can::UnitInfoBase& unit) const override;

   // The record of this display's serial number (null until its sign of
   // life came round, and always without a serial number).
   can::UnitInfoBase* GetThisTarvoOrBrino() const;
   // The first other display with a complete identity, ids 10 before 28.
   can::UnitInfoBase* GetRemoteTarvoOrBrino() const;
   // The first unit of the kind, only when its identity is complete; a
   // second unit of the kind is never taken in its place.
   can::UnitInfoBase* GetTeso() const { return GetFirstValid(TesoHardwareId); }
   can::UnitInfoBase* GetPemo() const { return GetFirstValid(PemoHardwareId); }
   // The engine unit; full: also its engine type, channels and tanks read.
   can::UnitInfoBase* GetRilo(bool full) const;
   can::UnitInfoBase* GetBaseRilo() const { return GetRilo(false); }
   // The engine unit with its channels and tanks read: reads them from the
   // unit first when they are not yet (blocking, GUI thread, a wait named
   // "Reading ENGINE UNIT" the pilot may leave); null while that fails or
   // without an engine unit. A read that failed or that the pilot left is
   // not started again for ReadPauseMs (null meanwhile), whoever asks (the
   // start-up, the menu, a backup, a restore, the engine dialogs), unless
   // the unit is heard anew.
   can::UnitInfoBase* GetUpdatedRilo() const;
   // The engine unit as the pilot knows it.
   static constexpr const char* EngineUnitName = "ENGINE UNIT";
   static constexpr std::uint32_t ReadPauseMs = 60000;
   // The autopilot servos with a complete identity: ids 6, then ids 9.
   std::vector<can::UnitInfoBase*> GetTavi() const;

private:
   can::UnitInfoBase* GetFirstValid(std::uint8_t hardwareId) const;

   const can::oldservice::AbstractUnit* m_self;
   OwnIdentity m_own;
   // The engine unit whose read failed or was left, and when.
   struct Paused
   {
      std::uint32_t serial = 0;
      std::uint32_t at = 0;
   };
   mutable std::optional<Paused> m_readPaused;
};
