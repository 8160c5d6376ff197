#include "foundation/io/HalfFloat.h"
#include "logger/logbook/Log2TableExtraction.h"
#include "logger/tests/support/LogbookRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using logger2::base::RecordId;
using loggertest::At;
using loggertest::RingRig;

constexpr std::uint16_t AccZKey = 302;

std::vector<std::uint8_t> AccZRecord(float value)
{
   logger2::data::FlightContent content;
   content.Set(logger2::base::FlightId::AccZ, numeric::HalfFloat::FloatToHalf(value));
   return logger2::memio::Flight::ToBytes(content);
}

// A ring of 40,960 pages with a short flight at pages 900-950, power-on
// pages at 990 and 995, the entry's take-off at 1000 and landing at 1100,
// and the newest page at 1200. Every page logs Acc z and one message;
// page i has the total log time i seconds.
struct SpanRing : RingRig
{
   SpanRing() : RingRig(40960)
   {
      for (std::uint32_t i = 0; i <= 1200; ++i) {
         std::uint32_t bits = 0;
         if (i == 900 || i == 1000) {
            bits = 0x12;
         } else if (i == 950 || i == 1100) {
            bits = 0x04;
         } else if (i == 990 || i == 995) {
            bits = 0x100;
         }
         std::vector<std::pair<RecordId, std::vector<std::uint8_t>>> records;
         if (i == 1012) {
            records.emplace_back(RecordId::Delay, logger2::memio::Delay::ToBytes(500));
         }
         records.emplace_back(RecordId::Flight, AccZRecord(static_cast<float>(i % 64)));
         records.emplace_back(RecordId::Message,
                              logger2::memio::Message::ToBytes({static_cast<std::uint16_t>(i), 1, "m"}));
         Append(bits, At(2024, 7, 5, 8, 0, i), std::uint64_t{i} * 1000, records);
      }
   }
};

TEST(TableExtraction, NumbersFromTheEntryMessagesFromItsSpan)
{
   SpanRing rig;
   const logger2::EventList list = rig.logger.MakeEvents(5000, {});
   const logger2::Logbook book(list.events, false);
   ASSERT_EQ(book.GetEntries().size(), 2u);
   const logger2::LogbookEntry& entry = book.GetEntries()[1];
   ASSERT_EQ(entry.GetExtractRange(), (logger2::ExtractRange{990, 211, 10, 111}));

   std::vector<int> progress;
   const logger2::base::TimeSeriesTable table = logger2::ExtractTable(rig.logger, entry, list.position,
                                                                      [&progress](int p) { progress.push_back(p); });
   ASSERT_TRUE(table.Contains(AccZKey));
   const auto& points = table.GetTimeSeries(AccZKey).GetPoints();
   ASSERT_EQ(points.size(), 101u);
   EXPECT_EQ(points.front().time, 0.0f);
   EXPECT_FLOAT_EQ(points.back().time, 100.0f);
   EXPECT_EQ(points[12].time, 12.500001f); // 12,500 ms after the start
   EXPECT_EQ(points[1].time, 1.0f);
   EXPECT_EQ(table.GetDataPointCount(), 101u);
   ASSERT_EQ(table.GetMessages().size(), 211u);
   EXPECT_EQ(table.GetMessages().front().time, -10.0f);
   EXPECT_EQ(table.GetSkippedPages(), 0u);
   ASSERT_FALSE(progress.empty());
   EXPECT_EQ(progress.front(), 3);
   EXPECT_EQ(progress.back(), 99);
}

// A damaged page would add whatever its bytes decode to: it is left out,
// counted and reported.
TEST(TableExtraction, DamagedPagesAreSkipped)
{
   SpanRing rig;
   rig.pages->pages[1050].GetBytes()[40] ^= 0x55;
   const logger2::Logbook book(rig.logger.MakeEvents(5000, {}).events, false);
   const logger2::base::TimeSeriesTable table = logger2::ExtractTable(rig.logger, book.GetEntries()[1], 0, {});
   EXPECT_EQ(table.GetTimeSeries(AccZKey).GetSize(), 100u);
   EXPECT_EQ(table.GetMessages().size(), 210u);
   EXPECT_EQ(table.GetSkippedPages(), 1u);

   // A read failure ends the table where it happened.
   rig.pages->failReads.insert(1039);
   const logger2::base::TimeSeriesTable cut = logger2::ExtractTable(rig.logger, book.GetEntries()[1], 0, {});
   EXPECT_EQ(cut.GetTimeSeries(AccZKey).GetSize(), 39u);
   EXPECT_EQ(cut.GetMessages().size(), 49u);
}

// Numbers come from the pages of the window that lie in the span, messages
// from the whole span, also when the window reaches past the span's end.
TEST(TableExtraction, AWindowPastItsSpanGivesWhatTheSpanHolds)
{
   SpanRing rig;
   const logger2::EventList list = rig.logger.MakeEvents(5000, {});
   const auto at = [&list](std::uint32_t position) {
      return *std::find_if(list.events.begin(), list.events.end(),
                           [position](const logger2::base::Event& e) { return e.GetPosition() == position; });
   };
   logger2::LogbookEntry entry = logger2::Logbook(list.events, false).GetEntries()[1];
   entry.SetPowerOn({at(900), at(1000)});
   ASSERT_EQ(entry.GetExtractRange(), (logger2::ExtractRange{900, 101, 100, 201}));
   const logger2::base::TimeSeriesTable table = logger2::ExtractTable(rig.logger, entry, list.position, {});
   ASSERT_TRUE(table.Contains(AccZKey));
   EXPECT_EQ(table.GetTimeSeries(AccZKey).GetSize(), 1u);
   EXPECT_EQ(table.GetMessages().size(), 101u);
}

TEST(TableExtraction, TableRangesAndKeys)
{
   logger2::base::TimeSeriesTable table;
   table.InsertFloat(5.0f, 315, 1.0f);
   table.InsertFloat(120.0f, 315, 2.0f);
   table.InsertFloat(0.0f, 2374, 3.0f);
   table.InsertFloat(100.0f, 2374, 4.0f);
   EXPECT_EQ(table.GetTimeRange({315, 2374}), (common::Range<float>{0.0f, 120.0f}));
   EXPECT_EQ(table.GetTimeRange({2374, 315}), (common::Range<float>{0.0f, 120.0f}));
   EXPECT_EQ(table.GetKeys().size(), 2u);
   EXPECT_EQ(table.GetDataPointCount(), 4u);
}

} // namespace
