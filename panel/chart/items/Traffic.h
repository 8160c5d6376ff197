#pragma once

#include "devices/model/traffic/Module.h"
#include "panel/AbstractItem.h"

#include <QPointF>

#include <array>
#include <string>

namespace vazu {
class ModelVisible;
}

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

namespace detail {

// A pair of range rings around the own aircraft in the dark traffic mode:
// radii in metres and their labels in the pilot's distance unit.
struct RangeRings
{
   float inner;
   float outer;
   const char* innerLabel;
   const char* outerLabel;
};

extern const std::array<RangeRings, 5> g_arKM;
extern const std::array<RangeRings, 5> g_arNM;

} // namespace detail

// The traffic picture on the moving map: an icon per target at its place,
// turned to its track, with the relative altitude above it, a climb or
// descent arrow beside it and the call sign below it; targets known only by
// their distance as six icons around the own aircraft; FLARM alert zones as
// discs; and in the dark traffic mode a darkened map with two range rings.
// GUI thread; nothing is kept between frames.
class Traffic : public AbstractItem
{
public:
   // Beyond this many metres a pixel the map shows no traffic.
   static constexpr float MaxPixelLength = 1000.0f;
   static constexpr int IconDesign = 25;

   Traffic(PanelItemMap& map, vazu::ModelVisible& model);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint&) override { return false; }
   void PrepareDraw(PainterGL* painter) override;

   void DrawIcon(PainterGL* painter, const QPointF& position, const vazu::traffic::ItemCoordinate& target, bool metric,
                 bool dark);
   void DrawNonPositional(PainterGL* painter, const vazu::traffic::ItemCoordinate& target, bool dark);
   void DrawZone(PainterGL* painter, const vazu::traffic::Zones::Item& zone);

   int GetIcon(const vazu::traffic::Item& target) const noexcept;
   int GetVarioArrow(float verticalSpeed) const noexcept;

   // The relative altitude as hundreds of metres ("+02") or of feet ("-001").
   static std::string GetAboveBelowText(float dz, bool metric);
   // The row of the ring table whose rings fit an item of that height at
   // that scale.
   static std::size_t ChooseRangeRings(const std::array<detail::RangeRings, 5>& table, int height,
                                       float metresPerPixel) noexcept;

private:
   void DrawRangeRings(PainterGL* painter, const QPointF& own, float metresPerPixel, bool metricDistance);

   PanelItemMap& m_map;
   vazu::ModelVisible& m_model;
   std::array<int, 8> m_icons{};
   int m_arrowUp = 0;
   int m_arrowDown = 0;
   int m_zone = 0;
   int m_zoneGray = 0;
   int m_ringPen = 0;
   int m_trackPen = 0;
   // Per frame: the map's direction, the own aircraft's place and whether
   // altitudes are in metres.
   float m_mapDirection = 0;
   bool m_metric = true;
   map::Coordinate2D m_own;
};

} // namespace panel::chart::items
