/*
 * Draws the wind box: a prerendered arrow on the left, turned by the matrix, and a column on the
 * right with the direction above the speed. PrepareDraw works out the layout and puts the arrow
 * into the atlas, so it has to run before Draw, and its rectangles fit only the size it saw. The
 * parameters are looked up once in the constructor and read through the kept pointers. Light wind
 * is handled by IsVisible, stale wind by Draw.
 */
#include "panel/chart/items/WindArrow.h"

#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/ChartSources.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace panel::chart::items {

WindArrow::WindArrow(const ChartSources& model, const PanelItemMap* map)
   : AbstractItem(QStringLiteral("windArrow"), QRect(0, 0, 130, 100)),
     m_model(model),
     m_map(map),
     m_direction(model.GetVisible().GetParameters().Find(can::Id::WindDirection)),
     m_speed(model.GetVisible().GetParameters().Find(can::Id::WindSpeed)),
     m_track(model.GetVisible().GetParameters().Find(can::Id::YawTrackAngle))
{
   SetAspectRatio(PreferredAspectRatio);
}

void WindArrow::PrepareDraw(PainterGL* painter)
{
   const double w = GetWidth();
   const double h = GetHeight();
   // The text column is three font heights wide and the arrow gets the rest. In a 130 by 100 box
   // with a font height of 10, the column takes 30, the arrow area is 100 by 100 and its centre is
   // (50, 50). A shaft of 4 then gives an arrow of 96 by 48.
   const double f = 3.0 * Commons::GetFontHeight(FontSize::Normal);
   const QRectF area(0, 0, w - f, h);
   m_cx = area.center().x();
   m_cy = area.center().y();
   m_directionRect = QRectF(w - f, 0, f, h / 2);
   m_speedRect = QRectF(w - f, h / 2, f, h / 2);
   const int shaft = Commons::GetPixel(4);
   const auto s = static_cast<int>(std::min(area.width(), area.height()) - shaft);
   PrepareArrow(painter, QSize(s, s / 2), shaft);
}

void WindArrow::PrepareArrow(PainterGL* painter, QSize size, int shaft)
{
   if (size.width() <= 0 || size.height() <= 0) {
      m_arrow = -1; // a box too small for an arrow shows the texts only
      return;
   }
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, size, Qt::transparent);
   p.setPen(Qt::NoPen);
   p.setBrush(GetStdColor(Color::White));
   p.drawPolygon(Commons::MakeArrow(QSizeF(size), static_cast<float>(shaft)));
   // The painter must be finished before the image is handed to the atlas, as it is still open on
   // it until then.
   p.end();
   m_arrow = painter->GetAtlas().AddImage(image, std::string());
   // Centred on the origin, so that the rotation in Draw turns the arrow about its own middle.
   m_arrowRect = QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
}

float WindArrow::GetArrowRotation() const
{
   const float reference = m_map != nullptr ? m_map->GetMapDirection() : m_track->GetValueSystem(0);
   // The direction tells where the wind comes from, and the unturned picture points right. Adding
   // 180 degrees gives where it blows to, and taking off 90 for the picture leaves plus 90. Wind
   // from 0 on a north-up map turns the arrow 90 degrees clockwise, pointing down; wind from 270
   // gives 360, pointing right. The sum is not wrapped to one turn.
   return m_direction->GetValueSystem(0) + std::numbers::pi_v<float> / 2 - reference;
}

void WindArrow::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddArea(QRectF(GetLocalRect()), modern::Pack(GetStdColor(Color::Shade)));
   // A stale wind is no wind to read: the cross alone, no old value and no
   // reference letter under it.
   if (!common::IsFreshStamp(m_speed->GetTimeStamp(0), common::GetTime())) {
      painter->AddCross(QRectF(GetLocalRect()));
      return;
   }
   Commons::UseFont(painter, FontSize::Normal, Color::White, 1.0f, Color::Black, -1.0f);
   painter->AddText(m_model.GetVisible().GetFormattedAzimuth(m_direction->GetValueSystem(0)), m_directionRect, 0.5f,
                    0.5f);
   painter->AddText(vazu::format::ToString(*m_speed, 0, unit::FormatType::Glyph1), m_speedRect, 0.5f, 0.5f);

   painter->SetTopLayer();
   painter->PushMatrix();
   // The translation has to come before the rotation: the last call applies first to the points,
   // so the arrow turns about its middle and then moves into place. Swapped, it would swing around
   // the box's corner.
   painter->GetMatrix().translate(static_cast<float>(m_cx), static_cast<float>(m_cy));
   painter->GetMatrix().rotate(GetArrowRotation() * 180.0f / std::numbers::pi_v<float>, 0, 0, 1);
   painter->AddImage(m_arrowRect, m_arrow);
   painter->PopMatrix();
}

bool WindArrow::IsVisible() const
{
   // The comparison is strict, so a speed exactly at the threshold keeps the box hidden.
   return AbstractItem::IsVisible() && m_speed->GetValueSystem(0) > m_model.GetOptions().tarvoMisc.windArrowThreshold;
}

bool WindArrow::OnTouch(const QPoint&)
{
   return true;
}

bool WindArrow::OnLongTouch(const QPoint&)
{
   return true;
}

} // namespace panel::chart::items
