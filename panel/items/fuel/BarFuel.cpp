/*
 * Shows tank levels as bars with moving pointers, and the total fuel as a value. PrepareDraw lays
 * out the rectangles, derives the bars from them and paints the bars with the name into one image
 * and a single pointer into another. Draw puts that pointer image at the height of a tank's
 * current value, mirrored for the right side, and writes the value on it. GetBar and
 * GetPointerRect both work from m_bar, which keeps pointers and bars on the same scale.
 */
#include "panel/items/fuel/BarFuel.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "state/parameter/FuelLevel.h"
#include "state/parameter/Parameter.h"

#include <QPainter>
#include <QPolygon>
#include <QtMath>

#include <algorithm>

namespace panel::item::param {

BarFuel::BarFuel(const parameter::FuelLevel& fuel)
   : AbstractParam(QStringLiteral("fuel-v"), fuel.GetTotal()), m_fuel(&fuel)
{
   SetEditable(true);
   // The ratio depends on the tank count, so m_fuel must be set before this call.
   SetAspectRatio(GetAspectRatio());
}

int BarFuel::GetTankCount() const
{
   // Counts an empty tank list as one, so the layout never divides by zero; loops that fetch tanks
   // use the real count instead.
   return std::max(1, m_fuel->GetTankCount());
}

float BarFuel::GetAspectRatio() const
{
   // One tank gives 0.3, the lower bound; two give 0.37.
   return std::max(0.185f * static_cast<float>(GetTankCount()), 0.3f);
}

std::vector<const parameter::Parameter*> BarFuel::GetParameters() const
{
   std::vector<const parameter::Parameter*> list;
   for (int i = 0; i < m_fuel->GetTankCount(); ++i) {
      list.push_back(m_fuel->Get(i));
   }
   list.push_back(m_fuel->GetTotal());
   return list;
}

QString BarFuel::GetStripKind() const
{
   return QStringLiteral("fuel-level");
}

std::vector<can::Id> BarFuel::GetStripParameters() const
{
   return {}; // the tanks come from the aircraft, never from the text
}

void BarFuel::CreateBarGeometry()
{
   const int c = qRound(GetWidth() / 2.0);
   const int m = 2 * c;
   const int n = GetTankCount();
   // The bar starts at the bottom of the graphic and its length is negative, so a relative value
   // of 0 lies at the bottom and 1 at the top.
   m_bar.y = static_cast<float>(m_graphic.bottom());
   m_bar.dx = 0.0f;
   m_bar.dy = -static_cast<float>(m_graphic.height());
   if (n <= 1) {
      // A single bar is centred and about a third of the width thick.
      m_bar.halfThickness = static_cast<float>(qRound(m / 6.0));
      m_gap = 0;
      m_bar.x = static_cast<float>(c);
      return;
   }
   // Each side keeps three tenths of the width, a gap is a third of that, and the bars share the
   // rest. At a width of 120 the sides are 36, the gap is 12 and each of two bars is (120 - 72 -
   // 12) / 2 = 18 thick, the first centred at 45.
   const int w3 = static_cast<int>(0.3 * m);
   m_gap = w3 / 3;
   const int t = qRound(static_cast<double>(m - 2 * w3 - (n - 1) * m_gap) / n);
   m_bar.halfThickness = static_cast<float>(t) / 2.0f;
   m_bar.x = static_cast<float>(w3 + t / 2);
}

geometry::ThickLineSegment2D<float> BarFuel::GetBar(int index) const
{
   geometry::ThickLineSegment2D<float> bar = m_bar;
   // One step is a full thickness plus the gap: with 18 and 12, the bar after the one at 45 stands
   // at 75, as far from the middle of 120 as the first.
   bar.x += static_cast<float>(index) * (2.0f * m_bar.halfThickness + static_cast<float>(m_gap));
   return bar;
}

QImage BarFuel::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), m_backgroundColour);
   for (int i = 0; i < m_fuel->GetTankCount(); ++i) {
      Commons::DrawBars(p, GetBar(i), m_fuel->Get(i)->GetBands(), 0);
   }
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   p.drawText(m_label, Qt::AlignCenter,
              QString::fromStdString(m_fuel->GetTotal()->GetName(parameter::NameLength::Abbreviation)));
   p.end();
   return image;
}

