#pragma once

#include "panel/AbstractItem.h"
#include "panel/ChartSources.h"
#include "state/parameter/Bands.h"

#include <QPoint>
#include <QRectF>
#include <QString>

#include <string>

namespace vazu::waypoint {
class AbstractWaypoint;
}

namespace panel {
class AbstractPanelWindow;
}

namespace panel::chart::items {

// The box over the map with the two nearest airfields, each with its name,
// bearing, distance and a dot telling whether it is within gliding reach.
// Touching a half flies direct to that airfield; a long touch opens the
// airfield search.
class NearestAirfield : public AbstractItem
{
public:
   // The window may be null (nothing is selected then).
   NearestAirfield(const ChartSources& model, AbstractPanelWindow* window);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   void PrepareDraw(PainterGL* painter) override;

   // One airfield (or "--" texts without one) in the rectangle.
   void DrawOne(PainterGL* painter, const QRectF& rect, const vazu::waypoint::AbstractWaypoint* airfield);

   // Green within the reach that keeps the reserve altitude, yellow within
   // the whole glide reach, red beyond it or without a glide ratio.
   // Distance and heights in metres.
   static parameter::Color GetReachColor(float distance, float heightAboveField, float glideRatio,
                                         float reserveAltitude) noexcept;
   // The first five characters and "..", or the whole name when it is short.
   static QString ShortenName(const std::string& name);

   int GetDotId(parameter::Color color) const noexcept;

private:
   ChartSources m_model;
   AbstractPanelWindow* m_window;
   int m_red = -1;
   int m_yellow = -1;
   int m_green = -1;
};

} // namespace panel::chart::items
