/*
 * Divides an item into graphic, value and label, turns a parameter's value into coloured text and
 * crosses out stale values. The member ArrangeRects stores the rectangles that subclasses draw
 * into, so it must run again after a change of size or arrangement. DrawValue takes its text and
 * colour from GetValueColor, and both DrawCross forms rest on IsAnyStale.
 */
#include "panel/items/param/AbstractParam.h"

#include "foundation/time/MonotonicClock.h"
#include "gl/FontRenderer.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/utils/Blink.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"

#include <QtMath>

#include <algorithm>

namespace panel::item::param {

AbstractParam::AbstractParam(const QString& name, const parameter::Parameter* parameter)
   : AbstractItem(name, QRect()), m_parameter(parameter)
{
}

std::vector<const parameter::Parameter*> AbstractParam::GetParameters() const
{
   return {m_parameter};
}

void AbstractParam::ArrangeRects(Arrangement arrangement, const QRect& rect, QRect& graphic, QRect& value, QRect& label)
{
   const int w = rect.width();
   const int h = rect.height();
   // A QRect made from two points includes both corners, hence the -1 in the right and bottom
   // edges.
   const auto box = [](int left, int top, int right, int bottom) {
      return QRect(QPoint(left, top), QPoint(right, bottom));
   };
   switch (arrangement) {
   case Arrangement::GraphicTop: {
      // With h 100, p 22 and g 4 the graphic takes rows 0 to 51, the value 55 to 76 and the label
      // 76 to 99.
      const int p = Commons::GetPixel(22);
      const int g = Commons::GetPixel(4);
      graphic = box(0, 0, w - 1, h - 2 * p - g - 1);
      value = box(0, h - 2 * p - 1, w - 1, h - p - 2);
      label = box(0, h - p - 2, w - 1, h - 1);
      break;
   }
   case Arrangement::LabelTop: {
      // With h 100 the label takes rows 0 to 13, the graphic 13 to 79 and the value the rest;
      // neighbours share one row.
      const int t = qRound(0.14 * h);
      const int v = qRound(0.67 * h);
      label = box(0, 0, w - 1, t - 1);
      graphic = box(0, t - 1, w - 1, t + v - 2);
      value = box(0, t + v - 2, w - 1, h - 1);
      break;
   }
   case Arrangement::Wide: {
      // With w 200 and a, b, g of 38, 58, 4 the label takes columns 0 to 33, the graphic 37 to 140
      // and the value 146 to 199.
      const int a = Commons::GetPixel(38);
      const int b = Commons::GetPixel(58);
      const int g = Commons::GetPixel(4);
      label = box(0, 0, a - 1 - g, h - 1);
      graphic = box(a - 1, 0, w - b - 2, h - 1);
      value = box(w - b + g, 0, w - 1, h - 1);
      break;
   }
   }
}

void AbstractParam::ArrangeRects()
{
   ArrangeRects(m_arrangement, GetLocalRect(), m_graphic, m_value, m_label);
}

std::pair<std::string, QColor> AbstractParam::GetValueColor(const parameter::Parameter& parameter, float value) const
{
   std::string text = vazu::format::ToStringFromSystemUnit(parameter, value, m_valueFormat);
   const parameter::Color band = parameter.GetBands().GetColorType(value);
   QColor colour = Commons::GetColor(band);
   if (band == parameter::Color::Green) {
      colour = Commons::GetColor(parameter::Color::White);
   } else if (band == parameter::Color::Red && !utils::IsBlinkBitSet()) {
      colour = Commons::GetColor(parameter::Color::White);
   }
   return {std::move(text), colour};
}

std::pair<std::string, QColor> AbstractParam::GetValueColor(const parameter::Parameter& parameter) const
{
   // A count of 0 also goes to the maximum, so index 0 is read only when it exists.
   return GetValueColor(parameter,
                        parameter.GetCount() == 1 ? parameter.GetValueSystem(0) : parameter.GetValueSystemMax());
}

void AbstractParam::DrawValue(PainterGL* painter, const parameter::Parameter* parameter, QRect rect, float align)
{
   const auto [text, colour] = GetValueColor(*parameter);
   Commons::UseFont(painter, FontSize::Medium, colour, 1.0f, QColor(), -1.0f);
   // A value with its unit wider than its box ("796°C" beside a bar at the
   // screen's right edge) is drawn smaller, never past the box.
   const double width = painter->GetFontRenderer().GetStringSize(text).width();
   // Scales the font by the ratio of the widths: a text 50 wide in a box of 40 turns height 20
   // into 16. A box without width keeps the normal size, as the ratio would give a font of size 0.
   if (width > rect.width() && rect.width() > 0) {
      const auto size = static_cast<float>(Commons::GetFontHeight(FontSize::Medium) * rect.width() / width);
      painter->SetFont(size, colour, 1.0f, QColor(), -1.0f);
   }
   painter->AddText(text, QRectF(rect.left(), rect.top(), rect.width(), rect.height()), align, 0.5f);
}

bool AbstractParam::IsAnyStale(const parameter::Parameter& parameter)
{
   // A parameter without values (the container's placeholder) reads its
   // missing value 0 as stale.
   const int count = std::max(1, parameter.GetCount());
   for (int i = 0; i < count; ++i) {
      if (!parameter.IsFresh(i)) {
         return true;
      }
   }
   return false;
}

void AbstractParam::DrawCross(PainterGL* painter, const parameter::Parameter* parameter, const QRect& rect) const
{
   if (!IsAnyStale(*parameter)) {
      return;
   }
   // right() is the last column inside, so for columns 0 to 99 the width is 90 and the cross runs
   // from 5 to 95.
   painter->AddCross(
      QRectF(rect.left() + 5, rect.top() + 5, rect.right() - rect.left() - 9, rect.bottom() - rect.top() - 9));
}

void AbstractParam::DrawCross(PainterGL* painter) const
{
   DrawCross(painter, m_parameter, QRect(0, 0, GetWidth(), GetHeight()));
}

} // namespace panel::item::param