QImage BarFuel::CreatePointer() const
{
   const int c = static_cast<int>(0.5 * GetWidth());
   const int e = static_cast<int>(0.45 * GetWidth());
   const int d = static_cast<int>(0.85 * c);
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, QSize(std::max(1, c), std::max(1, d)), m_backgroundColour);
   p.setPen(Qt::NoPen);
   p.setBrush(QBrush(Qt::darkGray, Qt::SolidPattern));
   // A box with its tip at the right, as the left pointer needs it. At an item width of 120 the
   // image is 60 by 51, and the straight part ends at 54.
   const QPolygon box({QPoint(0, 0), QPoint(0, d), QPoint(e, d), QPoint(c, d / 2), QPoint(e, 0)});
   p.drawConvexPolygon(box);
   p.end();
   return image;
}

void BarFuel::PrepareDraw(PainterGL* painter)
{
   // The order matters: the bars need the graphic rectangle, and the background needs the bars.
   ArrangeRects();
   CreateBarGeometry();
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   m_pointer = painter->GetAtlas().AddImage(CreatePointer(), std::string());
}

QRectF BarFuel::GetPointerRect(int index, float r, QSize pointer) const
{
   // The pointer is centred on the value. With the bar's foot at 300, a length of 200 and r =
   // 0.25, the value lies at 250, and a pointer 51 high starts at 225.
   const int y = qRound(m_bar.y + m_bar.dy * r) - pointer.height() / 2;
   if (index == 0) {
      return QRectF(0, y, pointer.width(), pointer.height());
   }
   return QRectF(GetWidth() - pointer.width(), y, pointer.width(), pointer.height());
}

void BarFuel::DrawTank(PainterGL* painter, int index, QSize pointer)
{
   const parameter::Parameter* tank = m_fuel->Get(index);
   const float v = tank->GetValueSystem(0);
   const QRectF rect = GetPointerRect(index, tank->GetBands().GetRelative(v), pointer);
   if (index == 0) {
      painter->AddImage(rect, m_pointer);
   } else {
      // A negative width mirrors the image: the right pointer points left.
      painter->AddImage(QRectF(GetWidth(), rect.top(), -rect.width(), rect.height()), m_pointer);
   }
   const auto [text, colour] = GetValueColor(*tank, v);
   painter->SetFont(0.75f * static_cast<float>(pointer.height()), colour, 1.0f, QColor(), -1.0f);
   // The text uses the unmirrored rectangle, so it stays readable on the right side too; the two
   // alignments move it away from the tip, towards the pointer's straight part.
   painter->AddText(text, rect, index == 0 ? 0.3f : 0.65f, 0.5f);
   if (!tank->IsFresh(0)) {
      painter->AddCross(rect);
   }
}

void BarFuel::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   Commons::UseFont(painter, FontSize::Small, Qt::white, 1.0f, QColor(), -1.0f);
   // The size is read back from the atlas, so the rectangles fit the image that was really
   // painted.
   const QSize pointer = painter->GetAtlas().GetPixelSize(m_pointer);
   DrawTank(painter, 0, pointer);
   if (m_fuel->GetTankCount() == 2) {
      DrawTank(painter, 1, pointer);
   }
   const parameter::Parameter* total = m_fuel->GetTotal();
   DrawValue(painter, total, m_value, 0.5f);
   if (!total->IsFresh(0)) {
      painter->AddCross(QRectF(m_value.left(), m_value.top(), m_value.width(), m_value.height()));
   }
}

} // namespace panel::item::param
