#pragma once

#include "panel/chart/items/Icon.h"
#include "panel/chart/map/MapOrientation.h"

#include <QPoint>

namespace panel {
class AbstractPanel;
}

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// Ends the map's pan mode. Shown only while the map pans, with a ring that
// runs down to the pan's time-out.
class ChartPanIcon : public Icon
{
public:
   ChartPanIcon(PanelItemMap* map, int margin);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool IsVisible() const override;
   void PrepareDraw(PainterGL* painter) override;

private:
   PanelItemMap* m_map;
   int m_ringPen = -1;
};

// Turns the map to the next orientation (heading, tracking, north up) and
// shows the one in use with an arrow to the north.
class ChartOrientIcon : public Icon
{
public:
   ChartOrientIcon(PanelItemMap* map, int margin);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   void PrepareDraw(PainterGL* painter) override;

   // The orientation after current: heading up, tracking up, north up and
   // round again; tracking up in place of heading up without a fresh
   // heading.
   static MapOrientation GetNext(MapOrientation current, bool headingFresh) noexcept;
   // "H", "T", "N", "C", or nothing for another value.
   static const char* GetLetter(MapOrientation orientation) noexcept;

private:
   bool IsHeadingFresh() const;

   PanelItemMap* m_map;
   int m_arrowId = -1;
};

// Opens the chart layers dialog.
class ChartLayerIcon : public Icon
{
public:
   ChartLayerIcon(PanelItemMap* map, int margin);

   bool OnTouch(const QPoint& p) override;

private:
   PanelItemMap* m_map;
};

// Returns the map to the default zoom; carries a small scale bar of the
// zoom in use.
class ChartDistanceIcon : public Icon
{
public:
   // Earth radii.
   static constexpr float DefaultHeight = 0.006f;

   ChartDistanceIcon(PanelItemMap* map, int margin);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   void PrepareDraw(PainterGL* painter) override;

private:
   PanelItemMap* m_map;
   int m_scalePen = -1;
};

// Asks its panel (the route editor) to save and fly the edited route.
class ChartRouteActivateIcon : public Icon
{
public:
   static constexpr unsigned int NotifyActivateRoute = 14;

   ChartRouteActivateIcon(AbstractPanel* panel, int margin);

   bool OnTouch(const QPoint& p) override;

private:
   AbstractPanel* m_panel;
};

} // namespace panel::chart::items
