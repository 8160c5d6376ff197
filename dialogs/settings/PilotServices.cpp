#include "dialogs/settings/PilotServices.h"

#include "app/TarvoApplication.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "dialogs/settings/DialogADSB.h"
#include "dialogs/settings/DialogChartLayers.h"
#include "dialogs/settings/DialogOFMLayers.h"
#include "dialogs/settings/DialogSettings.h"
#include "dialogs/settings/DialogSettingsLogger.h"
#include "dialogs/settings/DialogSettingsMaintenance.h"
#include "dialogs/settings/DialogSettingsMap.h"
#include "dialogs/settings/DialogSettingsScreen.h"
#include "dialogs/settings/DialogSettingsUser.h"
#include "dialogs/settings/DialogTimeZone.h"
#include "panel/MainPanel.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
// The QObject headers of the CAN link come after the state headers.
#include "app/TarvoUnitCAN.h"

#include <QCoreApplication>

namespace dialog::settings {

namespace {

// The main window of the running program, found when a dialog asks (none
// in tests without one).
panel::MainPanel* MainWindow()
{
   auto* application = dynamic_cast<core::TarvoApplication*>(QCoreApplication::instance());
   return application != nullptr ? dynamic_cast<panel::MainPanel*>(application->GetMainWindow()) : nullptr;
}

panel::chart::layers::ChartItemGlobal* ChartLayers()
{
   panel::MainPanel* window = MainWindow();
   return window != nullptr ? dynamic_cast<panel::chart::layers::ChartItemGlobal*>(window->GetChartGlobal())
                            : nullptr;
}

} // namespace

Pilot ApplicationPilot(const Host& host, tarvo::Model* model)
{
   Pilot pilot;
   pilot.host = host;
   pilot.host.repaint = [] {
      if (panel::MainPanel* window = MainWindow()) {
         window->RequestVectorMapRepaint();
      }
   };
   if (auto* application = dynamic_cast<core::TarvoApplication*>(QCoreApplication::instance())) {
      pilot.host.modelKind = application->GetModelData().GetModel();
   }
   pilot.model = model;
   if (TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance()) {
      pilot.units = &unit->GetUnitList();
   }
   pilot.hasChartPanel = [] {
      panel::MainPanel* window = MainWindow();
      return window != nullptr && window->GetPanels().Contains(panel::Role::Chart);
   };
   pilot.applyTerrain = [model](const std::string& ramp) {
      if (model != nullptr) {
         model->GetElevationWorld().SetElevationTerrain(ramp);
      }
      if (panel::MainPanel* window = MainWindow()) {
         window->RequestTerrainChange();
      }
   };
   pilot.showTrafficErrors = [] {
      if (panel::MainPanel* window = MainWindow()) {
         window->ShowTrafficErrors();
      }
   };
   pilot.approach.get = [] {
      auto* layers = ChartLayers();
      return layers != nullptr ? layers->GetApproachCharts().GetAlpha() : 0.0f;
   };
   pilot.approach.set = [](float alpha) {
      if (auto* layers = ChartLayers()) {
         layers->GetApproachCharts().SetAlpha(alpha);
      }
   };
   pilot.weather.get = [] {
      auto* layers = ChartLayers();
      return layers != nullptr ? layers->GetWeather().GetAlpha() : 0.0f;
   };
   pilot.weather.set = [](float alpha) {
      if (auto* layers = ChartLayers()) {
         layers->GetWeather().SetAlpha(alpha);
      }
   };
   return pilot;
}

void InstallPilot(Registry& registry, const Pilot& pilot)
{
   // Each factory makes its dialog anew from the pilot's services.
   const auto plain = [&registry, &pilot]<class D>(Id id) {
      registry.Register(id, [pilot](QWidget* parent) -> std::unique_ptr<QDialog> {
         return std::make_unique<D>(pilot, parent);
      });
   };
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
