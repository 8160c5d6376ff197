/*
 * Builds the engine strip over the map once, in the constructor, from the parameters present, and
 * leaves layout and most of the drawing to the Minibar base. Draw only moves the strip to the top
 * layer, visibility adds the condition that the engine runs, and a touch is passed on to the
 * window.
 */
#include "panel/chart/items/Engine.h"

#include "can/IdTable.h"
#include "options/OptionTarvoLayout.h"
#include "panel/ChartSources.h"
#include "panel/PanelHost.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"

#include <vector>

namespace panel::chart::items {

Engine::Engine(const ChartSources& model, AbstractPanelWindow* window, const QColor& background)
   : Minibar(background), m_model(model), m_window(window)
{
   const parameter::ParameterContainer& parameters = model.GetVisible().GetParameters();
   gauge::Factory::InitMinibar(parameters, this,
                               model.GetOptions().tarvoLayout.GetKeyString(::option::layout::MiniEngineKey),
                               gauge::Composer::ComposeMiniEngine(parameters));
   // The strip reader gives its own colours; the map's strip is dark.
   const QColor shade(0, 0, 0, 180);
   GetStyle().SetColors(shade, shade);

   const can::Group& rpm = can::GetMinibarGroupRPM();
   std::vector<item::utils::ParIndTit> references;
   for (const parameter::Parameter* p : parameters.FilterDisplayable(rpm.begin(), rpm.end())) {
      references.emplace_back(p, 0, std::string());
   }
   // The group is added even if the filter leaves no displayable parameter.
   AddGroup(QStringLiteral("RPM"), references);
}

void Engine::Draw(PainterGL* painter)
{
   painter->SetTopLayer();
   Minibar::Draw(painter);
   // Back to the base layer, so that what is drawn next does not land in the top one.
   painter->SetBaseLayer();
}

bool Engine::IsVisible() const
{
   return Minibar::IsVisible() && m_model.GetVisible().IsEngineRunning();
}

bool Engine::OnTouch(const QPoint&)
{
   if (m_window != nullptr) {
      m_window->ActivatePanel(Role::Engine);
   }
   // The touch counts as taken even without a window.
   return true;
}

} // namespace panel::chart::items
