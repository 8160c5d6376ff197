/*
 * Answers the questions of the panels' instruments from the model and carries out their actions on
 * it. MakeInputs gathers the addresses of this object and its nested sources into one struct,
 * through which the items call back here. Instrument values are fetched from the model at each
 * call rather than kept here, so there is no refresh step. The main window and the application
 * object may be absent, and the functions that use them test for that first.
 */
#include "panel/panels/ModelSources.h"

#include "app/TarvoApplication.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/extdev/ExternalDevices.h"
#include "app/system/SystemManagement.h"
#include "can/DirectNOD.h"
#include "devices/radio/Handler.h"
#include "devices/transponder/Handler.h"
#include "gl/terrain/WorldHeights.h"
#include "mapdata/elevation/QezWorld.h"
#include "panel/MenuItems.h"
#include "panel/items/recorder/DataRecorder.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemSpin.h"

namespace panel {

namespace {

// The quick editors cancel themselves after this long without input.
constexpr int QnhEditorCancelMs = 5000;
constexpr int BugEditorCancelMs = 6000;

} // namespace

// The nested sources take the model from m_host, not from host, which has been moved from by then.
// This works only while m_host is declared ahead of them in the class, because members are
// initialised in declaration order.
ModelSources::ModelSources(PanelHost host)
   : m_host(std::move(host)),
     m_radio(m_host.model),
     m_transponder(m_host.model),
     m_status(m_host.model),
     m_terrain(m_host.model),
     m_traffic(m_host),
     m_coolDown(m_host.model),
     m_recorder(m_host.model),
     m_rawValues(m_host.model)
{
}

// A model without a radio handler counts as not alive, the same as a handler whose own IsAlive is
// false.
bool ModelSources::Radio::IsAlive() const
{
   const vazu::radio::Handler* radio = m_model->GetRadio();
   return radio != nullptr && radio->IsAlive();
}

// Ask IsAlive first: this needs a radio handler to exist. The active frequency comes first, the
// standby second, both in MHz.
std::pair<float, float> ModelSources::Radio::GetFrequencies() const
{
   const vazu::radio::Frequencies f = m_model->GetRadio()->GetFrequencies();
   return {f.active.mhz, f.standby.mhz};
}

void ModelSources::Radio::Swap()
{
   if (vazu::radio::Handler* radio = m_model->GetRadio()) {
      radio->Swap();
   }
}

void ModelSources::Radio::EditStandby()
{
   // The editor is borrowed from the menu: a radio row is made just to open its edit, and nothing
   // happens when no row is made.
   if (auto row = MakeRadioMenuItem(m_model)) {
      row->Edit(0);
   }
}

bool ModelSources::Transponder::IsAlive() const
{
   const vazu::transponder::Handler* transponder = m_model->GetTransponder();
   return transponder != nullptr && transponder->IsAlive();
}

// Needs an existing handler, as GetFrequencies does; the active code comes first, then the
// standby.
std::pair<std::uint16_t, std::uint16_t> ModelSources::Transponder::GetSquawks() const
{
   const vazu::transponder::Squawks s = m_model->GetTransponder()->GetSquawks();
   return {s.active, s.standby};
}

void ModelSources::Transponder::Swap()
{
   if (vazu::transponder::Handler* transponder = m_model->GetTransponder()) {
      transponder->Swap();
   }
}

void ModelSources::Transponder::EditStandby()
{
   if (auto row = MakeSquawkMenuItem(m_model)) {
      row->Edit(0);
   }
}

bool ModelSources::IsFlying() const
{
   return m_host.model->IsFlying();
}

const vazu::autopilot::DisplayData& ModelSources::GetAutopilotDisplay() const
{
   return m_host.model->GetAutopilotDisplayData();
}

float ModelSources::GetAltitudeBug() const
{
   // GetCore copies the core under its lock: the CAN thread writes the bug
   // when the other display or the autopilot changes it.
   return m_host.model->GetNavigation().GetCoreGuard().GetCore().bugAltitude;
}

// Reads a copy of the core through the guard, as GetAltitudeBug does.
float ModelSources::GetVerticalSpeedBug() const
{
   return m_host.model->GetNavigation().GetCoreGuard().GetCore().bugVerticalSpeed;
}

float ModelSources::GetTurnRateScale() const
{
   return m_host.model->GetOptions().aircraft.turnRateScale;
}

std::vector<float> ModelSources::GetFlapStops() const
{
   return m_host.model->GetOptions().flap.stops;
}

void ModelSources::SetQnh()
{
   MakeBaroCorrectionMenuItem(m_host.model)->Edit(QnhEditorCancelMs);
}

void ModelSources::ShowAltitudeInfo()
{
   dialog::Registry::Get().Run(dialog::Id::AltitudeInfo, m_host.GetParent());
}

// Passes ActivateAP::No, so moving the bug from the instrument does not ask for the autopilot to
// be activated.
void ModelSources::EditAltitudeBug()
{
   MakeAltitudeBugMenuItem(m_host.model, vazu::ActivateAP::No)->Edit(BugEditorCancelMs);
}

void ModelSources::EditVerticalSpeedBug()
{
   MakeVerticalSpeedBugMenuItem(m_host.model)->Edit(BugEditorCancelMs);
}

common::StampedValue<vazu::autopilot::Status> ModelSources::GetStatus() const
{
   return m_host.model->ReadAutopilotStatus();
}

bool ModelSources::IsNavigating() const
{
   return m_host.model->GetNavigation().GetResult().lMode == vazu::navigation::LMode::Navigation;
}

// Element 0 of the tuple is the azimuth; GetDesiredAzimuth returns the same number unformatted.
std::string ModelSources::GetTrackText() const
{
   return m_host.model->GetFormattedAzimuth(
      std::get<0>(m_host.model->GetNavigation().GetResult().GetDesiredAzimuthDistanceTime()));
}

std::string ModelSources::GetAltitudeText() const
{
   return m_host.model->GetFormattedAltitude(GetAltitudeBug(), unit::FormatType{0}, true);
}

void ModelSources::ToggleMenu()
{
   if (m_host.window != nullptr) {
      m_host.window->ToggleAutopilotMenu();
   }
}

void ModelSources::Disconnect()
{
   m_host.model->DisconnectAutopilot();
}

std::string ModelSources::GetDesignation() const
{
   return m_host.model->GetOptions().aircraft.designation;
}

option::FuelComputer::Mode ModelSources::GetFuelComputerMode() const
{
   return m_host.model->GetOptions().fuelComputer.mode;
}

float ModelSources::GetEnduranceReserve() const
{
   return m_host.model->GetOptions().fuelComputer.enduranceReserve;
}

void ModelSources::ShowEngineStatus()
{
   dialog::Registry::Get().Run(dialog::Id::EngineStatus, m_host.GetParent());
}

vazu::AzimuthData ModelSources::GetAzimuthData() const
{
   return m_host.model->GetAzimuthData();
}

float ModelSources::GetDesiredAzimuth() const
{
   return std::get<0>(m_host.model->GetNavigation().GetResult().GetDesiredAzimuthDistanceTime());
}

void ModelSources::SetHeadingBug(float azimuth)
{
   m_host.model->SetNavigationBugAzimuth(azimuth, vazu::navigation::Action::Local, vazu::ActivateAP::No);
}

namespace {

// The running program's application; none in the panels' tests.
core::TarvoApplication* StatusApplication()
{
   // qobject_cast gives null both when no application object exists and when it is of another
   // class, so each caller tests the result before using it.
   return qobject_cast<core::TarvoApplication*>(QCoreApplication::instance());
}

} // namespace

// Null when there is no such application, so callers must be ready to work without a pool.
parallel::TaskPool* GetApplicationTaskPool()
{
   core::TarvoApplication* app = StatusApplication();
   return app != nullptr ? &app->GetTaskPool() : nullptr;
}

common::StampedValue<std::uint32_t> ModelSources::Status::GetGnssStatus() const
{
   return m_model->GetGNSS().GetActive().GetStatus();
}

bool ModelSources::Status::IsPrimaryGnss() const
{
   // Bank 0 is the primary one; any other active bank reads as not primary.
   return m_model->GetGNSS().GetActiveBank() == 0;
}

common::StampedValue<std::uint16_t> ModelSources::Status::GetTrafficStatus() const
{
   const auto [record, stamp] = m_model->GetTraffic().GetModel().GetStatus();
   // Keeps the low 16 bits of the record together with its time stamp: 0x12345678 becomes 0x5678.
   return {static_cast<std::uint16_t>(record.GetU64() & 0xFFFFu), stamp};
}

bool ModelSources::Status::HasFlarmErrors() const
{
   return m_model->GetTraffic().GetErrors().GetCount() > 0;
}

// Status comes first, charge second. Without the application or its system management the status
// is None, which tells a missing source from a charge of 0.
std::pair<int, float> ModelSources::Status::GetBattery() const
{
   core::TarvoApplication* app = StatusApplication();
   if (app == nullptr || app->GetSystemManagement() == nullptr) {
      return {core::Battery::None, 0.0f};
   }
   const core::Battery& battery = app->GetSystemManagement()->GetBattery();
   return {battery.GetStatus(), battery.GetCharge()};
}

bool ModelSources::Status::IsNetworkAvailable() const
{
   core::TarvoApplication* app = StatusApplication();
   return app != nullptr && app->IsNetworkAvailable();
}

// 0 means no live external NMEA source, 1 a live one, 2 a live one whose direct-to is followed.
// The follow state counts only while the source is alive.
int ModelSources::Status::GetExternalNavigator() const
{
   if (!m_model->IsExternalNMEAAlive()) {
      return 0;
   }
   return m_model->IsFollowExternalDirectTo() ? 2 : 1;
}

int ModelSources::Status::GetLocalSeconds() const
{
   return static_cast<int>(m_model->GetClock().GetSecondsLocal());
}

int ModelSources::Status::GetLocalSunset() const
{
   // Converted to local time so that it has the same base as GetLocalSeconds.
   return static_cast<int>(m_model->GetClock().ConvertToLocal(m_model->GetSunriseSunset().GetSunset()));
}

// The next target is filled in each time, the destination only on a multi-point route that has
// both legs and waypoints. Both emptiness tests are needed, because back() on an empty vector is
// undefined. Otherwise the destination fields keep their defaults.
item::StatusTargets ModelSources::Status::GetTargets() const
{
   const vazu::navigation::CoreResult& result = m_model->GetNavigation().GetResult();
   const auto [azimuth, distance, time] = result.GetDesiredAzimuthDistanceTime();
   item::StatusTargets targets;
   targets.bearing = m_model->GetFormattedAzimuth(azimuth);
   if (distance > 0.0f) {
      targets.bearing += ' ' + m_model->GetFormattedDistance(distance, unit::FormatType::Glyph1);
   }
   targets.gnss = m_model->IsGNSSAvailable();
   targets.nextSeconds = result.time;
   targets.nextEta = m_model->GetFormattedETA(result.time);
   targets.nextName = result.target.name;
   if (result.route.GetMode() == vazu::navigation::Route::Mode::MultiPoint && !result.legs.empty()
       && !result.route.waypoints.empty()) {
      targets.destinationSeconds = result.legs.back().time;
      targets.destinationEta = m_model->GetFormattedETA(targets.destinationSeconds);
      targets.destinationName = result.route.waypoints.back().name;
   }
   return targets;
}

std::pair<float, float> ModelSources::Status::GetDesiredAzimuthAndTrack() const
{
   const float desired = std::get<0>(m_model->GetNavigation().GetResult().GetDesiredAzimuthDistanceTime());
   return {desired, m_model->GetGNSS().GetActive().GetTrack().value};
}

// The stamp is the time of the azimuth data, not of the formatting, so a reader can judge how old
// the value is.
common::StampedValue<std::string> ModelSources::Status::GetAzimuthText() const
{
   const vazu::AzimuthData data = m_model->GetAzimuthData();
   return {data.FormatAzimuth() + data.FormatRefMode(), data.time};
}

bool ModelSources::Traffic::IsAlarm() const
{
   return m_host.model->GetTraffic().GetAlert().IsAlarm();
}

// Returns a copy of the list, so the caller can go through it while the alert goes on changing.
std::vector<vazu::traffic::Alert::Item> ModelSources::Traffic::GetAlarms() const
{
   return m_host.model->GetTraffic().GetAlert().GetVectorCopy();
}

vazu::traffic::Alert::Item ModelSources::Traffic::GetLatestAlarm() const
{
   return m_host.model->GetTraffic().GetAlert().GetLastAlert();
}

bool ModelSources::Traffic::IsFlying() const
{
   return m_host.model->IsFlying();
}

std::uint8_t ModelSources::Traffic::GetNewTrafficMode() const
{
   return m_host.model->GetOptions().traffic.newTraffic;
}

std::uint32_t ModelSources::Traffic::GetNewTrafficTime() const
{
   return m_host.model->GetTraffic().GetModel().GetNewTrafficTime();
}

// Only kilometres count as metric; every other distance unit gives false.
bool ModelSources::Traffic::IsMetricDistance() const
{
   return m_host.model->GetOptions().units.GetKey(parameter::UnitGroup::Distance) == unit::key::km;
}

// Decided apart from the distance: with kilometres and feet chosen, IsMetricDistance is true and
// this is false.
bool ModelSources::Traffic::IsMetricAltitude() const
{
   return m_host.model->GetOptions().units.GetKey(parameter::UnitGroup::Altitude) == unit::key::m;
}

void ModelSources::Traffic::ShowChart()
{
   if (m_host.window != nullptr) {
      m_host.window->ActivatePanel(Role::Chart);
   }
}

int ModelSources::CoolDown::GetState() const
{
   return m_model->GetEngineShutOff().GetState();
}

int ModelSources::CoolDown::GetRemaining() const
{
   return m_model->GetEngineShutOff().GetRemaining();
}

int ModelSources::CoolDown::GetCountdown() const
{
   return m_model->GetOptions().engineCoolDown.countdown;
}

void ModelSources::CoolDown::Dismiss()
{
   m_model->GetEngineShutOff().Dismiss();
}

// The GDL90 and CAN recorders are null when their owner does not exist. Any other number, unknown
// ones included, gives the model's Kalman recorder, which is never null.
core::DataRecorder* ModelSources::Recorder::GetRecorder(int kind)
{
   switch (kind) {
   case ::option::TarvoMisc::RecorderGDL90: {
      core::TarvoApplication* app = StatusApplication();
      return app != nullptr && app->GetExternalDevices() != nullptr ? &app->GetExternalDevices()->GetGdl90Recorder()
                                                                    : nullptr;
   }
   case ::option::TarvoMisc::RecorderCANValues:
      return m_model->GetNCH() != nullptr ? &m_model->GetNCH()->GetRecorder() : nullptr;
   default: return &m_model->GetKalmanRecorder();
   }
}

core::Filesystem* ModelSources::Recorder::GetFilesystem()
{
   core::TarvoApplication* app = StatusApplication();
   return app != nullptr ? &app->GetPaths().GetFilesystem() : nullptr;
}

common::DateTime ModelSources::Recorder::GetLocalDateTime() const
{
   const common::Clock& clock = m_model->GetClock();
   // Adding 0.5 rounds to the nearest millisecond where the cast alone would cut off: 12.3456 s
   // gives 12346, not 12345.
   return {clock.GetDateLocal(), static_cast<std::uint32_t>(clock.GetSecondsLocal() * 1000.0f + 0.5f)};
}

void ModelSources::Recorder::PostMessage(std::string text)
{
   m_model->PostInfoMsg(std::move(text), item::DataRecorder::MessageMs, item::DataRecorder::MessageSuppressMs,
                        vazu::message::Behavior::Popup);
}

std::uint32_t ModelSources::RawValues::GetRaw(std::uint16_t id) const
{
   return m_model->GetStore().Get(static_cast<can::Id>(id), 0).value.AsU32();
}

// The struct holds addresses of this object, its members and the model, so this object must
// outlive every item that uses them. The ids are not set here; strip::CreateItem puts them into
// its own copy for each item.
item::Inputs ModelSources::MakeInputs()
{
   item::Inputs inputs;
   inputs.parameters = &m_host.model->GetParameters();
   inputs.engine = m_host.model;
   inputs.flight = this;
   inputs.altitudeActions = this;
   inputs.verticalSpeedActions = this;
   inputs.autopilot = this;
   inputs.radio = &m_radio;
   inputs.transponder = &m_transponder;
   inputs.status = &m_status;
   inputs.traffic = &m_traffic;
   inputs.coolDown = &m_coolDown;
   inputs.checklist = &m_host.model->GetChecklist().GetActive();
   inputs.recorder = &m_recorder;
   // Copied at this moment, so a later change of the option reaches the struct only through a new
   // call.
   inputs.recorderKind = m_host.model->GetOptions().tarvoMisc.recorder;
   inputs.rawValues = &m_rawValues;
   inputs.settings = this;
   inputs.engineStatusActions = this;
   inputs.terrain = &m_terrain;
   // Without the application, video keeps the value that Inputs gives it by default.
   if (core::TarvoApplication* app = StatusApplication(); app != nullptr) {
      inputs.video = app->GetVideo();
   }
   inputs.heading = this;
   return inputs;
}

// The flag is the one ModelProfileSource reports as the position's freshness.
std::pair<map::Coordinate3D, bool> ModelSources::Terrain::GetCoordinate() const
{
   return m_model->GetCoordinate();
}

map::HeightSource ModelSources::Terrain::GetHeights() const
{
   // The installed terrain only: where it is unknown the mesh has no
   // ground rather than an invented one.
   return map::MakeWorldHeights(m_model->GetElevationWorld());
}

} // namespace panel
