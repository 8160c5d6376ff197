#pragma once

#include "foundation/time/StampedValue.h"
#include "panel/AbstractItem.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::item {

class AbstractStatusSource;

// The strip across the top of the landscape panels: outside air
// temperature, flight time, the local time, the state icons (GNSS fix,
// network, external navigator, traffic receiver) with the battery, the
// steering bar and the azimuth. It only reads; a touch is consumed.
class StatusTop : public AbstractItem
{
public:
   enum class AzimuthPosition : std::uint8_t
   {
      Centre = 0,
      Left = 1, // the centre tab shifted left by 15 % of the width
   };

   // The bar across a screen of that width.
   StatusTop(AzimuthPosition position, int screenWidth, const parameter::ParameterContainer& parameters,
             const AbstractStatusSource* source);

   void PrepareDraw(PainterGL* painter) override;
   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;
   bool OnLongTouch(const QPoint& point) override;

   // Width 23 to height 1, rounded.
   static int BarHeight(int width) noexcept;
   // The horizontal shift of the centre tab.
   static int Shift(AzimuthPosition position, int width) noexcept;
   // An angle reduced to [-pi, pi).
   static float ReduceAngle(float radians) noexcept;

   // Where the steering needle stands in a bar at left of that width and
   // whether it is drawn in this blink phase.
   struct Needle
   {
      float x = 0.0f;
      bool drawn = false;
   };
   static Needle PlaceNeedle(float deviation, float left, float width, bool blinkOn) noexcept;

   // The battery level icon 0..3 (empty to full) of a capacity fraction; the
   // battery filter can report slightly negative capacities.
   static int BatteryLevel(float capacity) noexcept;
   // The icons as pixmap ids; -1 draws nothing.
   static int GnssIcon(const common::StampedValue<std::uint32_t>& status, bool primary, bool blinkOn,
                       std::uint32_t now);
   static int TrafficIcon(const common::StampedValue<std::uint16_t>& status, bool flarmErrors, bool blinkOn,
                          std::uint32_t now);
   // A waypoint name of more than 7 characters cut to 7 and "..", counted in
   // characters (UTF-8), never cutting one in half.
   static std::string CutName(std::string_view name);

   const std::vector<QPointF>& GetAnchors() const noexcept { return m_anchors; }

private:
   void DrawBackground(PainterGL* painter) const;
   void DrawField(PainterGL* painter, int anchor, int icon, std::string_view text) const;
   void DrawEta(PainterGL* painter, int anchor, int icon, float seconds, const std::string& eta, bool cross) const;
   void DrawWptName(PainterGL* painter, const QPointF& at, std::string_view name) const;
   void DrawCross(PainterGL* painter, const QPointF& at, float factor = 1.0f) const;
   void DrawIcons(PainterGL* painter, const QRectF& rect, bool blinkOn) const;
   void DrawSteering(PainterGL* painter, const QRectF& rect, bool blinkOn) const;

   AzimuthPosition m_position;
   int m_shift = 0;
   int m_penId = -1;
   const parameter::Parameter* m_flyingTime;
   const parameter::Parameter* m_oat;
   const AbstractStatusSource* m_source;
   std::vector<QPointF> m_anchors;
   QSizeF m_crossSize{-1.0, -1.0};
};

} // namespace panel::item
