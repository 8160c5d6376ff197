#pragma once

#include "panel/Commons.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <span>

namespace panel {

namespace position {

// How one coordinate of a rectangle is counted.
enum class Ref : std::uint8_t
{
   Near = 0,     // the value from the near edge (left or top)
   Half = 1,     // the value added to half the extent
   Far = 2,      // the value added to the extent
   Previous = 3, // the value added to the first coordinate of the axis
   Offset = 4,   // the value added to the given offset
};

// A rectangle given per coordinate by a reference and a value; a value of
// magnitude at most 1 is a fraction of the extent.
struct Rect
{
   Ref refLeft;
   Ref refTop;
   Ref refRight;
   Ref refBottom;
   float left;
   float top;
   float right;
   float bottom;

   int GetCoor(float value, Ref ref, int extent, int offset, int previous) const;
   // Qt's inclusive right and bottom: a Previous value v spans v + 1 pixels.
   QRect GetQRect(QSize size, int offset) const;
};

template <typename Id>
struct Position
{
   Id id;
   Rect rect;
};

// One row of a table: the id and each coordinate's reference and value.
template <typename Id>
constexpr Position<Id> MakeRow(Id id, Ref rl, float l, Ref rt, float t, Ref rr, float r, Ref rb, float b)
{
   return Position<Id>{id, Rect{rl, rt, rr, rb, l, t, r, b}};
}

template <typename Id>
struct ScreenPositions
{
   Screen screen;
   std::span<const Position<Id>> positions;
};

template <typename Variant, typename Id>
struct ScreensVariant
{
   Variant variant;
   std::span<const ScreenPositions<Id>> screens;
};

// The first entry of the variant (the table's first when it has none), its
// screen, the row of the id; null when the screen or the id is missing.
template <typename Variant, typename Id>
const Rect* FindRect(std::span<const ScreensVariant<Variant, Id>> table, Id id, Variant variant, Screen screen)
{
   if (table.empty()) {
      return nullptr;
   }
   const ScreensVariant<Variant, Id>* entry = &table.front();
   for (const auto& v : table) {
      if (v.variant == variant) {
         entry = &v;
         break;
      }
   }
   for (const auto& s : entry->screens) {
      if (s.screen != screen) {
         continue;
      }
      for (const auto& p : s.positions) {
         if (p.id == id) {
            return &p.rect;
         }
      }
      return nullptr;
   }
   return nullptr;
}

} // namespace position

// The items the chart panel places from its table.
enum class Id : std::uint8_t
{
   SideSlip = 0,
   EngineMinibar = 1,
   TerrainProfileSmall = 2,
   TerrainProfileLarge = 3,
   Autopilot = 4,
   TrafficStatus = 5,
   WeatherInfo = 6,
   NearestAirfield = 7,
   VerticalTrims = 8,
   WindArrow = 9,
   HorizontalTrims = 10,
};

enum class Variant : std::uint8_t
{
   Full = 0,
};

// The chart panel's positions by screen code.
namespace screen0 {
extern const std::span<const position::Position<Id>> POSITIONS; // 1024 x 600
}
namespace screen2 {
extern const std::span<const position::Position<Id>> POSITIONS; // 800 x 600, also other sizes
}
namespace screen3 {
extern const std::span<const position::Position<Id>> POSITIONS; // 1280 x 800
}
extern const std::span<const position::ScreensVariant<Variant, Id>> CHART_VARIANTS;

const position::Rect* FindRect(Id id, Variant variant, Screen screen);
// The empty QRect (0, 0, -1, -1 corners) when the lookup finds nothing.
QRect GetRect(Id id, Variant variant, Screen screen, QSize size, int offset);

} // namespace panel
