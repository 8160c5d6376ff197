/*
 * Checks the bookkeeping behind the radar picture: how GBRProducts gives blocks slots in the bins
 * atlas, takes them back when blocks age out or turn empty, and fills gaps in a row with missing
 * blocks. Update feeds in blocks with the current minute; GetRenderData hands out blocks, bins and
 * a minute. The atlas has 6324 slots, of which slot 0 is kept for the grey cell, so a fresh one
 * has 6323 free. Block numbers are row times 450 plus column.
 */
#include "weather/gdl90/GBRProducts.h"

#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vazu::gdl90::DayMinute;
using vazu::gdl90::FISBBlockEmpty;
using vazu::gdl90::FISBBlockRefIndicator;
using vazu::gdl90::FISBBlockRLE;
using vazu::gdl90::GBRBinsAtlas;
using vazu::gdl90::GBRBlock;
using vazu::gdl90::GBRProducts;
using vazu::gdl90::Regional;

FISBBlockRLE Rle(std::uint32_t block, short minute, std::uint8_t intensity = 5)
{
   FISBBlockRLE r{FISBBlockRefIndicator(block, false, 0, true), {}, DayMinute(minute)};
   r.bins.SetIntensity(0, intensity);
   return r;
}

struct Render
{
   std::vector<GBRBlock> blocks;
   std::vector<std::pair<std::uint16_t, vazu::gdl90::FISBBin>> bins;
   DayMinute minute;
   bool any = false;
};

// Not a plain look: GetRenderData resets IsModified, so a test of the modified state must check it
// before calling this. It does not wait for the two quiet seconds either.
Render Read(GBRProducts& products)
{
   Render r;
   r.any = products.GetRenderData(Regional, r.blocks, r.bins, r.minute);
   return r;
}

TEST(NexradAtlasTest, SlotsCellsAndColours)
{
   GBRBinsAtlas::FreeBins free;
   EXPECT_EQ(free.Request(), 1);
   EXPECT_EQ(free.Request(), 2);
   EXPECT_EQ(free.Request(), 3);
   free.Release(2);
   EXPECT_TRUE(free.IsPosFree(2));
   EXPECT_EQ(free.Request(), 2);
   // Slot 0 stays taken even when released, as missing blocks point to it.
   free.Release(0);
   EXPECT_FALSE(free.IsPosFree(0));

   // A row holds 31 cells, so slot 32 is 32 % 31 = 1 across and 32 / 31 = 1 down. A cell is 32 by
   // 4 texels for 128 bins, plus a gap of one, giving x0 = 33 and y0 = 5; x1 and y1 are inclusive.
   const auto r = GBRBinsAtlas::GetAbsRect(32); // column 1, row 1
   EXPECT_EQ(r.x0, 33);
   EXPECT_EQ(r.y0, 5);
   EXPECT_EQ(r.x1, 64);
   EXPECT_EQ(r.y1, 8);
   const auto last = GBRBinsAtlas::GetAbsRect(GBRBinsAtlas::SlotCount - 1);
   EXPECT_LT(last.x1, 1024);
   EXPECT_LT(last.y1, 1024);

   vazu::gdl90::FISBBin bins;
   for (unsigned i = 0; i < 8; ++i) {
      bins.SetIntensity(i, static_cast<std::uint8_t>(i));
   }
   std::array<std::uint32_t, 128> regional{};
   std::array<std::uint32_t, 128> conus{};
   GBRBinsAtlas::Expand(Regional, bins, regional);
   GBRBinsAtlas::Expand(vazu::gdl90::CONUS, bins, conus);
   // Alpha is the top byte and red the lowest, so 0xFF0000FF is opaque red.
   const std::array<std::uint32_t, 8> expected{0x00FFFFFF, 0x00FFFFFF, 0xFF00AD09, 0xFF00BFFF,
                                               0xFF0000FF, 0xFF0000FF, 0xFFAC01B8, 0xFFAC01B8};
   const std::array<std::uint32_t, 8> expectedConus{0xC0D6D6D6, 0x00FFFFFF, 0xFF00AD09, 0xFF00BFFF,
                                                    0xFF0000FF, 0xFF0000FF, 0xFFAC01B8, 0xFFAC01B8};
   EXPECT_TRUE(std::equal(expected.begin(), expected.end(), regional.begin()));
   EXPECT_TRUE(std::equal(expectedConus.begin(), expectedConus.end(), conus.begin()));
   EXPECT_EQ(regional[127], 0x00FFFFFFu);
   EXPECT_EQ(conus[127], 0xC0D6D6D6u);
}

TEST(NexradProductsTest, SlotsAreKeptReusedAndFreed)
{
   common::FakeMonotonicClock clock;
   GBRProducts products;
   const std::uint32_t cell = 10 * 450 + 5;
   products.Update(Regional, {}, {Rle(cell, 100, 4)}, DayMinute(100));
   products.Update(Regional, {}, {Rle(cell, 101, 6)}, DayMinute(101));
   Render r = Read(products);
   ASSERT_EQ(r.bins.size(), 1u);
   EXPECT_EQ(r.bins[0].first, 1); // the same slot, overwritten
   EXPECT_EQ(r.bins[0].second.GetIntensity(0), 6);
   EXPECT_EQ(products.GetFreeSlots(), 6322u);

   // An empty block over it gives its slot back.
   products.Update(Regional, {FISBBlockEmpty(FISBBlockRefIndicator(cell, false, 0, false), DayMinute(102), 0)}, {},
                   DayMinute(102));
   EXPECT_EQ(products.GetFreeSlots(), 6323u);
   EXPECT_EQ(products.GetBoundingString(Regional), "010 e\n");
}

