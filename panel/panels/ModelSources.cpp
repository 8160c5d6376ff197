#include "panel/panels/ModelSources.h"

#include "app/TarvoModel.h"
#include "panel/MenuItems.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/dialog/DialogRegistry.h"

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

item::Inputs ModelSources::MakeInputs()
{
   item::Inputs inputs;
   inputs.parameters = &m_host.model->GetParameters();
   inputs.engine = m_host.model;
   inputs.flight = this;
   inputs.altitudeActions = this;
   inputs.verticalSpeedActions = this;
   return inputs;
}

} // namespace panel
