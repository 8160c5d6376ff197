/*
 * Draws a parameter's values as parallel straight bars, upright or lying. PrepareDraw must run
 * before the first Draw: it arranges the rectangles, derives the first bar and the gap from them,
 * paints the name and the band-coloured tracks into one atlas image and sizes the marker. Draw
 * then lays that image down and adds what changes from frame to frame: the value text, the filled
 * part of each bar and its marker. Tracks and fills both take their place from GetBar(index), so
 * they stay aligned.
 */
#include "panel/items/param/Bar.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/utils/Blink.h"
#include "state/parameter/Parameter.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace panel::item::param {

namespace {

// At least 1, for a null parameter or a count of 0 too, so the sizes divided by it stay finite and
// one track is still drawn.
int BarValueCount(const parameter::Parameter* parameter)
{
   return parameter == nullptr ? 1 : std::max(1, parameter->GetCount());
}

// All four bytes are equal, so the channel order of the packed colour doesn't matter here.
unsigned int PackedWhite()
{
   return 0xffffffffu;
}

} // namespace

// AbstractBar ------------------------------------------------------------------

AbstractBar::AbstractBar(const QString& name, const parameter::Parameter* parameter) : AbstractParam(name, parameter)
{
   SetEditable(true);
}

QString AbstractBar::GetStripKind() const
{
   return QStringLiteral("bar");
}

std::vector<can::Id> AbstractBar::GetStripParameters() const
{
   return {m_parameter->GetId()};
}

// In the wide arrangement the name ends at the right edge of its box and the value starts at the
// left edge of its own; otherwise both are centred.
Qt::Alignment AbstractBar::GetLabelAlignment() const
{
   return m_arrangement == Arrangement::Wide ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter);
}

float AbstractBar::GetValueAlignment() const
{
   return m_arrangement == Arrangement::Wide ? 0.0f : 0.5f;
}

geometry::ThickLineSegment2D<float> AbstractBar::GetBar(int index) const
{
   geometry::ThickLineSegment2D<float> bar = m_bar;
   const float length = std::hypot(m_bar.dx, m_bar.dy);
   // A bar without length, as before PrepareDraw, has no direction to take a normal from;
   // returning it unmoved avoids dividing by zero.
   if (length <= 0.0f) {
      return bar;
   }
   const float step = static_cast<float>(index) * (2.0f * m_bar.halfThickness + static_cast<float>(m_gap));
   // The normal is (-dy, dx) / length: an upright bar with dy < 0 moves right, a lying one with dx
   // > 0 moves down. With half thickness 18 and gap 24, bar 1 lies 60 from bar 0.
   bar.x += step * -m_bar.dy / length;
   bar.y += step * m_bar.dx / length;
   return bar;
}

std::pair<QColor, float> AbstractBar::GetColorRel(const parameter::Parameter* parameter, int index)
{
   const float v = parameter->GetValueSystem(index);
   const parameter::Bands& bands = parameter->GetBands();
   const parameter::Color band = bands.GetColorType(v);
   QColor colour = Commons::GetColor(band);
   if (band == parameter::Color::Red && !utils::IsBlinkBitSet()) {
      // A default QColor is invalid, which Draw takes as the sign to skip both fill and marker.
      colour = QColor();
   }
   return {colour, bands.GetRelative(v)};
}

QImage AbstractBar::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), m_backgroundColour);
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   p.drawText(m_label, static_cast<int>(GetLabelAlignment()),
              QString::fromStdString(m_parameter->GetName(parameter::NameLength::Abbreviation)));
   const int n = BarValueCount(m_parameter);
   for (int i = 0; i < n; ++i) {
      Commons::DrawBars(p, GetBar(i), m_parameter->GetBands(), 128);
   }
   // The painter has to let go of the image before it is returned: p is declared first and would
   // otherwise be destroyed after it.
   p.end();
   return image;
}

void AbstractBar::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   // Virtual: BarVertical replaces this text when there are many values.
   DrawValue(painter, m_parameter, m_value, GetValueAlignment());
   const int n = BarValueCount(m_parameter);
   for (int i = 0; i < n; ++i) {
      const auto [colour, r] = GetColorRel(m_parameter, i);
      if (!colour.isValid()) {
         continue; // a red value in its dark half: the track alone
      }
      const geometry::ThickLineSegment2D<float> bar = GetBar(i);
      Commons::DrawBar(painter, bar, 0.0f, r, colour);
      // The marker is centred on the end of the fill, so half of it reaches past the value.
      const auto at = bar.GetPoint(r);
      QRectF marker = m_marker;
      marker.moveCenter(QPointF(at.x, at.y));
      painter->AddArea(marker, PackedWhite());
   }
   DrawCross(painter);
}

// BarVertical ------------------------------------------------------------------

BarVertical::BarVertical(const parameter::Parameter* parameter) : AbstractBar(QStringLiteral("vbar"), parameter)
{
   SetArrangement(Arrangement::GraphicTop);
   SetValueFormat(unit::FormatType{0});
   SetAspectRatio(GetAspectRatio());
}

