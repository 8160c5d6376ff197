// How the vector map draws each kind and which labels it keeps: no GL.

#include "navigation/waypoint/Airfield.h"
#include "options/OptionMaps.h"
#include "panel/chart/layers/VectorRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using panel::chart::layers::VectorRenderer;

constexpr float StylePi = 3.14159265f;

// The ring is left open: the angle stops one step short of a full turn, so the first point is not
// repeated and the vector holds exactly n points. The tests count on that to sit right at the
// sixty-point limit.
std::vector<map::Coordinate2D> Circle(int n, float radius)
{
   std::vector<map::Coordinate2D> ring;
   for (int i = 0; i < n; ++i) {
      const float a = 2.0f * StylePi * static_cast<float>(i) / static_cast<float>(n);
      ring.emplace_back(0.25f + radius * std::cos(a), 0.8f + radius * std::sin(a));
   }
   return ring;
}

} // namespace

TEST(VectorStyle, LinePensAndWidthsByKind)
{
   struct Case
   {
      std::int16_t kind, sub;
      int pen;
      // Expected width as a multiple of the tolerance passed in, so the table holds for another t
      // as long as no width falls to the minimum checked at the end.
      float widthT;
   };
   // Large enough to keep the table clear of the minimum width: the narrowest row gives 1.1 * 1e-5
   // = 1.1e-5, above 2e-6. With the 1e-7 used last, the same line would be 1.1e-7 wide and is
   // raised to 2e-6.
   const float t = 1e-5f;
   // Kind 2 is the one tested with several sub-kinds; its unlisted sub-kind 9 falls back to the
   // pen and width of sub-kind 2. Kinds 7 and -1 share the fallback pen 4.
   for (const Case& c : {Case{0, 7, 5, 2.0f}, Case{1, 0, 3, 1.5f}, Case{2, 0, 0, 4.0f}, Case{2, 1, 1, 3.0f},
                         Case{2, 3, 1, 2.0f}, Case{2, 4, 1, 2.0f}, Case{2, 2, 2, 2.5f}, Case{2, 9, 2, 2.5f},
                         Case{3, 1, 6, 2.5f}, Case{7, 0, 4, 1.1f}, Case{-1, 0, 4, 1.1f}}) {
      const auto [pen, width] = VectorRenderer::GetLineAttr(qvz::Polyline(c.kind, c.sub), t);
      EXPECT_EQ(pen, c.pen) << c.kind << "/" << c.sub;
      EXPECT_FLOAT_EQ(width, c.widthT * t) << c.kind << "/" << c.sub;
   }
   // Thin lines far out keep a least width.
   EXPECT_FLOAT_EQ(VectorRenderer::GetLineAttr(qvz::Polyline(7, 0), 1e-7f).second, 2e-6f);
}

TEST(VectorStyle, AreaColoursInVertexByteOrder)
{
   struct Case
   {
      int kind, sub;
      int r, g, b, a;
   };
   for (const Case& c :
        {Case{4, 0, 96, 96, 96, 144}, Case{5, 3, 64, 192, 193, 255}, Case{6, 0, 48, 0, 168, 240},
         Case{100, 0, 0, 0, 0, 255}, Case{100, 1, 0, 179, 0, 255}, Case{100, 7, 255, 204, 153, 255},
         Case{100, 13, 64, 192, 193, 255}, Case{100, 14, 32, 96, 32, 255}, Case{100, 15, 255, 255, 0, 255},
         Case{100, 16, 255, 153, 0, 255}, Case{100, 24, 255, 255, 255, 255}, Case{100, 31, 0, 0, 0, 255},
         Case{100, 32, 96, 96, 96, 144}, Case{100, 35, 255, 153, 0, 255}, Case{100, 37, 255, 0, 255, 255},
         Case{100, 38, 255, 102, 255, 255}, Case{100, 39, 64, 0, 1, 224}, Case{100, -1, 64, 0, 1, 224},
         Case{1, 0, 64, 0, 1, 224}}) {
      // Red sits in the lowest byte and alpha in the highest. Kind 6 gives 0xF0A80030, which
      // unpacks to red 0x30 = 48, green 0, blue 0xA8 = 168 and alpha 0xF0 = 240.
      const unsigned int w = VectorRenderer::GetColor(c.kind, c.sub);
      EXPECT_EQ(static_cast<int>(w & 0xFF), c.r) << c.kind << "/" << c.sub;
      EXPECT_EQ(static_cast<int>((w >> 8) & 0xFF), c.g) << c.kind << "/" << c.sub;
      EXPECT_EQ(static_cast<int>((w >> 16) & 0xFF), c.b) << c.kind << "/" << c.sub;
      EXPECT_EQ(static_cast<int>(w >> 24), c.a) << c.kind << "/" << c.sub;
   }
}

