/*
 * Makes the parameter dialogs reachable through the registry and installs the parameter picker.
 * Each callback keeps its own copy of the host, so the caller's host may go after Install, but the
 * model it points to must stay.
 */
#include "dialogs/parameter/ParameterDialogs.h"

#include "app/TarvoModel.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/parameter/DialogParamEdit.h"
#include "dialogs/parameter/DialogParameters.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogRegistry.h"

namespace dialog::parameters {

void Install(Registry& registry, const Host& host)
{
   registry.Register(Id::Parameters, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogParameters>(false, host, parent);
   });
   // The software tank: the fuel level of tank 1, edited with the generic
   // engine's ranges as the tank set-up does.
   registry.Register<Id::ParamEdit>([host](const Request<Id::ParamEdit>&, QWidget* parent) {
      Result<Id::ParamEdit> result;
      // Without a model the caller gets the default result and no editor opens.
      if (host.model == nullptr) {
         return result;
      }
      parameter::Parameter* level = host.model->GetParameters().Find(can::Id::FuelLevel1);
      // The title is passed with its length, so it need not end in a zero byte.
      DialogParamEdit editor(QString::fromUtf8(RowOf(Id::ParamEdit).title.data(), static_cast<int>(RowOf(Id::ParamEdit).title.size())), level, rilo::EngineType::None, host,
                             parent);
      result.code = editor.exec();
      result.changed = editor.IsChanged();
      if (result.changed) {
         // This only marks the container; unlike the parameter list, this callback neither saves
         // nor restarts.
         host.model->GetParameters().SetChanged(true);
      }
      return result;
   });
   // The gauge editors' and the panels' parameter choice.
   SetParameterPicker([host](const QString&, unsigned, QWidget* parent) { return DialogParameters::Pick(host, parent); });
   registry.RegisterOpener(Id::ParamBandEdit);
   registry.RegisterOpener(Id::ParamAlarmEdit);
}

} // namespace dialog::parameters
