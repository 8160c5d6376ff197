#include "app/TarvoUnitInfoContainer.h"

#include "can/oldservice/AbstractUnit.h"
#include "can/unit/UnitInfoRilo.h"
#include "foundation/log/Log.h"
#include "foundation/parallel/Wait.h"
#include "foundation/time/MonotonicClock.h"

#include <string>

TarvoUnitInfoContainer::TarvoUnitInfoContainer(const can::oldservice::AbstractUnit* self, QObject* parent)
   : can::UnitInfoBaseContainer(parent), m_self(self)
{
}

can::UnitInfoBase* TarvoUnitInfoContainer::CreateUnitFromSignOfLife(const can::Message& message)
{
   can::UnitInfoBase* unit = can::UnitInfoBaseContainer::CreateUnitFromSignOfLife(message);
   if (unit != nullptr && m_self != nullptr && IsDisplayHardware(unit->GetHardwareId())
       && unit->GetNode() == m_self->GetNodeId()) {
      // Nobody asks a display for its identity over the bus: it knows it.
      unit->SetBuild(m_own.build);
      unit->SetVersion(m_own.version);
      unit->SetSerial(m_own.serial);
      unit->SetDate(m_own.date);
   }
   // A unit heard anew (it fell silent and came back) is read again.
   if (unit != nullptr && m_readPaused && unit->GetSerial() == m_readPaused->serial) {
      m_readPaused.reset();
   }
   return unit;
}

bool TarvoUnitInfoContainer::IsOwnUnit(const can::UnitInfoBase& unit) const
{
   return m_self != nullptr && unit.GetNode() == m_self->GetNodeId() && IsDisplayHardware(unit.GetHardwareId());
}

can::UnitInfoBase* TarvoUnitInfoContainer::GetThisTarvoOrBrino() const
{
   // This display is the record of its own serial number; a record without
   // one is nobody's.
   if (m_own.serial == 0) {
      return nullptr;
   }
   for (can::UnitInfoBase* unit : GetAllUnits()) {
      if (unit->GetSerial() == m_own.serial) {
         return unit;
      }
   }
   return nullptr;
}

can::UnitInfoBase* TarvoUnitInfoContainer::GetFirstValid(std::uint8_t hardwareId) const
{
   const std::vector<can::UnitInfoBase*> units = GetUnits(hardwareId, true);
   return !units.empty() && units.front()->IsValid() ? units.front() : nullptr;
}

can::UnitInfoBase* TarvoUnitInfoContainer::GetRilo(bool full) const
{
   const std::vector<can::UnitInfoBase*> units = GetUnits(RiloHardwareId, true);
   auto* rilo = units.empty() ? nullptr : dynamic_cast<can::UnitInfoRilo*>(units.front());
   if (rilo == nullptr) {
      return nullptr;
   }
   return (full ? rilo->IsValid() : rilo->IsBaseValid()) ? rilo : nullptr;
}

can::UnitInfoBase* TarvoUnitInfoContainer::GetUpdatedRilo() const
{
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(GetBaseRilo());
   if (rilo == nullptr) {
      return nullptr;
   }
   const rilo::Data& data = rilo->GetData();
   if (data.channelsValid && data.tanksValid) {
      return rilo->Update() ? rilo : nullptr; // read: nothing to wait for
   }
   if (data.channels.IsEmpty()) {
      return nullptr; // its channel count not answered yet: nothing to read
   }
   // A read that failed or was left made whoever asked wait for half a
   // minute: the next callers (the start-up's question, the menu's row, a
   // backup, a restore) do not make the pilot wait for it again at once.
   const std::uint32_t serial = rilo->GetSerial();
   if (m_readPaused && m_readPaused->serial == serial
       && common::MsSince(m_readPaused->at, common::GetTime()) < ReadPauseMs) {
      TARVO_LOG(app, "Engine unit not read: its last read failed or was left {} ms ago",
                common::MsSince(m_readPaused->at, common::GetTime()));
      return nullptr;
   }
   const std::optional<bool> read = common::WaitFor(*can::UnitInfoBase::s_wait, std::string("Reading ") + EngineUnitName,
                                                    [rilo] { return rilo->Update(); });
   if (!read.value_or(false)) {
      TARVO_LOG(app, "Engine unit {}: not read again for {} s unless it is heard anew",
                read ? "read failed" : "read left", ReadPauseMs / 1000);
      m_readPaused = Paused{serial, common::GetTime()};
      return nullptr;
   }
   m_readPaused.reset();
   return rilo;
}

std::vector<can::UnitInfoBase*> TarvoUnitInfoContainer::GetTavi() const
{
   std::vector<can::UnitInfoBase*> servos;
   for (const std::uint8_t id : {TaviHardwareId, Tavi2HardwareId}) {
      for (can::UnitInfoBase* unit : GetUnits(id, true)) {
         if (unit->IsValid()) {
            servos.push_back(unit);
         }
      }
   }
   return servos;
}

can::UnitInfoBase* TarvoUnitInfoContainer::GetRemoteTarvoOrBrino() const
{
   const can::UnitInfoBase* self = GetThisTarvoOrBrino();
   for (const std::uint8_t id : {TarvoHardwareId, BrinoHardwareId}) {
      for (can::UnitInfoBase* unit : GetUnits(id, true)) {
         if (unit != self && unit->IsValid()) {
            return unit;
         }
      }
   }
   return nullptr;
}
