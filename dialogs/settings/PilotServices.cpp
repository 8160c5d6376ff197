/*
 * Fills the dialog registry with factories for the pilot's settings dialogs. Most ids get a
 * factory that builds the dialog from the services and a parent; the logger's also passes a unit's
 * serial number, and the time zone is a request that runs its dialog and hands back a result. The
 * factories hold copies of the services struct, but the pointers inside it must stay valid for as
 * long as a dialog can be opened through the registry.
 */
#include "dialogs/settings/PilotServices.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "dialogs/settings/DialogADSB.h"
#include "dialogs/settings/DialogTrafficError.h"
#include "dialogs/settings/DialogChartLayers.h"
#include "dialogs/settings/DialogOFMLayers.h"
#include "dialogs/settings/DialogSettings.h"
#include "dialogs/settings/DialogSettingsLogger.h"
#include "dialogs/settings/DialogSettingsMaintenance.h"
#include "dialogs/settings/DialogSettingsMap.h"
#include "dialogs/settings/DialogSettingsScreen.h"
#include "dialogs/settings/DialogSettingsUser.h"
#include "dialogs/settings/DialogTimeZone.h"
#include "ui/dialog/DialogRegistry.h"

namespace dialog::settings {

void InstallPilot(Registry& registry, const Pilot& pilot)
{
   // Each factory makes its dialog anew from the pilot's services.
   const auto plain = [&registry, &pilot]<class D>(Id id) {
      // The helper refers to pilot only during this call, while the factory stays in the registry,
      // so the factory takes its own copy.
      registry.Register(id, [pilot](QWidget* parent) -> std::unique_ptr<QDialog> {
         return std::make_unique<D>(pilot, parent);
      });
   };
   // D appears in no parameter and cannot be deduced, so operator() is named with its type.
   plain.template operator()<DialogSettings>(Id::Settings);
   plain.template operator()<DialogSettingsUser>(Id::SettingsUser);
   plain.template operator()<DialogSettingsScreen>(Id::SettingsScreen);
   plain.template operator()<DialogSettingsMap>(Id::SettingsMap);
   plain.template operator()<DialogSettingsMaintenance>(Id::SettingsMaintenance);
   plain.template operator()<DialogChartLayers>(Id::ChartLayers);
   plain.template operator()<DialogOFMLayers>(Id::OFMLayers);
   plain.template operator()<DialogADSB>(Id::ADSB);
   plain.template operator()<DialogTrafficError>(Id::TrafficError);
   // The logger works on the air-data unit alive when it opens.
   registry.Register(Id::SettingsLogger, [pilot](QWidget* parent) -> std::unique_ptr<QDialog> {
      const can::UnitInfoBase* unit = pilot.units != nullptr ? pilot.units->GetPemo() : nullptr;
      // Without a unit container or without the unit itself the serial passed is 0.
      return std::make_unique<DialogSettingsLogger>(pilot, unit != nullptr ? unit->GetSerial() : 0, parent);
   });
   registry.Register<Id::TimeZone>([](const Request<Id::TimeZone>& request, QWidget* parent) {
      DialogTimeZone dialog(request.seconds, parent);
      Result<Id::TimeZone> result;
      result.code = dialog.exec();
      // Closed by any means, the rows are read; only an edit is written.
      if (dialog.IsChanged()) {
         result.seconds = dialog.GetTimeDifferenceSec();
      }
      return result;
   });
}

} // namespace dialog::settings