// The whole table of area colours: the three kinds of their own, every
// airfield-detail sub-kind 0 to 38, and the colour of everything else.
TEST(VectorStyle, EveryAreaKindAndAirfieldDetailHasItsColour)
{
   struct Row
   {
      std::vector<int> subKinds;
      unsigned int word;
   };
   // Six scattered sub-kinds plus the run 17 to 30 added below make 20 white ones.
   std::vector<int> white = {2, 10, 11, 33, 34, 36};
   for (int sub = 17; sub <= 30; ++sub) {
      white.push_back(sub);
   }
   const Row rows[] = {
      {{0, 3, 8, 9, 31}, 0xFF000000u}, {{1, 4}, 0xFF00B300u}, {white, 0xFFFFFFFFu}, {{5, 12}, 0xFF4D4D4Du},
      {{6}, 0xFF808080u},              {{7}, 0xFF99CCFFu},    {{13}, 0xFFC1C040u},  {{14}, 0xFF206020u},
      {{15}, 0xFF00FFFFu},             {{16, 35}, 0xFF0099FFu}, {{32}, 0x90606060u}, {{37}, 0xFFFF00FFu},
      {{38}, 0xFFFF66FFu},
   };
   std::set<int> seen;
   for (const Row& row : rows) {
      for (const int sub : row.subKinds) {
         EXPECT_EQ(VectorRenderer::GetColor(100, sub), row.word) << "sub-kind " << sub;
         // The insert reports false for a number already seen, so a sub-kind listed in two rows
         // fails here even if both rows name the same colour.
         EXPECT_TRUE(seen.insert(sub).second) << "sub-kind " << sub << " twice";
      }
   }
   // With no duplicates and no negative entries, 39 numbers whose largest is 38 can only be 0 to
   // 38 without a gap. A new sub-kind needs a row and a change to both checks.
   EXPECT_EQ(seen.size(), 39u);
   EXPECT_EQ(*seen.rbegin(), 38);
   EXPECT_EQ(VectorRenderer::GetColor(100, 39), 0xE0010040u);
   EXPECT_EQ(VectorRenderer::GetColor(4, 7), 0x90606060u);
   EXPECT_EQ(VectorRenderer::GetColor(5, 0), 0xFFC1C040u);
   EXPECT_EQ(VectorRenderer::GetColor(6, 0), 0xF0A80030u);
   // Includes 99 and 101, the neighbours of 100, so the detail table must apply to exactly that
   // kind.
   for (const int kind : {0, 1, 2, 3, 7, 99, 101}) {
      EXPECT_EQ(VectorRenderer::GetColor(kind, 0), 0xE0010040u) << "kind " << kind;
   }
}

TEST(VectorStyle, ZoneBordersNarrowWithAltitude)
{
   struct Case
   {
      float h, px;
   };
   // The width is flat at both ends and falls linearly between 0.006 and 0.06: 0.033 is halfway,
   // so 22 - 0.5 * 12 = 16.
   for (const Case& c : {Case{0.001f, 22}, Case{0.006f, 22}, Case{0.033f, 16}, Case{0.06f, 10}, Case{0.5f, 10}}) {
      EXPECT_NEAR(VectorRenderer::GetZoneBorderPixels(c.h), c.px, 1e-4f) << c.h;
   }
}

TEST(VectorStyle, ZoneRingsPastSixtyPointsAreSimplified)
{
   const float t = 1e-4f;
   // Sixty points is the largest ring that must come back unchanged, point for point; one more
   // triggers the simplification.
   const auto sixty = Circle(60, 0.01f);
   EXPECT_EQ(VectorRenderer::GetZoneRing(sixty, 0, t), sixty);
   const auto sixtyOne = Circle(61, 0.01f);
   EXPECT_LT(VectorRenderer::GetZoneRing(sixtyOne, 0, t).size(), sixtyOne.size());
   // The "none" fill in vertex order is not 0: such a zone is simplified with
   // the fixed tolerance, finer here than five pixels.
   const auto fine = VectorRenderer::GetZoneRing(sixtyOne, 0x00FEFFFFu, t);
   EXPECT_LT(fine.size(), sixtyOne.size());
   // More points left means a finer tolerance. The order depends on t, since the pixel-based
   // tolerance changes with it.
   EXPECT_GT(fine.size(), VectorRenderer::GetZoneRing(sixtyOne, 0, t).size());
}

