/*
 * Draws the active navigation over the map: a direct-to line or a multi-point route, with time
 * labels. Each Draw makes NavigationLines afresh from the current navigation result and aircraft
 * position, turns them into screen polylines through the map and picks a pen for each. PrepareDraw
 * has to run first, since it creates the pens. Touches and pans are never taken.
 */
#include "panel/chart/items/ActiveNavigation.h"

#include "gl/TextureAtlas.h"
#include "navigation/core/NavigationCore.h"
#include "panel/ChartSources.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/modern/ModernCommon.h"

#include <span>

namespace panel::chart::items {

namespace {

int AddNavigationPen(PainterGL* painter, Qt::GlobalColor colour)
{
   const QColor c(colour);
   // The colour holds up to 0.4 of the image and gives way to white at 0.6.
   return painter->GetAtlas().AddImage(16, {{0.0f, c}, {0.4f, c}, {0.6f, QColor(Qt::white)}}, {});
}

// What the navigation result shows from where the aircraft is now.
NavigationLines MakeNavigationLines(const ChartSources& model)
{
   return NavigationLines::Make(model.GetVisible().GetNavigation().GetResult(),
                                model.GetVisible().GetCoordinate().first);
}

} // namespace

ActiveNavigation::ActiveNavigation(const PanelItemMap& map)
   : AbstractItem(QStringLiteral("activeNav"), QRect(0, 0, 200, 200)), m_map(map)
{
}

void ActiveNavigation::PrepareDraw(PainterGL* painter)
{
   m_activePen = AddNavigationPen(painter, Qt::cyan);
   m_aheadPen = AddNavigationPen(painter, Qt::magenta);
   m_inactivePen = AddNavigationPen(painter, Qt::gray);
}

int ActiveNavigation::GetPenId(NavigationLines::Pen pen) const noexcept
{
   switch (pen) {
   case NavigationLines::Pen::Active: return m_activePen;
   case NavigationLines::Pen::Ahead: return m_aheadPen;
   // Leaves the switch for the return below, which also covers a value outside the enum.
   case NavigationLines::Pen::Inactive: break;
   }
   return m_inactivePen;
}

void ActiveNavigation::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   // The two test for different route modes, so at most one of them draws; in another mode or
   // without sources neither does.
   DrawDirectTo(painter);
   DrawRoute(painter);
}

void ActiveNavigation::DrawDirectTo(PainterGL* painter)
{
   const ChartSources* model = m_map.GetSources();
   if (model != nullptr
       && model->GetVisible().GetNavigation().GetResult().route.GetMode() == vazu::navigation::Route::Mode::DirectTo) {
      DrawLines(painter, MakeNavigationLines(*model));
   }
}

void ActiveNavigation::DrawRoute(PainterGL* painter)
{
   const ChartSources* model = m_map.GetSources();
   if (model != nullptr
       && model->GetVisible().GetNavigation().GetResult().route.GetMode()
             == vazu::navigation::Route::Mode::MultiPoint) {
      DrawLines(painter, MakeNavigationLines(*model));
   }
}

void ActiveNavigation::DrawLines(PainterGL* painter, const NavigationLines& lines)
{
   for (const NavigationLines::Line& line : lines.lines) {
      const QVector<QPointF> points = m_map.GetScreenPolyline(line.from, line.to, ArcStep);
      painter->AddPolyline(std::span<const QPointF>(points.constData(), static_cast<std::size_t>(points.size())),
                           GetPenId(line.pen), line.width, line.caps, 0.0f);
   }
   if (lines.labels.empty()) {
      return;
   }
   // Labels go on the top layer, above the lines; the base layer has to be set again, or later
   // drawing would land on top as well.
   painter->SetTopLayer();
   for (const NavigationLines::Label& label : lines.labels) {
      DrawTimeLabel(painter, m_map.GetScreenCoordinate(label.at), label.seconds, label.text, label.background);
   }
   painter->SetBaseLayer();
}

void ActiveNavigation::DrawTimeLabel(PainterGL* painter, const QPointF& p, float seconds, Color text, Color background)
{
   const ChartSources* model = m_map.GetSources();
   if (model == nullptr) {
      return;
   }
   // Up and to the left of the point: for (300, 200) the box covers 250 to 295 across and 180 to
   // 197 down.
   const QRectF box(p.x() - 50, p.y() - 20, 45, 17);
   painter->AddArea(box, modern::Pack(GetStdColor(background)));
   painter->SetFont(16, GetStdColor(text), 1.0f, Qt::black, -1);
   painter->AddText(model->GetVisible().GetFormattedETA(seconds), box, 0.5f, 0.5f);
}

bool ActiveNavigation::OnTouch(const QPoint&)
{
   return false;
}

bool ActiveNavigation::OnTouchStart(const QPoint& p)
{
   // The qualified name calls this class's OnTouch directly, so an override in a derived class
   // would not be used.
   return ActiveNavigation::OnTouch(p);
}

bool ActiveNavigation::OnLongTouch(const QPoint& p)
{
   return ActiveNavigation::OnTouch(p);
}

bool ActiveNavigation::OnPan(const QPoint&, const QPoint&)
{
   return false;
}

} // namespace panel::chart::items
