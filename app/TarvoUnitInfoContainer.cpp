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
   if (unit != nullptr && m_readLeft && unit->GetSerial() == m_readLeft->serial) {
      m_readLeft.reset();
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
   // The pilot left it: the next callers (the start-up's question, the
   // menu's row, the restore) do not make him wait for it again at once.
   if (m_readLeft && m_readLeft->serial == rilo->GetSerial()
       && common::MsSince(m_readLeft->at, common::GetTime()) < ReadLeftPauseMs) {
      TARVO_LOG(app, "Engine unit not read: its read was left {} ms ago",
                common::MsSince(m_readLeft->at, common::GetTime()));
      return nullptr;
   }
   const std::uint32_t serial = rilo->GetSerial();
   const std::optional<bool> read = common::WaitFor(*can::UnitInfoBase::s_wait, std::string("Reading ") + EngineUnitName,
                                                    [rilo] { return rilo->Update(); });
   if (!read) {
      m_readLeft = Left{serial, common::GetTime()};
      return nullptr;
   }
   m_readLeft.reset();
   return *read ? rilo : nullptr;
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
