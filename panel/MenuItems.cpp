/*
 * Builds the rows of the application menu and the quick editors: each maker sets up a row and
 * hands it over as a unique_ptr. Value rows are given a unit pair, a range and the present value,
 * and their callbacks send the edited value to the model, a bus unit or a radio or transponder
 * handler. The callbacks hold plain pointers to the model, window or handler, which must outlive
 * the row. The functions on the engine unit's tank decide whether a Fuel row is offered: one may
 * read from the unit, while the others look only at what is already held.
 */
#include "panel/MenuItems.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/base/Icons.h"
#include "can/DirectNOD.h"
#include "can/unit/UnitInfoBase.h"
#include "can/unit/UnitInfoRilo.h"
#include "devices/radio/Handler.h"
#include "devices/transponder/Handler.h"
#include "foundation/units/Unit.h"
#include "foundation/units/UnitGroup.h"
#include "panel/MainPanel.h"
#include "state/parameter/Parameter.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/Services.h"

#include <QString>

#include <algorithm>
#include <optional>

namespace panel {

namespace {

namespace key = unit::key;

constexpr int IconBaro = icon::Number(icon::Id::BaroCorrection);
constexpr int IconFuel = icon::Number(icon::Id::Fuel);
constexpr int IconBrightness = icon::Number(icon::Id::Brightness);
constexpr int IconPitch = icon::Number(icon::Id::PitchAdjust);
constexpr int IconAltitudeBug = icon::Number(icon::Id::APPitch2);
constexpr int IconVerticalSpeedBug = icon::Number(icon::Id::APVerSpeed);
constexpr int IconNavigation = icon::Number(icon::Id::Navigation);
constexpr int IconOptions = icon::Number(icon::Id::Options);
constexpr int IconDeactivate = icon::Number(icon::Id::Deactivate);
constexpr int IconFollowExternal = icon::Number(icon::Id::FollowExternalSource);
constexpr int IconDirectTo = icon::Number(icon::Id::DirectTo);
constexpr int IconRoute = icon::Number(icon::Id::Route);
constexpr int IconSetMarker = icon::Number(icon::Id::SetMarker);
constexpr int IconRadio = icon::Number(icon::Id::Radio);
constexpr int IconSquawk = icon::Number(icon::Id::Radar);
constexpr int IconChecklist = icon::Number(icon::Id::Checklist);
constexpr int IconImportExternal = icon::Number(icon::Id::ImportExternal);
constexpr int IconLayers = icon::Number(icon::Id::ChartLayers);

constexpr std::uint8_t FuelLevelConfigCode = 32;
// Ten degrees in radians, and the step below is one degree, so the pitch row goes ten steps to
// either side of zero.
constexpr float PitchLimit = 0.17453294f;
constexpr float PitchStep = 0.017453292f;
constexpr float BatteryBrightness = 0.8f;

// Shared start of the value rows. The system unit is the one that values and callbacks use, the
// user unit the one shown; the range is left to the caller because its unit differs from row to
// row.
template <typename Row>
std::unique_ptr<Row> MakeRow(const char* title, int icon, unit::Key system, unit::Key user)
{
   auto row = std::make_unique<Row>(QString::fromLatin1(title));
   row->SetIcon(widget::Services::Icon(icon));
   row->SetType(menu::type::EditValueIcon);
   row->SetUnits(system, user);
   return row;
}

unit::Key UserUnit(const tarvo::Model& model, parameter::UnitGroup group)
{
   return model.GetOptionsBase().units.GetKey(group);
}

float LatestValue(const tarvo::Model& model, can::Id id)
{
   // The latest value as it stands, without an age test.
   return model.GetStore().Get(id).value.AsFloat();
}

// The setting the baro row starts from: the latest as it stands (a unit's,
// or the log's put there at start); before any has come (the store holds 0),
// the last one logged, else the standard atmosphere's. Never the row's lower
// limit, which the display was never given.
float StartingBaroCorrection(const tarvo::Model& model)
{
   constexpr float StandardBaro = 1013.25f;
   const float latest = LatestValue(model, can::Id::BaroCorrection);
   // A NaN also fails the first comparison, so it falls through to the logged value just as the
   // store's initial 0 does.
   if (latest > 0.0f && !parameter::IsSpecial(latest)) {
      return latest;
   }
   return model.GetStartupBaroCorrection().value_or(StandardBaro);
}

} // namespace

// Used by the row's callback and by the window's SetQNH(float), so both send the same command. No
// reply is requested, so a caller does not learn here whether a unit took the setting.
void SendBaroCorrection(tarvo::Model& model, float hPa)
{
   using can::service::execute::DId;
   model.CANExecuteNoReply(0, can::service::execute::Dii(DId::SetBaroCorrection), can::Register::FromFloat(hPa), 0);
}

std::unique_ptr<menu::MenuItemSpinQNH> MakeBaroCorrectionMenuItem(tarvo::Model* model)
{
   const unit::Key user = UserUnit(*model, parameter::UnitGroup::BaroCorrection);
   auto row = MakeRow<menu::MenuItemSpinQNH>("Baro correction", IconBaro, key::hPa, user);
   if (user == key::hPa) {
      row->SetRange(menu::LoHiStDec{850.0f, 1080.0f, 1.0f, 0}, key::hPa);
   } else {
      // The limits are in the user's unit and fit inches of mercury: 25.1 is about 850 hPa and
      // 31.9 about 1080 hPa, the same span as above. Any unit other than hPa lands here, so a
      // further one needs a branch of its own.
      row->SetRange(menu::LoHiStDec{25.1f, 31.9f, 0.01f, 2}, user);
   }
   row->SetValue(StartingBaroCorrection(*model));
   row->callback = [model](float hPa) { SendBaroCorrection(*model, hPa); };
   return row;
}

// The level is edited in litres whatever unit is shown. The callers in the main window make this
// row only after finding an engine unit with a software tank.
std::unique_ptr<menu::MenuItemSpin<float>> MakeFuelLevelMenuItem(tarvo::Model* model)
{
   const unit::Key user = UserUnit(*model, parameter::UnitGroup::Volume);
   auto row = MakeRow<menu::MenuItemSpin<float>>("Fuel", IconFuel, key::l, user);
   parameter::FuelLevel& level = model->GetParameters().GetFuelLevel();
   level.ForceValue();
   // The first tank's upper band serves as capacity; with no tanks, or no parameter for the first,
   // the default capacity bounds the row.
   const parameter::Parameter* tank = level.GetTankCount() > 0 ? level.Get(0) : nullptr;
   const float capacity = tank != nullptr ? tank->GetBands().GetHigh() : parameter::FuelLevel::DefaultCapacity;
   const bool gallons = user == key::gal;
   row->SetRange(menu::LoHiStDec{0.0f, capacity, gallons ? 0.5f : 1.0f, gallons ? 1u : 0u}, key::l);
   row->SetValue(level.GetValueSystem(0));
   row->callback = [](float litres) {
      // The unit is looked up when the value is sent, not when the row is made, as it may have
      // gone in between; the edit is then dropped.
      if (can::UnitInfoBase* rilo = TarvoUnitCAN::GetInstance()->GetUnitList().GetBaseRilo()) {
         rilo->ConfigureF(FuelLevelConfigCode, litres, 0);
      }
   };
   return row;
}

std::unique_ptr<menu::MenuItemSpin<float>> MakeBrightnessMenuItem(tarvo::Model* model)
{
   auto row = MakeRow<menu::MenuItemSpin<float>>("Brightness", IconBrightness, key::ratio, key::percent);
   // Without external power the row ends at 0.8, shown as 80 percent; with it, at full brightness.
   const float upper = model->IsExternalPowerPresent() ? 1.0f : BatteryBrightness;
   row->SetRange(tarvo::Model::BrightnessFloor, upper, 0.1f, 0);
   row->SetValue(model->GetBrightness());
   row->callback = [model](float level) { model->SetBrightness(level, true); };
   return row;
}

std::unique_ptr<menu::MenuItemSpin<float>> MakePitchMenuItem(tarvo::Model* model)
{
   auto row = MakeRow<menu::MenuItemSpin<float>>("Pitch", IconPitch, key::rad, key::deg);
   row->SetRange(-PitchLimit, PitchLimit, PitchStep, 0);
   row->SetValue(LatestValue(*model, can::Id::UserPitchCorrection));
   row->callback = [model](float radians) {
      // Unlike the baro command, which goes to node 0, this one is addressed to the unit's own
      // node, so without that unit nothing is sent.
      if (const can::UnitInfoBase* pemo = TarvoUnitCAN::GetInstance()->GetUnitList().GetPemo()) {
         using can::service::execute::DId;
         model->CANExecuteNoReply(pemo->GetNode(), can::service::execute::Dii(DId::SetUserPitch),
                                  can::Register::FromFloat(radians), 0);
      }
   };
   return row;
}

// The caller chooses through ap whether accepting the altitude also asks for the autopilot; the
// value is passed on in metres even when another unit is shown.
std::unique_ptr<menu::MenuItemSpin<float>> MakeAltitudeBugMenuItem(tarvo::Model* model, vazu::ActivateAP ap)
{
   const unit::Key user = UserUnit(*model, parameter::UnitGroup::Altitude);
   auto row = MakeRow<menu::MenuItemSpin<float>>("Target altitude", IconAltitudeBug, key::m, user);
   if (user == key::m) {
      row->SetRange(menu::LoHiStDec{0.0f, 5000.0f, 10.0f, 0}, key::m);
   } else {
      row->SetRange(menu::LoHiStDec{0.0f, 16000.0f, 100.0f, 0}, user);
   }
   row->SetValue(model->GetNavigation().GetCoreGuard().GetCore().bugAltitude);
   row->finish = [model, ap](float metres, QDialog::DialogCode code) {
      // The finish handler also receives how the editor closed, so a cancelled edit leaves the
      // target as it was.
      if (code == QDialog::Accepted) {
         model->SetNavigationBugAltitude(metres, vazu::navigation::Action::Local, ap);
      }
   };
   return row;
}

std::unique_ptr<menu::MenuItemSpin<float>> MakeVerticalSpeedBugMenuItem(tarvo::Model* model)
{
   const unit::Key user = UserUnit(*model, parameter::UnitGroup::VerticalSpeed);
   auto row = MakeRow<menu::MenuItemSpin<float>>("Vertical speed target", IconVerticalSpeedBug, key::mps, user);
   if (user == key::mps) {
      row->SetRange(menu::LoHiStDec{1.0f, 7.5f, 0.5f, 1}, key::mps);
   } else {
      // These limits fit feet per minute: 200 is about 1.0 m/s and 1500 about 7.6 m/s, close to
      // the metric range. Neither range includes zero or a descent.
      row->SetRange(menu::LoHiStDec{200.0f, 1500.0f, 100.0f, 0}, user);
   }
   row->SetValue(model->GetNavigation().GetCoreGuard().GetCore().bugVerticalSpeed);
   row->finish = [model](float mps, QDialog::DialogCode code) {
      if (code == QDialog::Accepted) {
         model->SetNavigationBugVerticalSpeed(mps, vazu::navigation::Action::Local);
      }
   };
   return row;
}

// Returns null when there is no radio to tune, and the menu fill then leaves the row out. An edit
// changes the standby frequency only.
std::unique_ptr<menu::MenuItemRadio> MakeRadioMenuItem(tarvo::Model* model)
{
   vazu::radio::Handler* radio = model->GetRadio();
   // The radio on a port of this display or the other display's, while it
   // answers.
   if (radio == nullptr || !radio->IsAlive()) {
      return nullptr;
   }
   auto row = std::make_unique<menu::MenuItemRadio>("Radio", IconRadio, radio->GetFrequencies().standby.mhz);
   row->callback = [radio](float mhz) {
      vazu::radio::Frequency f;
      f.mhz = mhz;
      radio->SetStandby(f);
   };
   return row;
}

std::unique_ptr<menu::MenuItemSquawk> MakeSquawkMenuItem(tarvo::Model* model)
{
   vazu::transponder::Handler* transponder = model->GetTransponder();
   if (transponder == nullptr || !transponder->IsAlive()) {
      return nullptr;
   }
   std::uint16_t code = transponder->GetSquawks().standby;
   if (!vazu::transponder::IsValidSquawk(code)) {
      code = 7000; // the editor starts from a code it can show
   }
   auto row = std::make_unique<menu::MenuItemSquawk>("Squawk", IconSquawk, code);
   // The row delivers a float; adding 0.5 before the cut to an integer rounds it, so 6999.9
   // becomes 7000 rather than 6999.
   row->callback = [transponder](float squawk) { transponder->SetStandby(static_cast<std::uint16_t>(squawk + 0.5f)); };
   return row;
}

// Which entries appear is decided once, here, from the route and the external source as they are
// now; the actions themselves run later, when chosen.
std::unique_ptr<menu::MenuItemSubmenu> MakeNavigationMenuItem(tarvo::Model* model, MainPanel* window)
{
   auto row = std::make_unique<menu::MenuItemSubmenu>("Navigation", IconNavigation);
   if (model->GetNavigation().GetCoreGuard().GetCore().route.GetMode() != vazu::navigation::Route::Mode::Empty) {
      row->Add("Deactivate", IconDeactivate, [window] { window->DeactivateRoute(); });
   }
   row->Add("Direct to / waypoint ...", IconDirectTo, [window] { window->SelectWaypoint(); });
   row->Add("Route ...", IconRoute, [window] { window->SelectRoute(); });
   if (model->GetExternalDirectToIfDifferent()) {
      row->Add("Follow external direct to", IconFollowExternal, [model] { model->SetFollowExternalDirectTo(true); });
   }
   if (std::optional<vazu::navigation::Route> external = model->GetExternalRouteIfDifferent()) {
      // The route as it was when the menu opened.
      row->Add("Import external route", IconImportExternal, [model, route = std::move(*external)] {
         // Works on a local copy of the route list, given back to the model only if the route
         // could be added. The captured route is copied, not moved, so the entry can be chosen
         // again.
         vazu::navigation::Routes routes = model->GetRoutes();
         if (const vazu::navigation::Route* front = routes.AddToFront(vazu::navigation::Route(route))) {
            // Comes before the list is moved away, since front may point into it. The autopilot is
            // asked for here, whereas the window's SetRoute passes No.
            model->SetNavigationRoute(vazu::navigation::Route(*front), vazu::navigation::Action::Local,
                                      vazu::ActivateAP::Yes);
            model->SetNavigationRoutes(std::move(routes));
         }
      });
   }
   row->Add("Set marker", IconSetMarker, [window] {
      const tarvo::Model* m = window->GetModel();
      // The position is taken when the entry is chosen, not when the menu opened. With no model an
      // empty result takes its place, its valid flag is false and no marker is set.
      if (const auto [position, valid] = m != nullptr ? m->GetCoordinate() : decltype(m->GetCoordinate()){}; valid) {
         window->SetMarker(position);
      }
   });
   return row;
}

std::unique_ptr<menu::MenuItemCallback> MakeChecklistMenuItem(MainPanel* window)
{
   return std::make_unique<menu::MenuItemCallback>("Checklist", IconChecklist,
                                                   [window] { window->ActivateChecklist(); });
}

// May wait on the engine unit while its configuration is read, so a caller must recheck what could
// have changed meanwhile, as ReadFuelRow does with the menu's visibility. Null means no such unit
// or no software tank.
can::UnitInfoBase* GetSoftwareTankUnit()
{
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(TarvoUnitCAN::GetInstance()->GetUnitList().GetUpdatedRilo());
   return rilo != nullptr && rilo->IsSoftwareTank() ? rilo : nullptr;
}

namespace {

// The engine unit as the list holds it, without asking for a read; null when there is none or it
// is of another type.
can::UnitInfoRilo* BaseRilo()
{
   return dynamic_cast<can::UnitInfoRilo*>(TarvoUnitCAN::GetInstance()->GetUnitList().GetBaseRilo());
}

bool IsConfigurationRead(const can::UnitInfoRilo& rilo)
{
   return rilo.GetData().channelsValid && rilo.GetData().tanksValid;
}

} // namespace

// The counterpart of GetSoftwareTankUnit that does not wait, fit for filling the menu. Null can
// also mean that the configuration is not read yet, which IsTankReadPending tells apart.
can::UnitInfoBase* GetReadSoftwareTankUnit()
{
   can::UnitInfoRilo* rilo = BaseRilo();
   return rilo != nullptr && IsConfigurationRead(*rilo) && rilo->IsSoftwareTank() ? rilo : nullptr;
}

bool IsTankReadPending()
{
   // As the read itself decides: without a channel count there is nothing
   // to read yet.
   const can::UnitInfoRilo* rilo = BaseRilo();
   // With channels known but tanks not yet valid this is true; once both are valid it is false.
   // ReadFuelRow asks before the read to see if one is needed, and again afterwards, when true
   // means that the read did not succeed.
   return rilo != nullptr && !IsConfigurationRead(*rilo) && !rilo->GetData().channels.IsEmpty();
}

std::unique_ptr<menu::MenuItemCallback> MakeOptionsMenuItem(MainPanel* window)
{
   return std::make_unique<menu::MenuItemCallback>("Options", IconOptions,
                                                   [window] { window->ActivatePanel(Role::Options); });
}

std::unique_ptr<menu::MenuItemCallback> MakeLayersMenuItem(AbstractPanelWindow* window)
{
   return std::make_unique<menu::MenuItemCallback>("Layers", IconLayers, [window] {
      // A null window is accepted when the row is made; choosing the row then does nothing.
      if (window != nullptr) {
         window->ShowChartLayersDialog();
      }
   });
}

} // namespace panel
