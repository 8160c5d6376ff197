#include "panel/panels/ModelSources.h"

#include "app/TarvoModel.h"
#include "devices/radio/Handler.h"
#include "devices/transponder/Handler.h"
#include "panel/MenuItems.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemSpin.h"

namespace panel {

namespace {

// The quick editors cancel themselves after this long without input.
constexpr int QnhEditorCancelMs = 5000;
constexpr int BugEditorCancelMs = 6000;

} // namespace

ModelSources::ModelSources(PanelHost host) : m_host(std::move(host)), m_radio(m_host.model), m_transponder(m_host.model)
{
}

bool ModelSources::Radio::IsAlive() const
{
   const vazu::radio::Handler* radio = m_model->GetRadio();
   return radio != nullptr && radio->IsAlive();
}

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
   if (auto row = MakeRadioMenuItem(m_model)) {
      row->Edit(0);
   }
}

bool ModelSources::Transponder::IsAlive() const
{
   const vazu::transponder::Handler* transponder = m_model->GetTransponder();
   return transponder != nullptr && transponder->IsAlive();
}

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
   return inputs;
}

} // namespace panel
