/*
 * Checks how sampled series are brought onto a grid of whole seconds and what the flight
 * statistics make of them. Loop and RunTimeGrid walk a TimeSeriesTable second by second and give
 * each key a value or mark it invalid, by rules that depend on the kind of the key.
 * CollectStatistics takes a logbook entry and a table and fills in maxima, distance and averages.
 * The tests use short tables whose results can be worked out by hand.
 */
#include "logger/export/Log2ExportLoop.h"
#include "logger/export/Log2Statistics.h"
#include "logger/tests/support/LogbookRig.h"

#include <gtest/gtest.h>

namespace {

using logger2::exprt::BoolVal;
using logger2::exprt::Loop;

// Counts the callbacks of RunTimeGrid over a table that starts and ends exactly at the range. The
// values don't matter, only the two times.
std::size_t PassesOver(const common::Range<float>& range)
{
   logger2::base::TimeSeriesTable table;
   table.InsertFloat(range.minimum, 302, 1.0f);
   table.InsertFloat(range.maximum, 302, 1.0f);
   std::size_t passes = 0;
   logger2::exprt::RunTimeGrid(table, {302}, [&passes](const std::vector<BoolVal>&, const Loop&) { ++passes; });
   return passes;
}

TEST(ExportLoop, ValuesByKindAtForwardTimes)
{
   logger2::base::TimeSeriesTable table;
   for (const std::uint16_t key : {std::uint16_t{302}, std::uint16_t{556}}) { // physical, status word
      table.InsertFloat(10.0f, key, 100.0f);
      table.InsertFloat(20.0f, key, 200.0f);
   }
   // The clock passes midnight between these two points: 86390 is ten seconds before the day's
   // 86400.
   table.InsertFloat(100.0f, 1503, 86390.0f); // "UTC Time", seconds of day
   table.InsertFloat(200.0f, 1503, 0.0f);
   // Reads one key at several times through a single cursor. The cursor moves forward only, so the
   // times must ascend. It points straight into the table's storage, so the table must not change
   // meanwhile.
   const auto at = [&table](std::uint16_t key, std::vector<float> times) {
      // Needed only for the details of the key, which decide how its values are read; its own grid
      // isn't run.
      Loop loop(table, {key}, {0.0f, 0.0f}, 1.0f);
      Loop::IKR cursor{};
      const auto& points = table.GetTimeSeries(key).GetPoints();
      cursor.first = cursor.current = points.data();
      cursor.end = points.data() + points.size();
      std::vector<BoolVal> out;
      for (const float t : times) {
         out.push_back(cursor.GetValueAtForwardTime(t, *loop.GetDetails()[0]));
      }
      return out;
   };
   // At 10 s the first point has nothing before it and gives no value. 15 s is halfway from 100 to
   // 200, 20 s hits the last point, and 21 s lies past the series.
   const std::vector<BoolVal> physical = at(302, {10.0f, 15.0f, 20.0f, 21.0f});
   EXPECT_FALSE(physical[0].valid);
   EXPECT_FLOAT_EQ(physical[1].value, 150.0f);
   EXPECT_FLOAT_EQ(physical[2].value, 200.0f);
   EXPECT_FALSE(physical[3].valid);
   // Bits can't be interpolated, so a status word keeps the value of the earlier point. At exactly
   // 20 s that is still 100, where the physical value is already 200.
   const std::vector<BoolVal> word = at(556, {15.0f, 20.0f});
   EXPECT_FLOAT_EQ(word[0].value, 100.0f);
   EXPECT_FLOAT_EQ(word[1].value, 100.0f);
   // A clock time is counted on from the earlier point and not interpolated: 86390 + 5 = 86395,
   // and 86390 + 15 = 86405 wraps to 5.
   const std::vector<BoolVal> time = at(1503, {105.0f, 115.0f});
   EXPECT_FLOAT_EQ(time[0].value, 86395.0f);
   EXPECT_NEAR(time[1].value, 5.0f, 0.01f);
}

TEST(ExportLoop, WholeSecondGrid)
{
   // Seconds 11 to 20, both included, make ten passes.
   EXPECT_EQ(PassesOver({10.4f, 20.9f}), 10u);
   EXPECT_EQ(logger2::exprt::WholeSeconds({10.4f, 20.9f}), (common::Range<float>{11.0f, 20.0f}));
   // A start a hair above a whole second counts as that second; plain rounding up would give 11
   // and lose a row.
   EXPECT_EQ(logger2::exprt::WholeSeconds({10.000001f, 12.0f}).minimum, 10.0f);
   // The start rounds up and the end rounds down below zero too. Cutting off the decimals would
   // turn -1.5 into -1, outside the range.
   EXPECT_EQ(logger2::exprt::WholeSeconds({-3.5f, -1.5f}), (common::Range<float>{-3.0f, -2.0f}));
   // The first pass runs even when the range holds no whole second.
   EXPECT_EQ(PassesOver({10.2f, 10.8f}), 1u);
}

TEST(ExportLoop, KeyOrderAndIdRows)
{
   // Keys sort by the id in the low 11 bits first and by the bits above it second. As a plain
   // number 1500 | 1 << 11 is 3548, yet it has to come before 1501, so that the cylinders of one
   // id stay together.
   EXPECT_TRUE(can::KeyLess(1500, 1500 | 1 << 11));
   EXPECT_TRUE(can::KeyLess(1500 | 1 << 11, 1501));
   EXPECT_FALSE(can::KeyLess(1501, 1500 | 1 << 11));
   const auto& ids = can::detail::GetIdDetails();
   EXPECT_EQ(common::FindIndexBisection(ids, can::Id(306)), -1); // between 305 and 311
   // Strictly above 0, because row 0 is the fallback for unknown ids and no real id may sit there.
   EXPECT_GT(common::FindIndexBisection(ids, can::Id::AccZ), 0);
   // An id the table lacks takes row 0, a plain number.
   logger2::base::TimeSeriesTable table;
   table.InsertFloat(0.0f, 306, 1.0f);
   table.InsertFloat(2.0f, 306, 3.0f);
   // The grid is second 1 alone, halfway between the points at 0 s and 2 s, so 1.0 and 3.0 give
   // 2.0.
   Loop loop(table, {306}, {1.0f, 1.0f}, 1.0f);
   EXPECT_EQ(loop.GetDetails()[0], ids.GetFirst());
   EXPECT_FLOAT_EQ(loop.DoOnePass()[0].value, 2.0f);
}

TEST(Statistics, DistanceMaximaAndAverages)
{
   using loggertest::At;
   using loggertest::MakeEvent;
   const logger2::Logbook book({MakeEvent(1, 0x21, At(2024, 7, 5, 10, 0)), MakeEvent(2, 0x12, At(2024, 7, 5, 10, 0)),
                                MakeEvent(3, 0x04, At(2024, 7, 5, 10, 10)), MakeEvent(4, 0x08, At(2024, 7, 5, 10, 20))},
                               false);
   // A reference into the book, which therefore has to outlive it.
   const logger2::LogbookEntry& entry = book.GetEntries().at(0);
   logger2::base::TimeSeriesTable table;
   // 0-10 s taxi at 5 m/s, then 20 m/s flying east along the equator.
   for (int t = 0; t <= 100; ++t) {
      const float ias = t <= 10 ? 5.0f : 20.0f;
      // One step of 0.001 rad is about 6371 m on the equator, far more than the airspeed would
      // cover in a second. The distance below can thus come only from the positions; the speed
      // merely decides where it starts.
      table.InsertFloat(static_cast<float>(t), 1037, 0.001f * static_cast<float>(t)); // longitude
      table.InsertFloat(static_cast<float>(t), 1036, 0.0f);                           // latitude
      table.InsertFloat(static_cast<float>(t), 1039, ias);
      table.InsertFloat(static_cast<float>(t), 315, ias);
      table.InsertFloat(static_cast<float>(t), 320, t < 5 ? 0.0f : 300.0f + static_cast<float>(t));
      table.InsertFloat(static_cast<float>(t), 302, t == 50 ? 14.0f : 9.81f);
      // Only the cylinder with index 2 has data, and it must still reach maxCHT: 100 + 100 = 200
      // at the last second.
      table.InsertFloat(static_cast<float>(t), 1500 | 2 << 11, 100.0f + static_cast<float>(t));
   }
   logger2::exprt::CollectStatistics stats(entry, table);
   ASSERT_TRUE(stats.Process());
   EXPECT_FLOAT_EQ(stats.maxIAS, 20.0f);
   EXPECT_FLOAT_EQ(stats.minAltitude, 305.0f); // zeros are skipped
   EXPECT_FLOAT_EQ(stats.maxAltitude, 400.0f);
   EXPECT_FLOAT_EQ(stats.maxAccZ, 14.0f);
   EXPECT_FLOAT_EQ(stats.maxCHT, 200.0f);
   // The table has no series for key 500, so the maximum keeps its zero.
   EXPECT_FLOAT_EQ(stats.maxRPM, 0.0f);
   // From 11 s (the first point above 8 m/s) to 100 s: 0.089 rad of longitude.
   EXPECT_NEAR(stats.distance, 0.089 * 6371000.0, 50.0);
   // Divides by the 600 s between take-off and landing events, not by the 100 s the table covers.
   EXPECT_NEAR(stats.GetAvgGS(), stats.distance / 600.0, 0.01);
   EXPECT_EQ(stats.GetAvgFuelFlow(), 0.0f);

   // Without Acc z there are no statistics.
   logger2::base::TimeSeriesTable lacking;
   lacking.InsertFloat(0.0f, 1037, 0.0f);
   logger2::exprt::CollectStatistics none(entry, lacking);
   EXPECT_FALSE(none.Process());
   // A failed Process leaves the distance at zero.
   EXPECT_EQ(none.distance, 0.0);
}

TEST(Statistics, KeyTablesWholeAndEachEngineValueToItsMaximum)
{
   struct Row
   {
      unsigned slot;
      unsigned id;
   };
   // The expected ids are written out as numbers, so a changed constant or a changed row order in
   // the key tables shows here.
   const std::vector<Row> flight{{0, 1037}, {1, 1036}, {2, 1039}, {3, 315}, {4, 320}, {5, 302}};
   const std::vector<Row> engine{{0, 500}, {1, 700}, {2, 536}, {3, 548}, {4, 1764}};
   // The sizes are asserted first, because the loops index the tables by the length of these
   // lists.
   ASSERT_EQ(logger2::exprt::g_aStatFIK.size(), flight.size());
   ASSERT_EQ(logger2::exprt::g_aStatEIK.size(), engine.size());
   for (std::size_t i = 0; i < flight.size(); ++i) {
      EXPECT_EQ(logger2::exprt::g_aStatFIK[i].slot, flight[i].slot) << "flight row " << i;
      EXPECT_EQ(static_cast<unsigned>(logger2::exprt::g_aStatFIK[i].id), flight[i].id) << "flight row " << i;
   }
   for (std::size_t i = 0; i < engine.size(); ++i) {
      EXPECT_EQ(logger2::exprt::g_aStatEIK[i].slot, engine[i].slot) << "engine row " << i;
      EXPECT_EQ(static_cast<unsigned>(logger2::exprt::g_aStatEIK[i].id), engine[i].id) << "engine row " << i;
   }

   using loggertest::At;
   using loggertest::MakeEvent;
   const logger2::Logbook book({MakeEvent(1, 0x21, At(2024, 7, 5, 10, 0)), MakeEvent(2, 0x12, At(2024, 7, 5, 10, 0)),
                                MakeEvent(3, 0x04, At(2024, 7, 5, 10, 10)), MakeEvent(4, 0x08, At(2024, 7, 5, 10, 20))},
                               false);
   logger2::base::TimeSeriesTable table;
   for (int t = 0; t <= 10; ++t) {
      const auto time = static_cast<float>(t);
      for (const Row& r : flight) {
         // The flight series are constant filler: the engine maxima need a table with which
         // Process succeeds.
         table.InsertFloat(time, static_cast<std::uint16_t>(r.id), 1.0f);
      }
      // Each engine value with a maximum of its own, reached at 5 s.
      const float peak = t == 5 ? 2.0f : 1.0f;
      // Each key has a different base value, so two maxima filled from each other's series can't
      // pass. At 5 s every value doubles, 2500 to 5000 for the first.
      table.InsertFloat(time, 500, 2500.0f * peak);
      table.InsertFloat(time, 700, 400.0f * peak);
      table.InsertFloat(time, 536, 90.0f * peak);
      table.InsertFloat(time, 548, 80.0f * peak);
      table.InsertFloat(time, 1764, 30.0f * peak);
   }
   logger2::exprt::CollectStatistics stats(book.GetEntries().at(0), table);
   ASSERT_TRUE(stats.Process());
   EXPECT_FLOAT_EQ(stats.maxRPM, 5000.0f);
   EXPECT_FLOAT_EQ(stats.maxRotorRPM, 800.0f);
   EXPECT_FLOAT_EQ(stats.maxOilTemperature, 180.0f);
   EXPECT_FLOAT_EQ(stats.maxCoolantTemperature, 160.0f);
   EXPECT_FLOAT_EQ(stats.maxFuelUsed, 60.0f);
}

} // namespace
