#pragma once

#include "foundation/time/StampedValue.h"
#include "panel/AbstractItem.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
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
   static int GetGNSSIcon(const common::StampedValue<std::uint32_t>& status, bool primary, bool blinkOn,
                          std::uint32_t now);
   static int GetTrafficIcon(const common::StampedValue<std::uint16_t>& status, bool flarmErrors, bool blinkOn,
                             std::uint32_t now);
   // A waypoint name of more than 7 characters cut to 7 and "..", counted in
   // characters (UTF-8), never cutting one in half.
   static std::string CutName(std::string_view name);
   // A name of more than limit characters cut to its first keep characters
   // and "..".
   static std::string CutName(std::string_view name, int limit, int keep);

   const std::vector<QPointF>& GetAnchors() const noexcept { return m_anchors; }

   // What the landscape and the portrait bar do differently.
   struct Layout
   {
      float aspect;               // width : height
      std::array<float, 10> relX; // anchors as fractions of the width
      float anchorY;              // design pixels
      float tab;                  // k as a fraction of the width
      float font;                 // font height as a fraction of the height
      float nameDrop;             // names below their anchors, fraction of the width
      float steering;             // steering bar height as a fraction of the height
      int nameLimit;              // longer names are cut ...
      int nameKeep;               // ... to this many characters and ".."
      bool bearing;               // the bearing-and-distance field
   };

protected:
   StatusTop(const Layout& layout, AzimuthPosition position, int screenWidth,
             const parameter::ParameterContainer& parameters, const AbstractStatusSource* source);

   // The local time and the sunset fields.
   virtual void DrawTimeAndSunset(PainterGL* painter);
   // The state icons (and the battery) in the rectangle.
   virtual void DrawIcons(PainterGL* painter, const QRectF& rect, bool blinkOn) const;
   // The icon rectangle of a bar of that size.
   virtual QRectF GetIconRect() const;

   // GNSS, network, external navigator and traffic, as pixmap ids.
   std::vector<int> CollectIcons(bool blinkOn, std::uint32_t now) const;
   void DrawField(PainterGL* painter, int anchor, int icon, std::string_view text) const;
   void DrawTime(PainterGL* painter, int anchor) const;
   void DrawSunset(PainterGL* painter, int anchor) const;
   float GetFontHeight() const noexcept { return m_layout.font * static_cast<float>(GetHeight()); }
   float GetTab() const noexcept
   {
      return static_cast<float>(static_cast<int>(m_layout.tab * static_cast<float>(GetWidth())));
   }
   const AbstractStatusSource* GetSource() const noexcept { return m_source; }

private:
   // The black band with its tab, painted once into the atlas.
   QImage CreateBackground() const;
   void PrepareBackground(PainterGL* painter);
   void DrawOAT(PainterGL* painter, std::uint32_t now) const;
   void DrawFlightTime(PainterGL* painter, std::uint32_t now) const;
   void DrawAzimuthDistance(PainterGL* painter, int anchor, std::string_view text, bool cross) const;
   void DrawETA(PainterGL* painter, int anchor, int icon, float seconds, const std::string& eta, bool cross) const;
   void DrawWptName(PainterGL* painter, const QPointF& at, std::string_view name) const;
   void DrawCross(PainterGL* painter, const QPointF& at, float factor = 1.0f) const;
   void DrawSteering(PainterGL* painter, const QRectF& rect, bool blinkOn) const;
   void DrawAzimuth(PainterGL* painter, const QRectF& rect, std::uint32_t now) const;

   Layout m_layout;
   AzimuthPosition m_position;
   int m_shift = 0;
   int m_backgroundId = -1;
   int m_penId = -1;
   const parameter::Parameter* m_flyingTime;
   const parameter::Parameter* m_oat;
   const AbstractStatusSource* m_source;
   std::vector<QPointF> m_anchors;
   QSizeF m_crossSize{-1.0, -1.0};
};

// The top strip of the portrait panel: the landscape bar on a taller aspect,
// without the bearing field and the battery, one field alternating between
// the local time and the sunset every 5 s, and the state icons at the right.
class StatusTopPortrait : public StatusTop
{
public:
   static constexpr std::uint32_t ToggleMs = 5000;

   StatusTopPortrait(AzimuthPosition position, int screenWidth, const parameter::ParameterContainer& parameters,
                     const AbstractStatusSource* source);

   // Width 15 to height 1, rounded.
   static int BarHeight(int width) noexcept;
   // Whether the alternating field shows the sunset now (it flips once when
   // 5 s or more have passed since the last flip, as often as it is drawn).
   bool ShowsSunset(std::uint32_t now) noexcept;
   // Where each state icon stands, right-aligned in the rectangle 3 px from
   // its edge with 3 px between them; in the order of the icon list.
   static std::vector<QRectF> PlaceIcons(const QRectF& rect, float dy, const std::vector<QSizeF>& sizes);

protected:
   void DrawTimeAndSunset(PainterGL* painter) override;
   void DrawIcons(PainterGL* painter, const QRectF& rect, bool blinkOn) const override;
   QRectF GetIconRect() const override;

private:
   bool m_showSunset = false;
   std::uint32_t m_lastToggle;
};

} // namespace panel::item
