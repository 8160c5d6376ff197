#include "app/TarvoUnitInfoContainer.h"

#include "can/oldservice/AbstractUnit.h"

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
   return unit;
}

can::UnitInfoBase* TarvoUnitInfoContainer::GetThisTarvoOrBrino() const
{
   if (m_self == nullptr) {
      return nullptr;
   }
   const std::uint8_t node = m_self->GetNodeId();
   for (can::UnitInfoBase* unit : GetAllUnits()) {
      if (unit->GetNode() == node && IsDisplayHardware(unit->GetHardwareId())) {
         return unit;
      }
   }
   return nullptr;
}
