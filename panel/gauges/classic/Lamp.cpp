/*
 * Draws a status lamp from three atlas images: the plain lamp follows its parameter's colour, the
 * pre-rotation lamp a small state machine. PrepareDraw has to come first, as it loads the images
 * and moves the rectangle to its centre. The state machine advances at most one step per Draw, and
 * a new lamp starts at Red.
 */
#include "panel/gauges/classic/Lamp.h"

#include "app/base/Pixmaps.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/PainterGL.h"
#include "state/parameter/Parameter.h"

#include <cmath>

namespace panel::gauge {

Lamp::Lamp(const item::utils::ParIndTit& pit, const QPointF& centre, int size)
   : AbstractGaugeParameterItem(pit), m_centre(centre), m_rect(0, 0, size, size)
{
}

void Lamp::PrepareDraw(QPainter&, PainterGL* painter) const
{
   // The green slot stands for all three: -1 means not loaded yet. An image that could not be had
   // becomes -2, which DrawImage skips and which is not tried again.
   if (m_images[GreenImage] == -1 && painter != nullptr) {
      const QSize size(static_cast<int>(std::lround(m_rect.width())), static_cast<int>(std::lround(m_rect.height())));
      const pixmap::Id ids[] = {pixmap::Id::LightIconGreen, pixmap::Id::LightIconYellow, pixmap::Id::LightIconRed};
      for (std::size_t i = 0; i < m_images.size(); ++i) {
         const QImage image = pixmap::Pixmaps::GetScaledImage(ids[i], size);
         m_images[i] = image.isNull() ? -2 : painter->GetAtlas().AddImage(image, std::string());
      }
   }
   m_rect.moveCenter(m_centre);
}

void Lamp::DrawImage(PainterGL* painter, Image image) const
{
   if (m_images[image] >= 0) {
      painter->AddImage(m_rect, m_images[image]);
   }
}

void Lamp::Draw(PainterGL* painter) const
{
   const parameter::Color c = m_pit.parameter != nullptr ? m_pit.GetColor() : parameter::Color::None;
   DrawImage(painter, c == parameter::Color::Red ? RedImage : c == parameter::Color::Yellow ? YellowImage : GreenImage);
   // A lamp must not keep showing green over a value that stopped coming.
   if (IsStale(m_pit)) {
      painter->AddCross(m_rect);
   }
}

LampPrerotate::LampPrerotate(const item::utils::ParIndTit& pit, const QPointF& centre, int size)
   : Lamp(pit, centre, size)
{
}

void LampPrerotate::Model::Update(const parameter::Parameter* parameter)
{
   if (parameter == nullptr) {
      return;
   }
   if (redYellow == -1.0f) {
      redYellow = parameter->GetAttribute(parameter::Attribute::PrerotRedYellow, true);
      yellowGreen = parameter->GetAttribute(parameter::Attribute::PrerotYellowGreen, true);
   }
   if (yellowGreen < 1.0f || redYellow > yellowGreen) {
      state = Off;
      return;
   }
   const float v = parameter->GetValueSystem(0);
   const std::uint32_t now = common::GetTime();
   // With thresholds 100 and 200, a jump from 0 to 250 passes through Yellow and turns Green on
   // the second update. Yellow returns to Red only below 90, so a value hovering near 100 does not
   // flicker. Green falls back at 200 or less, and its 30 s start afresh on the next rise.
   switch (state) {
   case Red:
      if (v > redYellow) {
         state = Yellow;
      }
      break;
   case Yellow:
      if (v > yellowGreen) {
         state = Green;
         greenTime = now;
      } else if (v < 0.9f * redYellow) {
         state = Red;
      }
      break;
   case Green:
      if (v > yellowGreen && common::MsSince(greenTime, now) > 30000u) {
         state = Off;
      } else if (v <= yellowGreen) {
         state = Yellow;
      }
      break;
   default:
      // Only a value of exactly 0 leaves Off, so a rotor that merely slows down does not light the
      // lamp again.
      if (v == 0.0f) {
         state = Red;
      }
      break;
   }
}

void LampPrerotate::Draw(PainterGL* painter) const
{
   m_model.Update(m_pit.parameter);
   switch (m_model.state) {
   case Model::Red: DrawImage(painter, RedImage); break;
   case Model::Yellow: DrawImage(painter, YellowImage); break;
   case Model::Green: DrawImage(painter, GreenImage); break;
   default: break;
   }
   if (IsStale(m_pit)) {
      painter->AddCross(m_rect);
   }
}

} // namespace panel::gauge
