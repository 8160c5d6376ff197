/*
 * Checks how a Logbook pairs raw events into flights and engine runs, groups these into entries,
 * and derives power-on spans, dates and file names from them. Each test builds a short event list
 * whose positions serve as labels, so a result can be read as pairs of page numbers. The flag
 * passed to the Logbook decides whether it keeps all entries or only those with a flight that is
 * long enough.
 */
#include "logger/logbook/Log2Logbook.h"
#include "logger/tests/support/LogbookRig.h"

#include <gtest/gtest.h>

namespace {

using logger2::EventPair;
using logger2::FileName;
using logger2::Logbook;
using logger2::LogbookEntry;
using logger2::base::Event;
using loggertest::At;
using loggertest::MakeEvent;

// Includes 0x10, the bit of an event logged while flying, which a landing lacks.
constexpr std::uint32_t TakeoffBits = 0x12;
constexpr std::uint32_t LandingBits = 0x04;
// The power-on bit 0x100 together with the flying bit 0x10: the device came up in the air.
constexpr std::uint32_t FlyingPowerOn = 0x110;

// Flattens the flights of all entries into pairs of start and end position, in entry order, so
// that a test can compare the pairing in one step.
std::vector<std::pair<std::uint32_t, std::uint32_t>> FlightPages(const Logbook& logbook)
{
   std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
   for (const LogbookEntry& e : logbook.GetEntries()) {
      for (const EventPair& f : e.GetFlights()) {
         out.emplace_back(f.first.GetPosition(), f.second.GetPosition());
      }
   }
   return out;
}

// Take-off 10:00:00, power-on in flight 10:31:00, a second take-off, and
// the landing at 11:00:00.
std::vector<Event> RestartEvents(int secondTakeoffSecs, bool dated)
{
   // Undated events get an empty DateTime but keep their log time in milliseconds, so the two
   // variants differ in nothing but the date.
   const auto when = [dated](int minute, int second) {
      return dated ? At(2024, 7, 5, 10, minute, second) : common::DateTime{};
   };
   const int s = secondTakeoffSecs;
   // Power-on at 31 min is 1860 s, or 1860000 ms, and the second take-off follows s seconds later.
   // For s = 120 that is 10:33:00. The landing is passed as minute 60 and stands for 11:00:00.
   return {MakeEvent(10, TakeoffBits, when(0, 0), 0), MakeEvent(20, FlyingPowerOn, when(31, 0), 1860000),
           MakeEvent(21, TakeoffBits, when(31 + s / 60, s % 60), static_cast<std::uint64_t>(1860 + s) * 1000),
           MakeEvent(30, LandingBits, when(60, 0), 3600000)};
}

TEST(Logbook, RestartInTheAirMergesWithinTheLimit)
{
   // 30 s after power-on, the second take-off counts as the same flight, from page 10 to the
   // landing on page 30. After 120 s the first flight ends at the power-on and a new one starts at
   // page 21.
   EXPECT_EQ(FlightPages(Logbook(RestartEvents(30, true), false)),
             (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{10, 30}}));
   EXPECT_EQ(FlightPages(Logbook(RestartEvents(120, true), false)),
             (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{10, 20}, {21, 30}}));
   // Without dates nothing is merged.
   EXPECT_EQ(FlightPages(Logbook(RestartEvents(30, false), false)),
             (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{10, 20}, {21, 30}}));
}

TEST(Logbook, PairsWithoutEnds)
{
   const common::DateTime t = At(2024, 7, 5, 10, 0);
   // A second take-off 45 min later with nothing flying between: the first
   // gives no flight.
   EXPECT_EQ(FlightPages(Logbook({MakeEvent(1, TakeoffBits, t), MakeEvent(2, TakeoffBits, At(2024, 7, 5, 10, 45)),
                                  MakeEvent(3, LandingBits, At(2024, 7, 5, 11, 0))},
                                 false)),
             (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, 3}}));
   // A take-off as the last event gives nothing; one without a landing ends
   // at the last event still flying.
   EXPECT_TRUE(Logbook({MakeEvent(1, TakeoffBits, t)}, false).IsEmpty());
   // Page 5 has the flying bit. Page 9 is a bare power-on without it, so the flight can't reach
   // that far.
   EXPECT_EQ(FlightPages(Logbook({MakeEvent(1, TakeoffBits, t), MakeEvent(5, 0x10, t), MakeEvent(9, 0x100, t)}, false)),
             (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 5}}));
}

TEST(Logbook, EntriesGroupOverlapsAndDropShortFlights)
{
   const common::DateTime t = At(2024, 7, 5, 10, 0);
   // Engine start 100, take-off 120, landing 400, engine stop 420.
   const Logbook one({MakeEvent(100, 0x21, t), MakeEvent(120, TakeoffBits, t), MakeEvent(400, LandingBits, t),
                      MakeEvent(420, 0x08, t)},
                     false);
   // All four events share one date and time, so the grouping can rest only on their positions:
   // 120 to 400 lies within 100 to 420.
   ASSERT_EQ(one.GetEntries().size(), 1u);
   EXPECT_EQ(one.GetEntries()[0].GetStart().GetPosition(), 100u);
   EXPECT_EQ(one.GetEntries()[0].GetEnd().GetPosition(), 420u);

   // An engine run 100-150 and a flight 151-400: two entries, and the
   // flight logbook keeps the flight only.
   const std::vector<Event> apart{MakeEvent(100, 0x21, t), MakeEvent(150, 0x08, t), MakeEvent(151, TakeoffBits, t),
                                  MakeEvent(400, LandingBits, At(2024, 7, 5, 10, 5))};
   // The run ends at 150 and the flight starts at 151: neighbours don't overlap, so they aren't
   // joined.
   EXPECT_EQ(Logbook(apart, false).GetEntries().size(), 2u);
   EXPECT_EQ(Logbook(apart, true).GetEntries().size(), 1u);

   // 59.9 s is removed, 60 s stays.
   for (const auto& [ms, kept] : {std::pair{59900, false}, std::pair{60000, true}}) {
      // Only the time of day is moved on, which holds as long as the landing stays on the same
      // day.
      const Logbook book({MakeEvent(1, TakeoffBits, t), MakeEvent(2, LandingBits, {t.date, t.ms + ms})}, true);
      EXPECT_EQ(book.GetEntries().size(), kept ? 1u : 0u) << ms;
   }
}

