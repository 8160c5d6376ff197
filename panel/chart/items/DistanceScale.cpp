/*
 * Shows the map's scale as an item of its own: PrepareDraw makes the pen, and Draw hands it to
 * DrawDistanceSymbol with the map's metres per pixel and the chosen unit.
 */
#include "panel/chart/items/DistanceScale.h"

#include "panel/ChartSources.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"

#include <QColor>

namespace panel::chart::items {

DistanceScale::DistanceScale(const PanelItemMap* map)
   : AbstractItem(QStringLiteral("distance"), QRect(0, 0, 120, 40)), m_map(map)
{
}

void DistanceScale::PrepareDraw(PainterGL* painter)
{
   m_pen = painter->GetAtlas().AddImage(
      16, {{0.0f, QColor(Qt::white)}, {0.4f, QColor(Qt::white)}, {0.5f, QColor(Qt::black)}, {0.7f, QColor(Qt::black)}},
      std::string());
}

void DistanceScale::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_map == nullptr || m_map->GetSources() == nullptr) {
      return;
   }
   const unit::Key unit = m_map->GetSources()->GetOptions().units.GetKey(parameter::UnitGroup(0));
   // The bar is drawn around the origin in the font then set, so both come first. At 120 x 40 it
   // may be up to 120 px long, with ends reaching 6.7 px above and below the middle.
   painter->PushMatrix();
   painter->GetMatrix().translate(GetWidth() / 2.0f, GetHeight() / 2.0f);
   painter->SetFont(static_cast<float>(Commons::GetFontHeight(FontSize::Small)), QColor(Qt::white), 1.05f,
                    QColor(Qt::black), 0.4f);
   DrawDistanceSymbol(painter, static_cast<float>(GetWidth()), GetHeight() / 6.0f, m_map->GetPixelLength(), unit,
                      m_pen);
   painter->PopMatrix();
}

} // namespace panel::chart::items
