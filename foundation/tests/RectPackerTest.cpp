/*
 * Checks how the packer places images in a fixed area and keeps its list of free rectangles.
 * Insert picks an entry as FindFreeRect does, puts the image in its top left corner and replaces
 * the entry with what is left below and to the right. Rectangles hold inclusive corners, so 30 x
 * 20 at the origin is 0, 0, 29, 19. A null rectangle means the image was refused.
 */
#include "foundation/geometry/RectPacker.h"

#include <gtest/gtest.h>

#include <random>

using geometry::RectanglePacker;
using gui::Rect;
using gui::Size;

TEST(RectPacker, FirstInsertAndExactFit)
{
   RectanglePacker packer(Size{100, 100});
   EXPECT_FLOAT_EQ(packer.GetOccupancy(), 0);
   EXPECT_EQ(packer.Insert({30, 20}), (Rect{0, 0, 29, 19}));
   // The part below keeps the full width and comes first; the part to the right is only as high as
   // the image.
   EXPECT_EQ(packer.GetFreeList(), (std::vector<Rect>{{0, 20, 99, 99}, {30, 0, 99, 19}}));
   EXPECT_EQ(packer.Insert({70, 20}), (Rect{30, 0, 99, 19}));
   // An exact fit removes the entry and adds none. Used so far: 600 + 1400 of 10000 pixels, hence
   // 0.2.
   EXPECT_EQ(packer.GetFreeList(), (std::vector<Rect>{{0, 20, 99, 99}}));
   EXPECT_FLOAT_EQ(packer.GetOccupancy(), 0.2f);
   EXPECT_EQ(packer.Insert({100, 80}), (Rect{0, 20, 99, 99}));
   EXPECT_TRUE(packer.GetFreeList().empty());
   EXPECT_FLOAT_EQ(packer.GetOccupancy(), 1);
   EXPECT_TRUE(packer.Insert({1, 1}).IsNull());
}

TEST(RectPacker, TallFreeRectangleSplitsBelowFirst)
{
   RectanglePacker packer(Size{50, 100});
   EXPECT_EQ(packer.Insert({20, 30}), (Rect{0, 0, 19, 29}));
   EXPECT_EQ(packer.GetFreeList(), (std::vector<Rect>{{0, 30, 49, 99}, {20, 0, 49, 29}}));
}

TEST(RectPacker, RefusalsLeaveTheListAlone)
{
   RectanglePacker packer(Size{100, 100});
   for (const Size s : {Size{101, 10}, Size{10, 101}, Size{0, 5}, Size{5, -1}}) {
      EXPECT_EQ(packer.Insert(s), Rect::Null());
      EXPECT_EQ(packer.GetFreeList(), (std::vector<Rect>{{0, 0, 99, 99}}));
   }
   // Built from a number instead of a size, the packer has no area: inserts are refused and the
   // occupancy is 0.
   RectanglePacker never(16);
   EXPECT_EQ(never.Insert({1, 1}), Rect::Null());
   EXPECT_FLOAT_EQ(never.GetOccupancy(), 0);
}

TEST(RectPacker, EqualLeftoverTakesTheEarlierEntry)
{
   RectanglePacker packer(Size{100, 100});
   packer.Insert({60, 60});                     // free: (0,60,99,99) 100x40, (60,0,99,59) 40x60
   // The leftover of an entry is the smaller of its spare width and spare height, and the least
   // one wins. For 30 x 30 that is min(70, 10) and min(10, 30), a tie.
   EXPECT_EQ(packer.FindFreeRect({30, 30}), 0); // leftovers 10 and 10
   EXPECT_EQ(packer.FindFreeRect({35, 10}), 1); // leftovers 30 and 5
   EXPECT_EQ(packer.FindFreeRect({40, 40}), 0); // leftovers 0 and 0
   EXPECT_EQ(packer.FindFreeRect({40, 60}), 1); // exact fit
   // Fits neither: the first entry is only 40 high, the second only 40 wide.
   EXPECT_EQ(packer.FindFreeRect({50, 50}), -1);
}

TEST(RectPacker, RandomImagesNeverOverlap)
{
   std::mt19937 rng(144);
   std::uniform_int_distribution<int> side(1, 40);
   RectanglePacker packer(Size{256, 256});
   std::vector<Rect> placed;
   std::int64_t used = 0;
   for (int i = 0; i < 500; ++i) {
      const Size s{side(rng), side(rng)};
      const Rect r = packer.Insert(s);
      if (r.IsNull()) {
         // 500 images average about 420 pixels each, far more than the 65536 available, so
         // refusals are expected; a later, smaller image may still fit.
         continue;
      }
      EXPECT_EQ(r.GetWidth(), s.width);
      EXPECT_EQ(r.GetHeight(), s.height);
      EXPECT_TRUE((Rect{0, 0, 255, 255}).IsInside(r));
      for (const Rect& other : placed) {
         ASSERT_FALSE(other.Intersects(r));
      }
      for (const Rect& f : packer.GetFreeList()) {
         ASSERT_FALSE(f.Intersects(r));
      }
      placed.push_back(r);
      used += r.GetWidth() * r.GetHeight();
   }
   // Only a lower bound, since the numbers uniform_int_distribution draws from a given seed differ
   // between standard libraries.
   EXPECT_GT(placed.size(), 50u);
   EXPECT_NEAR(packer.GetOccupancy(), static_cast<double>(used) / (256.0 * 256.0), 1e-6);
}
