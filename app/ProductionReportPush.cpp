/*
 * Finds the report station in the CAN unit list by its serial number and pushes the data to the
 * node listed there.
 */
#include "app/ProductionReportPush.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"

namespace core {

bool PushProductionReport(tarvo::Model& model, const std::span<const unsigned char>& data)
{
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   // The null test comes first: without a CAN unit object there is no list to search, and the
   // result is false.
   return unit != nullptr && PushProductionReport(model, unit->GetUnitList(), data);
}

bool PushProductionReport(tarvo::Model& model, can::UnitInfoBaseContainer& units,
                          const std::span<const unsigned char>& data)
{
   const can::UnitInfoBase* station = units.FindSerial(ReportStationSerial);
   if (station == nullptr) {
      return false;
   }
   return model.CANPush(station->GetNode(), tarvo::Model::PushDIIs(can::service::push::DId::ProductionReport), data);
}

} // namespace core