float BarVertical::GetAspectRatio() const
{
   // Up to two values keep 0.28; from three on the ratio grows with the count, 0.3 for three and
   // 0.5 for five.
   return std::max(0.1f * static_cast<float>(BarValueCount(m_parameter)), 0.28f);
}

int BarVertical::SuggestWidth(int) const
{
   return static_cast<int>(Commons::GetPixel(6.0f * static_cast<float>(BarValueCount(m_parameter)) + 40.0f));
}

void BarVertical::CreateBarGeometry()
{
   const int w = GetWidth();
   const int n = BarValueCount(m_parameter);
   int q = 0;
   int x = 0;
   // A single bar is centred and takes about a third of the width, as q is half its thickness.
   if (n <= 1) {
      q = qRound(w / 6.0);
      m_gap = 0;
      x = w / 2;
   } else {
      q = qRound(0.3 * w / n);
      m_gap = qRound(static_cast<double>(w) / n - 2.0 * q);
      // Whatever rounding and the outer margins leave is split evenly. For w = 120 and n = 2, q is
      // 18, the gap 24 and x = 18 + (120 - 72 - 24) / 2 = 30; the second bar then stands at 90, as
      // far from its edge as the first.
      x = q + (w - 2 * q * n - m_gap * (n - 1)) / 2;
   }
   m_bar.x = static_cast<float>(x);
   m_bar.y = static_cast<float>(m_graphic.bottom());
   m_bar.dx = 0.0f;
   // Negative because y grows downwards: relative 0 is at the bottom and the fill rises.
   m_bar.dy = -static_cast<float>(m_graphic.height());
   m_bar.halfThickness = static_cast<float>(q);
}

void BarVertical::PrepareDraw(PainterGL* painter)
{
   // The order matters: the geometry reads m_graphic, the background draws the finished bars and
   // the marker takes the bar's thickness.
   ArrangeRects();
   CreateBarGeometry();
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   const float fh = static_cast<float>(Commons::GetFontHeight(FontSize::Medium));
   m_marker = QRectF(0, 0, 2.0f * m_bar.halfThickness, fh / 5.0f);
}

void BarVertical::DrawValue(PainterGL* painter, const parameter::Parameter* parameter, QRect rect, float align)
{
   if (BarValueCount(parameter) <= 4) {
      AbstractParam::DrawValue(painter, parameter, rect, align);
      return;
   }
   const QRectF box(rect.left(), rect.top(), rect.width(), rect.height());
   // Each extreme gets the colour of its own value, so one can warn while the other doesn't.
   const auto [low, lowColour] = GetValueColor(*parameter, parameter->GetValueSystemMin());
   Commons::UseFont(painter, FontSize::Small, lowColour, 1.0f, QColor(), -1.0f);
   painter->AddText(low, box, 0.0f, 0.5f);
   const auto [high, highColour] = GetValueColor(*parameter, parameter->GetValueSystemMax());
   Commons::UseFont(painter, FontSize::Medium, highColour, 1.0f, QColor(), -1.0f);
   painter->AddText(high, box, 1.0f, 0.5f);
}

// BarHorizontal ----------------------------------------------------------------

BarHorizontal::BarHorizontal(const parameter::Parameter* parameter) : AbstractBar(QStringLiteral("hbar"), parameter)
{
   SetArrangement(Arrangement::Wide);
   SetValueFormat(unit::FormatType{1});
}

float BarHorizontal::GetAspectRatio() const
{
   const float x = 0.05f + 0.025f * static_cast<float>(BarValueCount(m_parameter));
   // The inverse of the height share x, held at 10 for one or two values; four give x = 0.15 and
   // about 6.7.
   return x > 0.1f ? 1.0f / x : 10.0f;
}

int BarHorizontal::SuggestHeight(int) const
{
   return static_cast<int>(Commons::GetPixel(6.0f * static_cast<float>(BarValueCount(m_parameter)) + 20.0f));
}

void BarHorizontal::CreateBarGeometry()
{
   const int h = GetHeight();
   const int n = BarValueCount(m_parameter);
   int q = 0;
   int y = 0;
   if (n <= 1) {
      q = qRound(h / 5.0);
      m_gap = 0;
      y = h / 2;
   } else {
      q = qRound(0.325 * h / n);
      m_gap = qRound(static_cast<double>(h) / n) - 2 * q;
      // The same centring as for upright bars, along the height: h = 80 and n = 2 give q = 13, gap
      // 14 and y = 20, with the second bar at 60.
      y = q + (h - 2 * q * n - m_gap * (n - 1)) / 2;
   }
   m_bar.x = static_cast<float>(m_graphic.left());
   m_bar.y = static_cast<float>(y);
   m_bar.dx = static_cast<float>(m_graphic.width());
   m_bar.dy = 0.0f;
   m_bar.halfThickness = static_cast<float>(q);
}

void BarHorizontal::PrepareDraw(PainterGL* painter)
{
   ArrangeRects();
   CreateBarGeometry();
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   const float fh = static_cast<float>(Commons::GetFontHeight(FontSize::Medium));
   // Thin along the bar and as high as the bar is thick, the upright marker turned by a quarter.
   m_marker = QRectF(0, 0, fh / 5.0f, 2.0f * m_bar.halfThickness);
}

} // namespace panel::item::param
