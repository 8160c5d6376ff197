#pragma once

#include "gl/TextureAtlas.h"
#include "options/OptionAirspaceStyles.h"

#include <QRectF>

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace option {
class Maps;
}
namespace vazu::waypoint {
class AbstractWaypoint;
}

namespace panel::chart::layers {

// The line pens of the vector map, numbered as the atlas stores them.
enum class Pixmap : int
{
   Kind2Main = 0,  // polyline kind 2, sub-kind 0
   Kind2Minor = 1, // polyline kind 2, sub-kinds 1, 3, 4
   Kind2Other = 2, // polyline kind 2, other sub-kinds
   Kind1 = 3,      // polyline kind 1
   KindOther = 4,  // polyline kinds past 3
   Kind0 = 5,      // polyline kind 0
   Kind3 = 6,      // polyline kind 3
   RunwayPaved = 7,
   RunwayUnpaved = 8,
   RunwayCentre = 9, // also the airfield-detail lines
   Detail37 = 10,    // airfield-detail lines of sub-kind 37 (third line style)
   Detail38 = 11,    // sub-kind 38 (second line style)
   Detail39 = 12,    // sub-kind 39 (fourth line style)
   Detail40 = 13,    // sub-kind 40 (fifth line style)
   TransitVFR = 14,  // VFR transit routes (first line style)
};

// The vector map's one texture: line pens, one pen per airspace category and
// the waypoint symbols, filled once on the GL thread before the map worker
// starts and only read afterwards (no lock needed).
class VectorAtlas : public opengl::TextureAtlas
{
public:
   // The rectangle of a missing entry.
   static QRectF NullRect() { return QRectF(0, 0, 0, 0); }

   VectorAtlas(const QSize& size, const QString& imageFolder);
   ~VectorAtlas() override = default;

   // GL thread, once. Takes the line-style colours and airspace styles as
   // they are now; later changes wait for the next start.
   void Initialize(const ::option::Maps& maps, const ::option::AirspaceStyles& styles);

   bool AddPixmap(Pixmap pen, const QImage& image);
   bool AddAirspace(const ::option::AirspaceStyles& styles, ::option::AirspaceStyles::Category category, int size);
   bool AddWaypoint(int classType, int subKind, const char* file);
   void AddWaypointAlias(int classType, int subKind, int fromClass, int fromSubKind);

   QRectF FindPixmap(Pixmap pen) const;
   QRectF FindWaypoint(const vazu::waypoint::AbstractWaypoint* waypoint) const;
   QRectF FindWaypoint(int classType, int subKind) const;
   // The pen column and the fill colour (red in the low byte); the null
   // rectangle and 0 for a category without a pen.
   std::pair<QRectF, std::uint32_t> FindAirspace(::option::AirspaceStyles::Category category) const;

   // The colour stops of a category's pen before the closing transparent
   // one; empty when the category gets no pen.
   static Stops GetAirspaceStops(const ::option::AirspaceStyle& style);
   // The 2 x size column cut from the middle of the pen disc: transparent
   // upper half, the profile from the centre outwards in the lower half.
   static QImage CreateAirspaceColumn(const ::option::AirspaceStyle& style, int size);
   // 0xAARRGGBB as the bytes red, green, blue, alpha in memory.
   static constexpr std::uint32_t ToVertexColor(std::uint32_t argb) noexcept
   {
      return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
   }
   static constexpr int WaypointKey(int classType, int subKind) noexcept { return (classType << 8) | subKind; }

private:
   std::unordered_map<int, int> m_pens;
   std::unordered_map<int, std::pair<int, std::uint32_t>> m_airspaces;
   std::unordered_map<int, int> m_waypoints;
};

} // namespace panel::chart::layers
