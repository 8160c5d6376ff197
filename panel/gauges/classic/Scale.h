#pragma once

#include "foundation/geometry/Arc2D.h"
#include "foundation/units/Range.h"
#include "panel/gauges/classic/AbstractGaugeItem.h"
#include "panel/gauges/classic/Needle.h"
#include "panel/gauges/scale/Markings.h"
#include "panel/gauges/scale/Style.h"

#include <QRectF>

#include <vector>

namespace panel::gauge {

// One arc of a classic gauge: paints its bands, dashes and numbers into the
// gauge's face and draws the needle of each reference every frame, with the
// red cross over the arc when a value is stale or not connected.
class Scale : public AbstractGaugeItem
{
public:
   using Arc = geometry::Arc2D<float>;

   // Markings chosen automatically from the first parameter's bands.
   Scale(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc, const scale::style::Style& style,
         float needleStart);
   Scale(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc, const scale::style::Style& style,
         const scale::Markings& markings);

   static scale::Markings AutoMarkings(const parameter::Parameter* parameter, float span);

   QRectF GetBoundingBox() const;
   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL* painter) const override;
   void DrawNeedle(PainterGL* painter, common::Range<float> range) const;

   const scale::Markings& GetMarkings() const noexcept { return m_markings; }
   const Arc& GetArc() const noexcept { return m_arc; }
   float GetNeedleStart() const noexcept { return m_needleStart; }
   const Needle& GetNeedle() const noexcept { return m_needle; }
   const std::vector<item::utils::ParIndTit>& GetPits() const noexcept { return m_pits; }

protected:
   // The needle's size for the radius (tip 0.85 r, start at the factor).
   void SizeNeedle() const;
   // Whether the first reference is stale or not connected.
   bool FirstInvalid() const;

   std::vector<item::utils::ParIndTit> m_pits;
   Arc m_arc;
   scale::style::Style m_style;
   scale::Markings m_markings;
   float m_needleStart = 0.16f;
   mutable Needle m_needle; // sized while painting, its image made while drawing
};

// The airspeed dial: V-speed marks, white arc, red dashes and a compressed
// part from 0 to the lowest band.
class ScaleAirspeed : public Scale
{
public:
   ScaleAirspeed(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc, const scale::style::Style& style,
                 const scale::style::StyleIAS& styleIAS);

   // The marks the parameter's V-speed attributes give, in drawing order.
   static std::vector<scale::VMark> CollectMarks(const parameter::Parameter& parameter);
   // The needle angle of a system-unit value (the dial's start for a marker).
   float GetNeedleAngle(float value) const;

   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL* painter) const override;

   const Arc& GetLowArc() const noexcept { return m_low; }
   const Arc& GetMainArc() const noexcept { return m_main; }

private:
   scale::style::StyleIAS m_styleIAS;
   mutable Arc m_low{0, 0, 0, 0, 0, true};
   mutable Arc m_main{0, 0, 0, 0, 0, true};
};

// A full-circle dial from the top, clockwise, with the hundreds, thousands
// and (in feet) ten-thousands needles.
class ScaleAltimeter : public Scale
{
public:
   ScaleAltimeter(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc, const scale::style::Style& style);

   // The angles of the hundreds, thousands and ten-thousands needles for a
   // value in the user unit; feet shows the third.
   static float NeedleAngle(float value, float perTurn);

   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL* painter) const override;

private:
   mutable Needle m_thousands;
   mutable Needle m_tenThousands;
};

// Fixed markings symmetric about zero.
class ScaleVerticalSpeed : public Scale
{
public:
   ScaleVerticalSpeed(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc, const scale::style::Style& style,
                      const scale::Markings& markings);

   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL* painter) const override;
   common::Range<float> GetRange() const;
};

} // namespace panel::gauge
