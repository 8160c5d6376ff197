#include "dialogs/units/EngineUnit.h"

#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/UnitInfoRilo.h"

namespace dialog::units {

EngineUnit EngineUnit::Updated(const Host& host)
{
   const TarvoUnitInfoContainer* list = host.Units();
   can::UnitInfoBase* unit = list != nullptr ? list->GetUpdatedRilo() : nullptr;
   return unit != nullptr ? EngineUnit(host, unit->GetSerial()) : EngineUnit(host, 0);
}

can::UnitInfoRilo* EngineUnit::Get() const
{
   TarvoUnitInfoContainer* list = m_host.Units();
   if (m_serial == 0 || list == nullptr) {
      return nullptr;
   }
   return dynamic_cast<can::UnitInfoRilo*>(list->FindSerial(m_serial));
}

rilo::Channel* EngineUnit::GetChannel(int index) const
{
   can::UnitInfoRilo* unit = Get();
   return unit != nullptr ? unit->GetData().channels.GetChannel(index) : nullptr;
}

tank::TankBase* EngineUnit::GetTank(int tank) const
{
   can::UnitInfoRilo* unit = Get();
   if (unit == nullptr || (tank != 0 && tank != 1)) {
      return nullptr;
   }
   return &unit->GetData().tanks[static_cast<std::size_t>(tank)];
}

rilo::Channel EngineUnit::CopyChannel(int index) const
{
   const rilo::Channel* c = GetChannel(index);
   return c != nullptr ? *c : rilo::Channel{};
}

tank::TankBase EngineUnit::CopyTank(int tank) const
{
   const tank::TankBase* t = GetTank(tank);
   return t != nullptr ? *t : tank::TankBase{};
}

EngineUnit::Raw EngineUnit::TakeRawTank(int tank) const
{
   can::UnitInfoRilo* unit = Get();
   if (unit == nullptr) {
      return {};
   }
   const can::UnitInfoChannels::Reading reading = unit->GetRawReading();
   const int channel = unit->GetData().channels.GetChannelIndex(tank == 1 ? rilo::FunctionType::FuelLevel2
                                                                          : rilo::FunctionType::FuelLevel1);
   unit->RequestRawTank(tank);
   return {reading.value, unit->IsFreshRaw(reading, channel)};
}

} // namespace dialog::units