TEST(NexradProductsTest, BlocksOlderThanTenMinutesGoRoundMidnight)
{
   common::FakeMonotonicClock clock;
   GBRProducts products;
   products.Update(Regional, {}, {Rle(450 + 1, 1435), Rle(450 + 2, 1434)}, DayMinute(1436));
   EXPECT_EQ(products.GetFreeSlots(), 6321u);
   // At minute 5 the block from 1435 is 1440 - 1435 + 5 = 10 minutes old and stays; the one from
   // 1434 is 11 and goes. The new block takes a slot, so the free count is 6321 again.
   products.Update(Regional, {}, {Rle(450 + 3, 5)}, DayMinute(5));
   const Render r = Read(products);
   ASSERT_TRUE(r.any);
   std::vector<std::uint32_t> numbers;
   for (const GBRBlock& b : r.blocks) {
      // Column 2 lies between the two kept blocks and comes back as missing with slot 0, so it
      // must not be counted.
      if (b.slot != 0) {
         numbers.push_back(b.reference.GetBlockNumber());
      }
   }
   std::sort(numbers.begin(), numbers.end());
   EXPECT_EQ(numbers, (std::vector<std::uint32_t>{451, 453}));
   EXPECT_EQ(r.minute.Get(), 1435);
   EXPECT_EQ(products.GetFreeSlots(), 6321u);
}

TEST(NexradProductsTest, MissingBlocksFillTheSpanAcrossColumnZero)
{
   common::FakeMonotonicClock clock;
   GBRProducts products;
   FISBBlockEmpty empty(FISBBlockRefIndicator(10 * 450 + 7, false, 0, false), DayMinute(50), 0);
   products.Update(Regional, {empty}, {Rle(10 * 450 + 5, 50)}, DayMinute(50));
   Render r = Read(products);
   // The empty block stretches the span to column 7 but is not listed itself.
   ASSERT_EQ(r.blocks.size(), 2u);
   EXPECT_EQ(r.blocks[0].reference.GetBlockNumber(), 10u * 450 + 5);
   EXPECT_EQ(r.blocks[1].reference.GetBlockNumber(), 10u * 450 + 6);
   EXPECT_EQ(r.blocks[1].slot, 0);

   GBRProducts wrap;
   // The span takes the short way round; from 2 up to 448 it would be 447 blocks.
   wrap.Update(Regional, {}, {Rle(448, 50), Rle(2, 50)}, DayMinute(50));
   r = Read(wrap);
   EXPECT_EQ(r.blocks.size(), 5u); // 448, 2 and the missing 449, 0, 1
   EXPECT_EQ(wrap.GetBoundingRect(Regional).minColumn, 2);
}

TEST(NexradProductsTest, ReportedOnlyAfterTwoQuietSeconds)
{
   common::FakeMonotonicClock clock;
   GBRProducts products;
   EXPECT_FALSE(products.IsModified());
   // Five seconds pass in all, yet the update each second restarts the wait, so nothing is
   // reported until two seconds after the last one.
   for (int i = 0; i < 5; ++i) {
      products.Update(Regional, {}, {Rle(450 + static_cast<std::uint32_t>(i), 10)}, DayMinute(10));
      clock.Advance(1000);
      EXPECT_FALSE(products.IsModified()) << i;
   }
   clock.Advance(1000);
   EXPECT_TRUE(products.IsModified());
   EXPECT_EQ(products.GetModifiedProducts(), std::vector<vazu::gdl90::GBRType>{Regional});
   Read(products);
   EXPECT_FALSE(products.IsModified());
}

TEST(NexradProductsTest, AFullAtlasDropsTheBlockInsteadOfHandingOutTheGreyCell)
{
   common::FakeMonotonicClock clock;
   GBRProducts products;
   std::vector<FISBBlockRLE> many;
   // One block more than there are slots to give: 6324 blocks for 6323 slots.
   for (std::uint32_t i = 0; i < GBRBinsAtlas::SlotCount; ++i) {
      many.push_back(Rle(450 * (i / 450) + i % 450, 10));
   }
   products.Update(Regional, {}, many, DayMinute(10));
   EXPECT_EQ(products.GetFreeSlots(), 0u);
   EXPECT_EQ(products.GetDroppedForFullAtlas(), 1u);
   std::vector<GBRBlock> blocks;
   std::vector<std::pair<std::uint16_t, vazu::gdl90::FISBBin>> bins;
   DayMinute minute;
   products.GetRenderData(Regional, blocks, bins, minute);
   EXPECT_EQ(bins.size(), GBRBinsAtlas::SlotCount - 1u);
   EXPECT_TRUE(std::none_of(bins.begin(), bins.end(), [](const auto& b) { return b.first == 0; }));
}

} // namespace
