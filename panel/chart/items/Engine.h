#pragma once

#include "panel/ChartSources.h"
#include "panel/gauges/minibar/Minibar.h"

#include <QColor>
#include <QPoint>

namespace panel {
class AbstractPanelWindow;
}

namespace panel::chart::items {

// The mini engine strip over the map: the pilot's stored strip (or the
// default one of the parameters present) and the RPM group, shown while the
// engine runs. A touch opens the engine panel.
class Engine : public minibar::Minibar
{
public:
   // The window may be null (a touch then opens nothing).
   Engine(const ChartSources& model, AbstractPanelWindow* window, const QColor& background);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool IsVisible() const override;

private:
   ChartSources m_model;
   AbstractPanelWindow* m_window;
};

} // namespace panel::chart::items
