#include "panel/panels/ModelSources.h"

#include "app/TarvoModel.h"
#include "panel/MenuItems.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemSpin.h"

namespace panel {

namespace {

// The quick editors cancel themselves after this long without input.
constexpr int QnhEditorCancelMs = 5000;
constexpr int BugEditorCancelMs = 6000;

} // namespace

ModelSources::ModelSources(PanelHost host) : m_host(std::move(host)) {}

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
   return inputs;
}

} // namespace panel
