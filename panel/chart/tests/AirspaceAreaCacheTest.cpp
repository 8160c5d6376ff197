// Zone fills: cut once by ear clipping, then reused by id.

#include "panel/chart/layers/AirspaceAreaCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using panel::chart::layers::AirspaceAreaCache;

// Longitude and latitude in radians, counter-clockwise with north up; the tests reverse it to get
// the other turn.
const std::vector<map::Coordinate2D> CacheSquare = {{0.25f, 0.80f}, {0.26f, 0.80f}, {0.26f, 0.81f}, {0.25f, 0.81f}};

} // namespace

TEST(AirspaceAreaCache, RingsOfEitherTurnAreCutIntoTrianglesOfTheirPoints)
{
   std::vector<map::Coordinate2D> clockwise(CacheSquare.rbegin(), CacheSquare.rend());
   // An L of six points: four triangles.
   const std::vector<map::Coordinate2D> ell = {{0, 0},         {0.02f, 0},     {0.02f, 0.01f},
                                               {0.01f, 0.01f}, {0.01f, 0.02f}, {0, 0.02f}};
   for (const auto& ring : {CacheSquare, clockwise, ell}) {
      const AirspaceAreaCache::Item item = AirspaceAreaCache::Build(ring, 0.0f, 0x80FF0000u);
      ASSERT_EQ(item.positions.size(), ring.size());
      // A simple ring of n points is cut into n - 2 triangles of three indices: 6 for the square,
      // 12 for the L.
      EXPECT_EQ(item.indices.size(), (ring.size() - 2) * 3);
      EXPECT_EQ(item.color, 0x80FF0000u);
      for (const unsigned int i : item.indices) {
         EXPECT_LT(i, ring.size());
      }
      // Height 0 puts the points on the unit sphere.
      for (const QVector3D& p : item.positions) {
         EXPECT_NEAR(p.length(), 1.0f, 1e-5f);
      }
   }
   // The numbers are those of the ring as given, also when it was turned.
   const auto item = AirspaceAreaCache::Build(clockwise, 0.1f, 0);
   // The height is added to the unit radius, hence 1.1. The longitude below comes from the ratio
   // of y to x, so the longer vector doesn't affect it.
   EXPECT_NEAR(item.positions[0].length(), 1.1f, 1e-5f);
   const float lon = std::atan2(item.positions[0].y(), item.positions[0].x());
   EXPECT_NEAR(lon, clockwise[0].longitude, 1e-5f);
}

// The points are still returned when there is nothing to fill, so a user of an item has to go by
// its indices and not by its positions.
TEST(AirspaceAreaCache, ARingThatCannotBeCutGivesNoTriangles)
{
   const std::vector<map::Coordinate2D> two = {{0, 0}, {0.01f, 0}};
   const auto item = AirspaceAreaCache::Build(two, 0, 0);
   EXPECT_EQ(item.positions.size(), 2u);
   EXPECT_TRUE(item.indices.empty());
   EXPECT_TRUE(AirspaceAreaCache::Build({}, 0, 0).positions.empty());
}

// The id alone is the key. The second ring has three points, so four positions prove that neither
// it nor its colour was taken; comparing the pointers shows that the very same item came back.
TEST(AirspaceAreaCache, AZoneKeepsItsFirstColourAndShape)
{
   AirspaceAreaCache cache;
   const auto first = cache.Get(7, CacheSquare, 0, 0x11111111u);
   const std::vector<map::Coordinate2D> other = {{0.3f, 0.7f}, {0.4f, 0.7f}, {0.35f, 0.75f}};
   const auto second = cache.Get(7, other, 0, 0x22222222u);
   EXPECT_EQ(second, first);
   EXPECT_EQ(second->color, 0x11111111u);
   EXPECT_EQ(second->positions.size(), 4u);
   EXPECT_EQ(cache.GetCount(), 1u);
   // An entry another thread put in first stays.
   const auto kept = cache.Insert(7, std::make_shared<const AirspaceAreaCache::Item>());
   // Insert returns the entry that is in the cache, which may differ from the one passed in; a
   // caller should go on with the returned one.
   EXPECT_EQ(kept, first);
}

TEST(AirspaceAreaCache, PastThreeQuartersLoadTheCacheStartsAgain)
{
   AirspaceAreaCache cache;
   const std::size_t buckets = cache.GetBucketCount();
   ASSERT_GE(buckets, AirspaceAreaCache::BucketHint);
   const auto item = std::make_shared<const AirspaceAreaCache::Item>();
   const std::size_t limit = static_cast<std::size_t>(static_cast<float>(buckets) * AirspaceAreaCache::MaxLoadFactor);
   // The load is checked before an entry goes in, so the loop can run up to and including the
   // limit. With 100 buckets the limit is 75: the 76th entry still finds 75 / 100, and the next
   // one finds 76 / 100 and empties the cache first.
   for (unsigned int id = 0; id <= limit; ++id) {
      cache.Insert(id, item);
   }
   EXPECT_EQ(cache.GetCount(), limit + 1);
   cache.Insert(100000, item); // count / buckets is past 0.75 now
   EXPECT_EQ(cache.GetCount(), 1u);
   EXPECT_NE(cache.Find(100000), nullptr);
   EXPECT_EQ(cache.Find(0), nullptr);
}

// Every thread asks for the same ids with a colour of its own, so a fill built twice would show up
// as a different pointer.
TEST(AirspaceAreaCache, RenderersOnSeveralThreadsShareOneFill)
{
   AirspaceAreaCache cache;
   std::vector<AirspaceAreaCache::ItemPtr> got(4);
   std::vector<std::thread> threads;
   for (std::size_t k = 0; k < got.size(); ++k) {
      // The vector has its full size beforehand and each thread writes only its own element, so
      // the results need no lock; k is captured by value because the loop goes on changing it.
      threads.emplace_back([&cache, &got, k] {
         for (unsigned int id = 0; id < 200; ++id) {
            auto item = cache.Get(id, CacheSquare, 0, static_cast<unsigned int>(k));
            if (id == 42) {
               got[k] = item;
            }
         }
      });
   }
   for (auto& t : threads) {
      t.join();
   }
   for (const auto& item : got) {
      EXPECT_EQ(item, got[0]);
   }
   // 800 calls leave one entry per id. This also relies on 200 entries staying below the load
   // limit, past which the cache would have started again.
   EXPECT_EQ(cache.GetCount(), 200u);
}
