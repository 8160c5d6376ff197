#pragma once

#include "panel/gauges/classic/Gauge.h"
#include "panel/gauges/scale/Markings.h"
#include "panel/gauges/scale/Style.h"

#include <QSizeF>

#include <array>

namespace panel::item {
class AbstractAltitudeActions;
}

namespace panel::gauge {

// The vertical speed markings by the range of the bands: in m/s, and in
// hundreds of ft/min for any other unit.
extern const std::array<scale::Markings, 5> g_aMPS;
extern const std::array<scale::Markings, 5> g_aFPM;

namespace detail {
inline constexpr QSizeF RW_VALUE_BOX_SIZE(0.24, 0.075);
}

// What the three flight gauges share: the scale's title and unit above the
// centre, the value box's title and the box below it. List 0 is the scale,
// the last list the value box.
class FlightGauge : public Gauge
{
public:
   using Gauge::Gauge;

protected:
   // False (nothing built) when a list the gauge reads is empty.
   bool HasLists() const;
   void AddCommonItems(const QString& unitText);
   const item::utils::ParIndTit& ScalePit() const { return m_lists.front().front(); }
   const item::utils::ParIndTit& BoxPit() const { return m_lists.back().front(); }
};

class Airspeed : public FlightGauge
{
public:
   Airspeed(const QString& name, PitLists&& lists);

   void SetBottomStart(bool bottom) noexcept { m_bottomStart = bottom; }
   bool IsBottomStart() const noexcept { return m_bottomStart; }
   float GetArcStart() const noexcept;
   static float GetArcSpan() noexcept { return -5.759587f; }
   static scale::style::StyleIAS CreateStyleIAS(int size);
   void PrepareGeometry() override;

private:
   bool m_bottomStart = false;
};

// Touching the upper half opens the altitude information, the lower half
// the QNH editor.
class Altimeter : public FlightGauge
{
public:
   Altimeter(const QString& name, PitLists&& lists, item::AbstractAltitudeActions* actions = nullptr);

   void PrepareGeometry() override;
   bool OnTouch(const QPoint& p) override;

private:
   item::AbstractAltitudeActions* m_actions; // not owned; may be null
};

class VerticalSpeed : public FlightGauge
{
public:
   using FlightGauge::FlightGauge;

   // The markings for a parameter's bands and user unit.
   static const scale::Markings& ChooseMarkings(const parameter::Parameter& parameter);
   void PrepareGeometry() override;
};

} // namespace panel::gauge
