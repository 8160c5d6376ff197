/*
 * Turns table rows into pixel rectangles for the chart panel. One constexpr table per screen size
 * holds a reference and a value for each edge; g_chartVariants groups the tables, and the exported
 * spans view them without copying. GetRect looks a row up by variant, screen and id, and
 * Rect::GetQRect then resolves its edges against the size given.
 */
#include "panel/Position.h"

#include <QtGlobal>

#include <array>
#include <cmath>

namespace panel {

namespace position {

int Rect::GetCoor(float value, Ref ref, int extent, int offset, int previous) const
{
   // Zero is the same either way, but 1 means the whole extent and not one pixel: at an extent of
   // 600, 0.5 gives 300 and 5 stays 5.
   if (std::fabs(value) <= 1.0f) {
      value *= static_cast<float>(extent);
   }
   const int r = qRound(value); // halves up, -2.5 gives -2
   switch (ref) {
   case Ref::Near: return r;
   case Ref::Half: return r + extent / 2;
   case Ref::Far: return extent + r;
   case Ref::Previous: return r + previous;
   case Ref::Offset: return r + offset;
   }
   return 0;
}

QRect Rect::GetQRect(QSize size, int offset) const
{
   // Each axis resolves its near edge first, since a Previous right or bottom counts from it. Only
   // the vertical axis gets the offset. SideSlip at 1024 x 600 has left 512 - 75 = 437, right 512
   // + 75 = 587, top 600 - 29 = 571 and bottom 600 - 5 = 595.
   const int l = GetCoor(left, refLeft, size.width(), 0, 0);
   const int r = GetCoor(right, refRight, size.width(), 0, l);
   const int t = GetCoor(top, refTop, size.height(), offset, 0);
   const int b = GetCoor(bottom, refBottom, size.height(), offset, t);
   return QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace position

namespace {

using position::Ref;
using Pos = position::Position<Id>;
constexpr Ref N = Ref::Near;
constexpr Ref Hf = Ref::Half;
constexpr Ref F = Ref::Far;
constexpr Ref P = Ref::Previous;

// Takes reference and value in pairs, for left, top, right and bottom; MakeRow regroups them into
// Rect's field order, references before values.
constexpr Pos Row(Id id, Ref rl, float l, Ref rt, float t, Ref rr, float r, Ref rb, float b)
{
   return position::MakeRow(id, rl, l, rt, t, rr, r, rb, b);
}

// Stored in the order 0 to 7, 9, 8, 10.
constexpr std::array<Pos, 11> g_screen0 = {{
   Row(Id::SideSlip, Hf, -75, F, -29, Hf, 75, F, -5),
   Row(Id::EngineMinibar, N, 0, F, -110, P, 260, P, 110),
   Row(Id::TerrainProfileSmall, F, -360, F, -110, P, 360, P, 110),
   Row(Id::TerrainProfileLarge, F, -756, F, -220, P, 756, P, 220),
   Row(Id::Autopilot, N, 5, N, 40, P, 85, P, 50),
   Row(Id::TrafficStatus, N, 5, N, 98, P, 85, P, 40),
   Row(Id::WeatherInfo, N, 5, N, 146, P, 85, P, 40),
   Row(Id::NearestAirfield, N, 5, N, 194, P, 85, P, 130),
   Row(Id::WindArrow, N, 5, N, 332, P, 85, P, 40),
   Row(Id::VerticalTrims, N, 5, N, 380, P, 65, F, -118),
   Row(Id::HorizontalTrims, N, 78, F, -178, P, 105, P, 60),
}};

// Differs from g_screen0 only in the narrower terrain profiles: the large one runs from 800 - 535
// = 265 to 800.
constexpr std::array<Pos, 11> g_screen2 = {{
   Row(Id::SideSlip, Hf, -75, F, -29, Hf, 75, F, -5),
   Row(Id::EngineMinibar, N, 0, F, -110, P, 260, P, 110),
   Row(Id::TerrainProfileSmall, F, -260, F, -110, P, 260, P, 110),
   Row(Id::TerrainProfileLarge, F, -535, F, -220, P, 535, P, 220),
   Row(Id::Autopilot, N, 5, N, 40, P, 85, P, 50),
   Row(Id::TrafficStatus, N, 5, N, 98, P, 85, P, 40),
   Row(Id::WeatherInfo, N, 5, N, 146, P, 85, P, 40),
   Row(Id::NearestAirfield, N, 5, N, 194, P, 85, P, 130),
   Row(Id::WindArrow, N, 5, N, 332, P, 85, P, 40),
   Row(Id::VerticalTrims, N, 5, N, 380, P, 65, F, -118),
   Row(Id::HorizontalTrims, N, 78, F, -178, P, 105, P, 60),
}};

// In all three tables the left column is a chain: each top is the bottom above plus 8, here 70 +
// 70 + 8 = 148 and 148 + 55 + 8 = 211. A changed height has to be carried into the rows below,
// down to VerticalTrims, whose bottom hangs on the far edge.
constexpr std::array<Pos, 11> g_screen3 = {{
   Row(Id::SideSlip, Hf, -95, F, -35, Hf, 95, F, -5),
   Row(Id::EngineMinibar, N, 0, F, -150, P, 400, P, 150),
   Row(Id::TerrainProfileSmall, F, -400, F, -150, P, 400, P, 150),
   Row(Id::TerrainProfileLarge, F, -872, F, -300, P, 872, P, 300),
   Row(Id::Autopilot, N, 5, N, 70, P, 125, P, 70),
   Row(Id::TrafficStatus, N, 5, N, 148, P, 125, P, 55),
   Row(Id::WeatherInfo, N, 5, N, 211, P, 125, P, 55),
   Row(Id::NearestAirfield, N, 5, N, 274, P, 125, P, 170),
   Row(Id::WindArrow, N, 5, N, 452, P, 125, P, 55),
   Row(Id::VerticalTrims, N, 5, N, 515, P, 90, F, -158),
   Row(Id::HorizontalTrims, N, 103, F, -230, P, 140, P, 72),
}};

// Screen code 1 (portrait) has no chart page of this kind.
const std::array<position::ScreenPositions<Id>, 4> g_fullScreens = {{
   {Screen::Landscape1024x600, g_screen0},
   {Screen::Screen800x600, g_screen2},
   {Screen::Screen1280x800, g_screen3},
   {Screen::Other, g_screen2},
}};

const std::array<position::ScreensVariant<Variant, Id>, 1> g_chartVariants = {{
   {Variant::Full, g_fullScreens},
}};

} // namespace

namespace screen0 {
const std::span<const position::Position<Id>> POSITIONS = g_screen0;
}
namespace screen2 {
const std::span<const position::Position<Id>> POSITIONS = g_screen2;
}
namespace screen3 {
const std::span<const position::Position<Id>> POSITIONS = g_screen3;
}
const std::span<const position::ScreensVariant<Variant, Id>> CHART_VARIANTS = g_chartVariants;

const position::Rect* FindRect(Id id, Variant variant, Screen screen)
{
   // The template deduces its types from a span, so it takes CHART_VARIANTS and not the std::array
   // behind it.
   return position::FindRect(CHART_VARIANTS, id, variant, screen);
}

QRect GetRect(Id id, Variant variant, Screen screen, QSize size, int offset)
{
   const position::Rect* r = FindRect(id, variant, screen);
   return r == nullptr ? QRect() : r->GetQRect(size, offset);
}

} // namespace panel
