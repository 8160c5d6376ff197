#pragma once

#include "panel/AbstractItem.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

namespace parameter {
class Parameter;
}

namespace panel::item {

class AbstractFlightSource;

// The flap position as a flap profile turning about its hinge over a
// 42-degree scale, with a mark and a number for every flap stop.
class Flap : public AbstractItem
{
public:
   static constexpr float FullDegrees = 42.0f;
   // The flaps report seldom: their value is stale only past this age.
   static constexpr std::uint32_t StaleMs = 3000;

   // light: the light look of the engine panel. The flap stops come from
   // the flight source (none without one).
   Flap(bool light, const parameter::Parameter& flap, const AbstractFlightSource* flight);

   void Draw(PainterGL* painter) override;
   // Shown once a value has come, however old it is then; a stale value is
   // crossed rather than hidden.
   bool IsVisible() const override;
   void PrepareDraw(PainterGL* painter) override;

   QImage CreateBackground(float s) const;
   QImage CreateFlap(float s) const;
   // Places the hinge and the profile for the item's height.
   void Arrange();

   const QPointF& GetHinge() const noexcept { return m_hinge; }
   const QRectF& GetProfile() const noexcept { return m_profile; }
   // The scale's radius.
   int GetScaleRadius() const noexcept { return static_cast<int>(6.0f * m_s); }
   bool IsStale() const;

private:
   const parameter::Parameter* m_flap;
   const AbstractFlightSource* m_flight;
   std::vector<float> m_stops;
   QRectF m_profile;
   QPointF m_hinge;
   float m_s = 0.0f;
   int m_scale = 0;
   int m_profileImage = 0;
   bool m_light;
   mutable bool m_seen = false;
};

} // namespace panel::item