TEST(VectorStyle, HeliportSymbolsFollowTheMapSetting)
{
   vazu::waypoint::airfield::Airfield field;
   field.Set(1, "Field", "LJXX", 0, {0.25f, 0.8f, 300}, {});
   vazu::waypoint::airfield::Airfield heliport;
   heliport.Set(2, "Pad", "LJHH", 8, {0.25f, 0.8f, 300}, {});
   vazu::waypoint::airfield::Airfield hospital;
   hospital.Set(3, "Hospital", "", 9, {0.25f, 0.8f, 300}, {});
   option::Maps maps;
   // Settings 1 and 2 give the same answer here; only 0 hides types 8 and 9, while the type 0
   // field stays at each setting.
   for (std::uint8_t setting : {0, 1, 2}) {
      maps.heliports = setting;
      EXPECT_TRUE(VectorRenderer::FilterSymbol(maps, &field));
      EXPECT_EQ(VectorRenderer::FilterSymbol(maps, &heliport), setting != 0);
      EXPECT_EQ(VectorRenderer::FilterSymbol(maps, &hospital), setting != 0);
   }
   // The setting is still 2 from the loop, so a null airfield is refused even when heliports are
   // shown.
   EXPECT_FALSE(VectorRenderer::FilterSymbol(maps, nullptr));
}

TEST(VectorStyle, LabelSizesAndTurns)
{
   struct SizeCase
   {
      std::int16_t type;
      std::uint16_t height;
      bool scaled;
      float mpp, size;
   };
   // A height of 0 leaves the size to the type, and 40 overrides it even for type 0. A scaled
   // height of 30 stays 30 at 1 mpp, but at 10 the result is 13, the same as the default for type
   // -1.
   for (const SizeCase& c :
        {SizeCase{0, 0, false, 10, 20}, SizeCase{1, 0, false, 10, 18}, SizeCase{3, 0, false, 10, 14},
         SizeCase{4, 0, false, 10, 13}, SizeCase{-1, 0, false, 10, 13}, SizeCase{0, 40, false, 10, 40},
         SizeCase{-1, 30, true, 1, 30}, SizeCase{-1, 30, true, 10, 13}}) {
      qvz::Place label("x", c.type, map::Coordinate2D(0, 0));
      label.SetPixelHeight(c.height);
      label.SetScaled(c.scaled);
      EXPECT_FLOAT_EQ(VectorRenderer::GetLabelPixelSize(label, c.mpp), c.size) << c.type << " " << c.height;
   }
   EXPECT_EQ(VectorRenderer::GetMapDegrees(30.0f * StylePi / 180.0f), 30);
   // Half a degree goes up, so the conversion rounds instead of cutting off the fraction.
   EXPECT_EQ(VectorRenderer::GetMapDegrees(29.5f * StylePi / 180.0f), 30);
   EXPECT_EQ(VectorRenderer::GetLabelRotation(90, 30), 60);
   // The difference wraps into 0 to 359: 10 - 350 = -340, plus 360 is 20.
   EXPECT_EQ(VectorRenderer::GetLabelRotation(10, 350), 20);
   EXPECT_EQ(VectorRenderer::GetLabelRotation(-90, 0), 270);
}

TEST(VectorStyle, AtMostFiftyVisibleLabelsInListOrder)
{
   const QSize viewport(400, 300);
   std::vector<QPointF> screen;
   // Outside the inset frame first, then 100 visible ones.
   screen.insert(screen.end(), {{5, 100}, {395, 100}, {200, 5}, {200, 295}, {-20, -20}});
   // These run from x = 10 to 307 at mid-height, inside the frame. Being only 3 pixels apart, they
   // also show that close neighbours are not dropped.
   for (int i = 0; i < 100; ++i) {
      screen.emplace_back(10 + i * 3.0, 150);
   }
   const auto chosen = VectorRenderer::ChooseLabels(screen, viewport);
   ASSERT_EQ(chosen.size(), 50u);
   for (std::size_t k = 0; k < chosen.size(); ++k) {
      // The result holds indexes into the input, not points. The five rejected entries do not use
      // up the limit, so the chosen ones are 5 to 54.
      EXPECT_EQ(chosen[k], 5 + k);
   }
}