TEST(Logbook, PowerOnSpanAndExtractRange)
{
   const common::DateTime t = At(2024, 7, 5, 10, 0);
   const Logbook book({MakeEvent(980, TakeoffBits, t), MakeEvent(985, LandingBits, At(2024, 7, 5, 10, 5)),
                       MakeEvent(990, 0x100, t), MakeEvent(995, 0x100, t), MakeEvent(1000, TakeoffBits, t),
                       MakeEvent(1100, LandingBits, At(2024, 7, 5, 11, 0)), MakeEvent(1200, 0x100, t)},
                      false);
   ASSERT_EQ(book.GetEntries().size(), 2u);
   const LogbookEntry& first = book.GetEntries()[0];
   EXPECT_EQ(first.GetPowerOn().first.GetPosition(), 980u); // its own start
   // The span runs on to the last event before the next entry starts at 1000.
   EXPECT_EQ(first.GetPowerOn().second.GetPosition(), 995u);
   const LogbookEntry& second = book.GetEntries()[1];
   // The range starts at 990, the first power-on after the previous entry, and 990 to 1200
   // inclusive are 211 pages. The entry itself begins at offset 1000 - 990 = 10 and ends before
   // offset 1100 - 990 + 1 = 111. Pages 990 to 995 thus belong to the spans of both entries.
   EXPECT_EQ(second.GetExtractRange(), (logger2::ExtractRange{990, 211, 10, 111}));
}

TEST(Logbook, DatesFilledFromTheLogTime)
{
   const Logbook book({MakeEvent(1, 0x21, {}, 100000), MakeEvent(2, TakeoffBits, At(2024, 7, 5, 23, 59, 0), 160000),
                       MakeEvent(3, LandingBits, {}, 280000), MakeEvent(4, 0x08, {}, 300000)},
                      false);
   ASSERT_EQ(book.GetEntries().size(), 1u);
   const LogbookEntry& e = book.GetEntries()[0];
   // The one dated event sets the clock: 280000 - 160000 ms is 120 s after 23:59:00, which carries
   // into the next day.
   EXPECT_EQ(e.GetFlights()[0].second.GetDateTime(), At(2024, 7, 6, 0, 1, 0));
   // It works backwards as well: 100000 ms lies 60 s before the dated take-off.
   EXPECT_EQ(e.GetEngineRuns()[0].first.GetDateTime(), At(2024, 7, 5, 23, 58, 0));
}

TEST(Logbook, SuggestedFileNames)
{
   const common::DateTime t = At(2024, 7, 5, 14, 30, 5);
   std::vector<Event> events;
   // 30 flights on one day.
   for (std::uint32_t i = 0; i < 30; ++i) {
      // A flight starts every 100 s and lasts 90 s, long enough to pass the 60 s limit. The last
      // one ends at 15:19:55, so all 30 share one day and one run of letters.
      events.push_back(MakeEvent(10 * i, TakeoffBits, {t.date, t.ms + i * 100000}));
      events.push_back(MakeEvent(10 * i + 5, LandingBits, {t.date, t.ms + i * 100000 + 90000}));
   }
   const Logbook book(events, true);
   ASSERT_EQ(book.GetEntries().size(), 30u);
   EXPECT_EQ(book.SuggestFileName(book.GetEntries()[0], FileName::Long), "FD05.07.24-T143005");
   // The short form is day, month, year and then the letter of the entry within its day, counted
   // from A.
   EXPECT_EQ(book.SuggestFileName(book.GetEntries()[0], FileName::Short), "F050724A");
   EXPECT_EQ(book.SuggestFileName(book.GetEntries()[1], FileName::Short), "F050724B");
   EXPECT_EQ(book.SuggestFileName(book.GetEntries()[25], FileName::Short), "F050724Z");
   // The 27th entry of a day and on: two letters, never "[" or "\".
   EXPECT_EQ(book.SuggestFileName(book.GetEntries()[26], FileName::Short), "F050724AA");
   EXPECT_EQ(book.SuggestFileName(book.GetEntries()[27], FileName::Short), "F050724AB");
   // Indexes 0 to 25 take one letter and the next 26 * 26 = 676 take two, so 701 is the last pair.
   EXPECT_EQ(logger2::DayEntryLetters(701), "ZZ");

   const Logbook undated({MakeEvent(1, TakeoffBits, {}, 123456), MakeEvent(2, LandingBits, {}, 323456)}, false);
   // Without a date the name falls back to the log time of the start: 123456 ms is 123.46 s,
   // rounded to two decimals.
   EXPECT_EQ(undated.SuggestFileName(undated.GetEntries()[0], FileName::Long), "L123.46");
   const Logbook engine({MakeEvent(1, 0x21, t), MakeEvent(2, 0x08, t)}, false);
   EXPECT_EQ(engine.SuggestFileName(engine.GetEntries()[0], FileName::Long), "ED05.07.24-T143005");
}

} // namespace
