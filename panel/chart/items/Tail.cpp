/*
 * Draws the flown track as one polyline, built again from the history in each Draw because the
 * screen points depend on the map's current view. PrepareDraw has to run before it to register the
 * pen.
 */
#include "panel/chart/items/Tail.h"

#include "panel/ChartSources.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"

#include <QColor>

#include <algorithm>
#include <climits>
#include <vector>

namespace panel::chart::items {

Tail::Tail(const PanelItemMap& map) : AbstractItem(QStringLiteral("tail"), QRect(0, 0, 200, 200)), m_map(map) {}

void Tail::PrepareDraw(PainterGL* painter)
{
   m_pen = painter->GetAtlas().AddImage(
      16, {{0.0f, QColor(153, 42, 245)}, {0.4f, QColor(144, 50, 199)}, {0.7f, QColor(Qt::white)}}, std::string());
}

void Tail::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_map.GetSources() == nullptr) {
      return;
   }
   const ChartSources& model = *m_map.GetSources();
   // The stored length is 32 bits unsigned; the history takes an int.
   const auto seconds = static_cast<int>(std::min<std::uint32_t>(model.GetOptions().tail.length, INT_MAX));
   // The seconds are at most INT_MAX here: a stored 3000000000 arrives as 2147483647, not as a
   // negative number.
   const auto [begin, end] = model.GetVisible().GetTail().GetTail(seconds);
   std::vector<QPointF> points;
   for (auto i = begin; i != end; ++i) {
      points.push_back(m_map.GetScreenCoordinate({i->coordinate.longitude, i->coordinate.latitude}));
   }
   // With no history the list is empty and is still passed on.
   painter->AddPolyline(points, m_pen, 5.0f, false, 0.0f);
}

} // namespace panel::chart::items
