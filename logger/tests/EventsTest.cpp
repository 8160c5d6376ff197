#include "logger/Log2Event.h"
#include "logger/logbook/Log2Logbook.h"
#include "logger/tests/support/LogbookRig.h"
#include "logger/tests/support/LoggerRig.h"

#include <gtest/gtest.h>

namespace {

using logger2::base::Event;
using logger2::base::Head;
using loggertest::At;
using loggertest::MemoryPages;
using loggertest::MemoryStorage;
using loggertest::RingRig;

std::vector<std::uint32_t> Positions(const logger2::EventList& list)
{
   std::vector<std::uint32_t> out;
   for (const Event& e : list.events) {
      out.push_back(e.GetPosition());
   }
   return out;
}

// Event pages at 0 (the first page, distance 0, power-on), 20, 35 and the
// newest page at 40 (distance 5, flying).
struct ChainRing
{
   std::shared_ptr<MemoryPages> pages = std::make_shared<MemoryPages>(100);
   logger2::Logger logger{512, std::make_unique<MemoryStorage>(pages), nullptr};

   ChainRing()
   {
      const common::DateTime dt = At(2024, 7, 5, 10, 0);
      pages->Put(0, 0x0700, Head(0x100, 0, dt, 0));
      pages->Put(20, 0x0700, Head(0x21, 20, dt, 20000));
      pages->Put(35, 0x0700, Head(0x12, 15, dt, 35000));
      pages->Put(40, 0x0700, Head(0x10, 5, dt, 40000));
      loggertest::ResumeRingAfter(logger, 40, 0x0700, 35);
   }
};

TEST(Events, MakeEventsWalksTheChainAndClosesThePowerOnSpan)
{
   ChainRing rig;
   std::vector<int> progress;
   const logger2::EventList list = rig.logger.MakeEvents(5000, [&progress](int p) { progress.push_back(p); });
   // The first page ends the chain and counts with its events.
   EXPECT_EQ(Positions(list), (std::vector<std::uint32_t>{0, 20, 35, 40}));
   EXPECT_EQ(list.events.front().GetEventBits(), 0x100u);
   EXPECT_EQ(list.events.back().GetEventBits(), 0x110u);
   EXPECT_EQ(list.position, 41u);
   EXPECT_FALSE(progress.empty());

   const logger2::EventList cloud = rig.logger.GetEvents(5000, 1);
   EXPECT_EQ(Positions(cloud), (std::vector<std::uint32_t>{0, 20, 35, 40}));
   EXPECT_EQ(cloud.events.back().GetEventBits(), 0x10u);
}

TEST(Events, GetEventsStopsAtTheKnownIndexAndSendsItAgain)
{
   ChainRing rig;
   testing::internal::CaptureStderr();
   testing::internal::CaptureStdout();
   const logger2::EventList list = rig.logger.GetEvents(5000, 35);
   const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
   EXPECT_EQ(Positions(list), (std::vector<std::uint32_t>{35, 40}));
   EXPECT_NE(out.find("END 35, 35 40"), std::string::npos) << out;

   testing::internal::CaptureStderr();
   testing::internal::CaptureStdout();
   EXPECT_EQ(Positions(rig.logger.GetEvents(5000, 1)), (std::vector<std::uint32_t>{0, 20, 35, 40}));
   const std::string none = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
   EXPECT_EQ(none.find("END"), std::string::npos);
}

TEST(Events, MaxEventsAndEmptyStores)
{
   ChainRing rig;
   EXPECT_EQ(Positions(rig.logger.MakeEvents(1, {})), (std::vector<std::uint32_t>{40}));
   EXPECT_EQ(Positions(rig.logger.GetEvents(1, 1)), (std::vector<std::uint32_t>{40}));

   // A store of zero pages: one event with only the power-on bit, or none.
   RingRig empty(50);
   const logger2::EventList list = empty.logger.MakeEvents(5000, {});
   ASSERT_EQ(list.events.size(), 1u);
   EXPECT_EQ(list.events[0].GetEventBits(), 0x100u);
   EXPECT_TRUE(empty.logger.GetEvents(5000, 1).events.empty());
}

TEST(Events, SecondPassOrdersByAbsoluteIndexAndStopsAtOverwrittenLinks)
{
   auto pages = std::make_shared<MemoryPages>(100);
   logger2::Logger logger(512, std::make_unique<MemoryStorage>(pages), nullptr);
   const common::DateTime dt = At(2024, 7, 5, 10, 0);
   pages->Put(70, 0x0700, Head(0x100, 0, dt, 0));
   pages->Put(80, 0x0700, Head(0x01, 10, dt, 0));
   pages->Put(3, 0x0701, Head(0x08, 23, dt, 0));
   pages->Put(5, 0x0701, Head(0x00, 2, dt, 0));
   loggertest::ResumeRingAfter(logger, 5, 0x0701, 3);
   const logger2::EventList list = logger.MakeEvents(100, {});
   ASSERT_EQ(Positions(list), (std::vector<std::uint32_t>{70, 80, 3, 5}));
   EXPECT_EQ(list.events[1].GetAbsoluteIndex(), 80u);
   EXPECT_EQ(list.events[2].GetAbsoluteIndex(), 103u);
   EXPECT_LT(list.events[1], list.events[2]);

   // A link back across the write position (into overwritten pages) ends
   // the walk with what was found.
   pages->Put(80, 0x0700, Head(0x01, 98, dt, 0));
   EXPECT_EQ(Positions(logger.MakeEvents(100, {})), (std::vector<std::uint32_t>{80, 3, 5}));
   pages->Put(3, 0x0701, Head(0x08, 97, dt, 0)); // leads to 6, a page never written
   EXPECT_EQ(Positions(logger.MakeEvents(100, {})), (std::vector<std::uint32_t>{3, 5}));
}

// A logger without assembly reads a stored log: the search finds its last
// page and nothing is ever written.
TEST(Events, AReadingLoggerFindsTheLastPageAndWritesNothing)
{
   auto pages = std::make_shared<MemoryPages>(100);
   const common::DateTime dt = At(2024, 7, 5, 10, 0);
   for (std::uint32_t i = 0; i <= 40; ++i) {
      const std::uint32_t bits = i == 0 ? 0x100 : (i == 20 ? 0x12 : 0x10);
      pages->Put(i, 0x0700, Head(bits, static_cast<std::uint16_t>(i <= 20 ? i : i - 20), dt, 0));
   }
   logger2::Logger reader(512, std::make_unique<MemoryStorage>(pages), nullptr);
   for (int i = 0; i < 100 && reader.GetState() == logger2::Logger::State::StartSearch; ++i) {
      reader.Update();
   }
   EXPECT_EQ(reader.GetState(), logger2::Logger::State::Running);
   for (int i = 0; i < 10; ++i) {
      reader.Update();
   }
   EXPECT_EQ(reader.GetRing().GetLastValidPos(), 40u);
   EXPECT_EQ(pages->writes, 0);
   EXPECT_EQ(Positions(reader.MakeEvents(100, {})), (std::vector<std::uint32_t>{0, 20, 40}));
}

TEST(Events, SecondsBetweenEvents)
{
   const Event a = loggertest::MakeEvent(1, 0x02, At(2024, 7, 5, 23, 59, 50), 1000);
   const Event b = loggertest::MakeEvent(2, 0x04, At(2024, 7, 6, 0, 0, 10), 50000);
   EXPECT_FLOAT_EQ(a.GetSecsTo(b), 20.0f);
   const Event undated = loggertest::MakeEvent(3, 0x04, {}, 91000);
   EXPECT_FLOAT_EQ(a.GetSecsTo(undated), 90.0f);
   // Same page, other pilot: equal.
   EXPECT_EQ(loggertest::MakeEvent(7, 2, {}, 0, "A"), loggertest::MakeEvent(7, 2, {}, 0, "B"));
}

// A restart of the display in the air writes its power-on, take-off and
// flying bits on one page, with no flying event page since the take-off.
// The walk adds the page written just before the restart so that the
// first take-off is closed there (or merged) instead of vanishing.
TEST(Events, InAirRestartKeepsTheFlightBeforeIt)
{
   for (const int gapSecs : {20, 300}) {
      RingRig rig(200);
      std::uint64_t total = 0;
      const auto page = [&rig, &total](std::uint32_t bits, int minute, double second) {
         rig.Append(bits, At(2024, 7, 5, 10, minute, second), total);
         total += 4000;
      };
      page(0x100, 0, 0);       // power-on
      page(0x21, 0, 4);        // engine start
      page(0x12 | 0x20, 1, 0); // take-off, pilot in the String record is left out here
      for (int i = 0; i < 10; ++i) {
         page(0x30, 2 + i, 0); // flying, engine running: no event pages
      }
      const int restartMinute = 11 + gapSecs / 60;
      const double restartSecond = gapSecs % 60;
      page(0x100 | 0x12 | 0x20 | 0x01, restartMinute, restartSecond);
      for (int i = 0; i < 5; ++i) {
         page(0x30, restartMinute + 1 + i, 0);
      }
      page(0x04 | 0x20, 30, 0); // landing
      page(0x08, 31, 0);        // engine stop

      const logger2::EventList list = rig.logger.MakeEvents(5000, {});
      const logger2::Logbook logbook(list.events, true);
      if (gapSecs == 20) {
         ASSERT_EQ(logbook.GetEntries().size(), 1u) << gapSecs;
         const auto& flights = logbook.GetEntries()[0].GetFlights();
         ASSERT_EQ(flights.size(), 1u);
         EXPECT_EQ(flights[0].first.GetPosition(), 2u);   // the first take-off
         EXPECT_EQ(flights[0].second.GetPosition(), 19u); // the landing
      } else {
         // Five minutes without the display: two entries, the first flight
         // ends at the last page before the restart.
         ASSERT_EQ(logbook.GetEntries().size(), 2u);
         const auto& first = logbook.GetEntries()[0].GetFlights();
         const auto& second = logbook.GetEntries()[1].GetFlights();
         ASSERT_EQ(first.size(), 1u);
         ASSERT_EQ(second.size(), 1u);
         EXPECT_EQ(first[0].first.GetPosition(), 2u);
         EXPECT_EQ(first[0].second.GetPosition(), 12u);
         EXPECT_EQ(second[0].first.GetPosition(), 13u);
         EXPECT_EQ(second[0].second.GetPosition(), 19u);
      }
   }
}

// The same with the display's own logger: a restart in the air, 20 s off.
TEST(Events, InAirRestartOfTheDisplayLogsOneFlight)
{
   loggertest::LoggerRig rig;
   auto pages = std::make_shared<MemoryPages>(2000);
   const auto started = [&rig](logger2::Logger& logger) {
      return rig.StepUntil(logger, [&logger] { return logger.GetState() == logger2::Logger::State::Running; });
   };
   {
      auto logger = rig.Make(pages);
      ASSERT_TRUE(started(*logger));
      rig.RunFor(*logger, 5000);
      rig.model.pilots = {"Ana", "Bor"};
      rig.SetFlying(true);
      rig.RunFor(*logger, 120000);
   }
   rig.bench.clock.Advance(20000);
   auto logger = rig.Make(pages);
   ASSERT_TRUE(started(*logger));
   rig.RunFor(*logger, 60000);
   rig.SetFlying(false);
   rig.RunFor(*logger, 10000);

   const logger2::Logbook book(logger->MakeEvents(5000, {}).events, true);
   ASSERT_EQ(book.GetEntries().size(), 1u);
   const auto& flights = book.GetEntries()[0].GetFlights();
   ASSERT_EQ(flights.size(), 1u);
   EXPECT_EQ(flights[0].first.GetPilot(), "Ana|Bor");
   EXPECT_NEAR(book.GetEntries()[0].GetTotalFlightTime(), 200.0f, 5.0f);
}

} // namespace
