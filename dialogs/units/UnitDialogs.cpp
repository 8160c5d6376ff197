#include "dialogs/units/UnitDialogs.h"

#include "dialogs/units/AutopilotGroundTest.h"
#include "dialogs/units/AutopilotMenu.h"
#include "dialogs/units/AutopilotTables.h"
#include "dialogs/units/AutopilotTune.h"
#include "dialogs/units/DialogRilo.h"
#include "dialogs/units/DialogTank.h"
#include "dialogs/units/DialogFikoConfig.h"
#include "dialogs/units/DialogMountCorrection.h"
#include "dialogs/units/DialogPemoMountPos.h"
#include "dialogs/units/DialogTesoARCalibration.h"
#include "dialogs/units/DialogUnitsSpecial.h"
#include "dialogs/units/UlvoConfig.h"
#include "ui/dialog/DialogRegistry.h"

#include <QDialog>

namespace dialog::units {

namespace {

// An id whose dialog runs its whole flow (finding the unit, reading it,
// telling what is missing).
template <Id id>
void RegisterFlow(Registry& registry, const Host& host, void (*execute)(const Host&, QWidget*))
{
   registry.Register<id>([host, execute](const Request<id>&, QWidget* parent) {
      execute(host, parent);
      return Result<id>{QDialog::Accepted};
   });
}

} // namespace

void Install(Registry& registry, Host host)
{
   RegisterFlow<Id::Autopilot>(registry, host, &autopilot::Autopilot::Execute);
   RegisterFlow<Id::AutopilotGroundTest>(registry, host, &autopilot::GroundTest::Execute);
   RegisterFlow<Id::AutopilotLimits>(registry, host, &autopilot::Limits::Execute);
   RegisterFlow<Id::AutopilotParameters>(registry, host, &autopilot::Parameters::Execute);
   RegisterFlow<Id::AutopilotTune>(registry, host, &autopilot::Tune::Execute);
   RegisterFlow<Id::UlvoConfig>(registry, host, &ulvo::EditConfig::Execute);
   RegisterFlow<Id::Rilo>(registry, host, &engine::DialogRilo::Execute);
   // One tank of the engine unit; the opener stores the unit's
   // configuration when it changed.
   registry.Register<Id::Tank>([host](const Request<Id::Tank>& request, QWidget* parent) {
      const EngineUnit unit = EngineUnit::Updated(host);
      if (!unit) {
         host.Post(engine::DialogRilo::GoneText);
         return Result<Id::Tank>{QDialog::Rejected, false};
      }
      engine::DialogTank dialog(unit, request.tank, parent);
      const int code = dialog.exec();
      return Result<Id::Tank>{code, dialog.IsDirty()};
   });
   // The air-data unit's mounting, which the service codes open by id.
   registry.Register(Id::PemoMountPos, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogPemoMountPos>(host, parent);
   });
   // The air-data unit's level correction; closing it sends and stores.
   registry.Register(Id::MountCorrection, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogMountCorrection>(host, parent);
   });
   // The compass calibration by turning; closing it stores what changed.
   registry.Register(Id::TesoARCalibration, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogTesoARCalibration>(host, parent);
   });
   // The CAN unit list with the units' service actions; the vibration
   // analysis is reached from the air-data unit's actions.
   registry.Register(Id::UnitsSpecial, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogUnitsSpecial>(host, parent);
   });
   registry.RegisterOpener(Id::PemoVibrationAnalysis);
   // The stick-grip key map; its wizard and key editor open from it and
   // hand their result back to it.
   registry.Register(Id::FikoConfig, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogFikoConfig>(host, parent);
   });
   registry.RegisterOpener(Id::FikoWizard);
   registry.RegisterOpener(Id::FikoEdit);
   // The servo chosen in the autopilot menu; the input/output box's
   // editors on the box's input or output; the engine unit's channel and
   // tank editors on its channel or tank.
   for (const Id id : {Id::AutopilotServoConfig, Id::UlvoInput, Id::UlvoOutput, Id::UlvoInputRange, Id::RiloChannel,
                       Id::RiloMinMax, Id::RiloRawValue, Id::RiloOffset, Id::TankShape, Id::TankMinMax}) {
      registry.RegisterOpener(id);
   }
}

} // namespace dialog::units
