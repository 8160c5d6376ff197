/*
 * Draws one of three lamp images, chosen from a parameter's current value, with the parameter's
 * short name beside it. PrepareDraw lays out the item and loads the green, yellow and red images
 * at the lamp's size; Draw picks one of them each frame and crosses the lamp when the value is no
 * longer fresh.
 */
#include "panel/items/extras/Lamp.h"

#include "app/base/Pixmaps.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "state/parameter/Parameter.h"

#include <algorithm>

namespace panel::item {

Lamp::Lamp(const parameter::Parameter* parameter, TextPos position, float aspectRatio)
   : AbstractItem(QStringLiteral("OAT"), QRect()), m_parameter(parameter), m_position(position)
{
   SetAspectRatio(aspectRatio);
}

void Lamp::Arrange()
{
   const int fh = Commons::GetFontHeight(FontSize::Small);
   const int w = GetWidth();
   const int h = GetHeight();
   // The lamp leaves room for one text line and two 7-pixel margins, but grows to three line
   // heights at most. With a line height of 20, an item 100 high gets a lamp of 60 and one 60 high
   // a lamp of 26; the lower bound of 1 keeps the size positive in very low items.
   const int l = std::max(1, std::min(h - fh - 14, 3 * fh));
   QPointF topLeft(0, 0);
   // The position names the label's side, so with Left the lamp sits at the right edge and the
   // text ends 7 pixels before it. The alignment says which part of the text lies on the label
   // point: (1, 0.5) is its right end at mid-height.
   switch (m_position) {
   case TextPos::Left:
      topLeft = QPointF((w - 7 - l / 2) - l / 2, h / 2 - l / 2);
      m_labelPoint = QPointF(w - 14 - l, h / 2);
      m_labelAlign = QPointF(1, 0.5);
      break;
   case TextPos::Right:
      topLeft = QPointF((l / 2 + 7) - l / 2, h / 2 - l / 2);
      m_labelPoint = QPointF(l + 14, h / 2);
      m_labelAlign = QPointF(0, 0.5);
      break;
   case TextPos::Above:
      topLeft = QPointF(w / 2 - l / 2, (fh + 7 + l / 2) - l / 2);
      m_labelPoint = QPointF(w / 2, 0);
      m_labelAlign = QPointF(0.5, 0);
      break;
   case TextPos::Below:
      topLeft = QPointF(w / 2 - l / 2, (l / 2 + 7) - l / 2);
      m_labelPoint = QPointF(w / 2, h);
      m_labelAlign = QPointF(0.5, 1);
      break;
   // Without a label the lamp stays in the top left corner, and Draw does not use the label point.
   case TextPos::None: break;
   }
   m_lamp = QRectF(topLeft, QSizeF(l, l));
}

void Lamp::PrepareDraw(PainterGL* painter)
{
   // The images are scaled to m_lamp's size, so the layout has to come first.
   Arrange();
   const QSize size = m_lamp.size().toSize();
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   m_green = atlas.AddImage(pixmap::Pixmaps::GetScaledImage(pixmap::Id::LightIconGreen, size), std::string());
   m_yellow = atlas.AddImage(pixmap::Pixmaps::GetScaledImage(pixmap::Id::LightIconYellow, size), std::string());
   m_red = atlas.AddImage(pixmap::Pixmaps::GetScaledImage(pixmap::Id::LightIconRed, size), std::string());
}

Lamp::Light Lamp::GetLight() const
{
   const float v = m_parameter->GetValueSystem(0);
   const parameter::Bands& bands = m_parameter->GetBands();
   // Without band colours the value is treated as a switch: 0.19 is green, 0.2 is red.
   if (!bands.AnyColor()) {
      return v < 0.2f ? Light::Green : Light::Red;
   }
   switch (bands.GetColorType(v)) {
   case parameter::Color::Red: return Light::Red;
   case parameter::Color::Green: return Light::Green;
   // Whatever colour is neither red nor green is shown yellow.
   default: return Light::Yellow;
   }
}

bool Lamp::IsCrossed() const
{
   // Age is judged by the common freshness rule, not by a limit of this item's own.
   return !common::IsFreshStamp(m_parameter->GetTimeStamp(0), common::GetMonotonicMs());
}

void Lamp::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_position != TextPos::None) {
      Commons::UseFont(painter, FontSize::Small, Qt::white, 1.0f, QColor(), -1.0f);
      painter->AddText(m_parameter->GetName(parameter::NameLength::Short), m_labelPoint,
                       static_cast<float>(m_labelAlign.x()), static_cast<float>(m_labelAlign.y()));
   }
   const Light light = GetLight();
   painter->AddImage(m_lamp, light == Light::Green ? m_green : light == Light::Red ? m_red : m_yellow);
   if (IsCrossed()) {
      painter->AddCross(m_lamp);
   }
}

} // namespace panel::item
