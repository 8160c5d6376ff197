// The logger's state machine over the ring and the assembly: fresh start,
// restart after the last page, the hour counters across restarts, failures,
// the reset off the GUI thread, and the pages as od and dd see them.

#include "can/tests/support/TestFolder.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"
#include "logger/logbook/Log2Logbook.h"
#include "logger/tests/support/LoggerRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace loggerruntest {

namespace {

using namespace logger2;
using loggertest::LoggerRig;
using loggertest::MemoryPages;
using State = Logger::State;
namespace fs = std::filesystem;

// od's bytes of a page range, as "00 07 00 01 ...".
std::string Od(const fs::path& file, std::uint32_t page, std::uint32_t offset, std::uint32_t count)
{
   const std::optional<QByteArray> out = peer::Run("od",
                                                   {"-A", "n", "-t", "x1", "-v", "-j",
                                                    QString::number(page * 512 + offset), "-N", QString::number(count),
                                                    QString::fromStdString(file.string())},
                                                   {});
   return out ? out->simplified().toStdString() : "od failed";
}

// A last page as the assembly writes it: head, then its Precise record.
void PutLastPage(MemoryPages& pages, std::uint32_t position, std::uint16_t magic, const base::Head& head,
                 const data::PreciseContent& precise = {})
{
   base::Page& p = pages.pages.at(position);
   p.Fill(0);
   memio::Writer writer(p.GetRecordArea());
   writer.WriteRecord(base::RecordId::Precise, memio::Precise::ToBytes(precise));
   p.SetMagic(magic);
   p.SetHead(head);
   p.Sign();
}

class LoggerTest : public ::testing::Test
{
protected:
   LoggerRig rig;

   bool Started(Logger& logger)
   {
      return rig.StepUntil(logger, [&logger] { return logger.GetState() != State::StartSearch; });
   }
};

TEST_F(LoggerTest, AMissingFileStartsAFreshLogAtPageZero)
{
   cantest::TestFolder folder("logger-fresh");
   const fs::path file = fs::path(folder.Path()) / "flightlog.raw";
   testsupport::CaptureOutput capture;
   auto logger = rig.Make(
      std::make_unique<tarvo::logger2::Storage>(file, tarvo::logger2::Storage::Medium::RegularFile));
   EXPECT_EQ(logger->GetStartupFuelLevel(), std::nullopt) << "not before the search is done";
   ASSERT_TRUE(Started(*logger));
   const std::string err = capture.Err();
   EXPECT_EQ(logger->GetState(), State::Running);
   EXPECT_EQ(fs::file_size(file), 20971520u);
   EXPECT_NE(err.find("Logger::Last valid position 40959, magic 0x6ff.\n"), std::string::npos) << err;
   EXPECT_NE(err.find("Fresh logger start from zero page.\n"), std::string::npos) << err;
   EXPECT_EQ(logger->GetPageCountAndSize(), (std::pair<std::uint32_t, std::uint16_t>(40960, 512)));
   EXPECT_EQ(logger->GetStartupFuelLevel(), 0.0f);

   // The next update writes the power-on page at once: magic 0x0700, bit 8.
   rig.Step(*logger);
   EXPECT_EQ(Od(file, 0, 0, 6), "00 07 00 01 00 00");
   const base::Page page = logger->GetPage(0);
   EXPECT_TRUE(page.IsValid());
   EXPECT_EQ(page.GetHead().GetEventBits(), base::Bit(base::EventBit::PowerOn));
   EXPECT_EQ(Od(file, 0, 510, 2), fmt::format("{:02x} {:02x}", page.GetCRC() & 0xFF, page.GetCRC() >> 8));
   EXPECT_FALSE(logger->GetPage(1).IsValid());
   EXPECT_EQ(logger->GetPage(40960).GetBytes()[0], 0x00) << "positions wrap";
   EXPECT_EQ(logger->GetPage(40960), page);
}

TEST_F(LoggerTest, ARestartResumesAfterTheLastPageWithItsEventChain)
{
   struct Case
   {
      std::uint32_t bits;
      std::uint32_t lastEvent;
   };
   for (const Case c : {Case{0, 92}, Case{0x10, 99}}) {
      auto pages = std::make_shared<MemoryPages>(1000);
      for (std::uint32_t i = 0; i < 1000; ++i) {
         pages->Put(i, i < 100 ? 0x0702 : 0x0701);
      }
      PutLastPage(*pages, 99, 0x0702, base::Head(c.bits, 7, {}, 5000));
      auto logger = rig.Make(pages);
      ASSERT_TRUE(Started(*logger));
      EXPECT_EQ(logger->GetState(), State::Running);
      EXPECT_EQ(logger->GetRing().GetWritePos(), 100u);
      EXPECT_EQ(logger->GetRing().GetMagic(), 0x0702);
      EXPECT_EQ(logger->GetRing().GetLastEventPos(), c.lastEvent) << c.bits;
      rig.Step(*logger); // the power-on page
      EXPECT_EQ(pages->pages[100].GetMagic(), 0x0702);
      EXPECT_EQ(pages->pages[100].GetHead().GetDistance(), 100 - c.lastEvent);
      // The last total, 20 ms, and the 50 ms to the update that starts the page.
      EXPECT_EQ(pages->pages[100].GetHead().GetTotalLogMs(), 5020u + 50u);
   }

   // The last page at the end of the ring: on at position 0, one pass on.
   auto pages = std::make_shared<MemoryPages>(50);
   for (std::uint32_t i = 0; i < 50; ++i) {
      PutLastPage(*pages, i, 0x0703, base::Head(0x100, 0, {}, i));
   }
   auto logger = rig.Make(pages);
   ASSERT_TRUE(Started(*logger));
   EXPECT_EQ(logger->GetRing().GetWritePos(), 0u);
   EXPECT_EQ(logger->GetRing().GetMagic(), 0x0704);
}

TEST_F(LoggerTest, ResumeGoesBackOnlyToWhatPauseLeft)
{
   // A search that cannot read stays stopped, whatever Resume is asked.
   auto failing = std::make_shared<MemoryPages>(100);
   failing->failReads.insert(0);
   auto stopped = rig.Make(failing);
   rig.Step(*stopped);
   EXPECT_EQ(stopped->GetState(), State::Stopped);
   stopped->Resume();
   rig.RunFor(*stopped, 1000);
   EXPECT_EQ(stopped->GetState(), State::Stopped);
   EXPECT_EQ(failing->writes, 0) << "page 0 is never overwritten";
   failing->failReads.clear();
   stopped->ResetStorage({});
   ASSERT_TRUE(Started(*stopped));
   EXPECT_EQ(stopped->GetState(), State::Running);

   // A last page that does not start with its Precise record: the same.
   auto foreign = std::make_shared<MemoryPages>(100);
   foreign->Put(0, 0x0700, base::Head(0, 0, {}, 1));
   auto refused = rig.Make(foreign);
   ASSERT_TRUE(Started(*refused));
   EXPECT_EQ(refused->GetState(), State::Stopped);
   refused->Resume();
   rig.RunFor(*refused, 1000);
   EXPECT_EQ(foreign->writes, 0);

   // Paused while searching, it searches on after Resume.
   auto pages = std::make_shared<MemoryPages>(100);
   pages->ready = false;
   auto logger = rig.Make(pages);
   rig.Step(*logger);
   logger->Pause();
   logger->Pause();
   pages->ready = true;
   rig.Step(*logger);
   EXPECT_EQ(logger->GetState(), State::Paused);
   EXPECT_EQ(logger->GetStartupFuelLevel(), std::nullopt) << "nothing known yet";
   logger->Resume();
   EXPECT_EQ(logger->GetState(), State::StartSearch);
   ASSERT_TRUE(Started(*logger));

   // A failed write stops it; Resume writes on at the following position.
   rig.Step(*logger);
   ASSERT_TRUE(pages->pages[0].IsValid());
   pages->failWrites.insert(1);
   testsupport::CaptureOutput capture;
   rig.SetFlying(true); // the take-off is an event: its page goes out at once
   ASSERT_TRUE(rig.StepUntil(
      *logger, [&logger] { return logger->GetState() == State::Stopped; }, 20));
   EXPECT_NE(capture.Err().find("logging stopped"), std::string::npos);
   EXPECT_EQ(logger->GetStartupFuelLevel(), std::nullopt);
   const int writes = pages->writes;
   rig.RunFor(*logger, 1000);
   EXPECT_EQ(pages->writes, writes);
   logger->Resume();
   EXPECT_EQ(logger->GetState(), State::Running);
   rig.SetFlying(false);
   rig.RunFor(*logger, 250);
   EXPECT_TRUE(pages->pages[2].IsValid());
   EXPECT_EQ(pages->pages[2].GetHead().GetEventBits() & base::Bit(base::EventBit::Landing),
             base::Bit(base::EventBit::Landing));
}

TEST_F(LoggerTest, ResetStorageRunsPausedOffTheGuiThreadAndKeepsTheHours)
{
   auto pages = std::make_shared<MemoryPages>(4000);
   auto logger = rig.Make(pages);
   ASSERT_TRUE(Started(*logger));
   rig.RunFor(*logger, 20000);
   const std::uint32_t written = logger->GetRing().GetWritePos();
   ASSERT_GE(written, 2u);
   logger->SetHours(0u, 12.5f);

   std::atomic<int> last{-1};
   std::atomic<bool> go{false}; // the reset waits at its first report until the checks below are done
   ASSERT_TRUE(logger->StartResetStorage([&last, &go](int percent) {
      while (!go.load()) {
         std::this_thread::yield();
      }
      last = percent;
   }));
   EXPECT_FALSE(logger->StartResetStorage({})) << "one at a time";
   EXPECT_TRUE(logger->IsResetting());
   rig.Step(*logger);
   logger->Resume();
   EXPECT_EQ(logger->GetState(), State::Paused) << "no Resume while the reset runs";
   go = true;
   // The GUI thread goes on updating meanwhile; the logger writes nothing.
   while (logger->IsResetting()) {
      rig.Step(*logger);
      logger->Resume();                           // ignored while the reset runs
      const base::Page page = logger->GetPage(0); // a reader meanwhile
      (void)page;
   }
   EXPECT_EQ(last.load(), 100);
   // Searching again (or, when an update came right after the reset, done).
   EXPECT_NE(logger->GetState(), State::Paused);
   for (std::uint32_t i = 0; i < written; ++i) {
      EXPECT_FALSE(pages->pages[i].IsValid()) << i;
   }
   ASSERT_TRUE(Started(*logger));
   EXPECT_EQ(logger->GetRing().GetWritePos(), 0u);
   EXPECT_EQ(logger->GetRing().GetMagic(), 0x0700);
   EXPECT_FLOAT_EQ(logger->GetHours(0u), 12.5f);
   // The assembly's page goes on and lands at position 0 when full.
   ASSERT_TRUE(rig.StepUntil(
      *logger, [&pages] { return pages->pages[0].IsValid(); }, 400));
   EXPECT_EQ(pages->pages[0].GetMagic(), 0x0700);
}

TEST_F(LoggerTest, FlightValuesBeyondTheHalfRangeStayFiniteThroughAPage)
{
   auto pages = std::make_shared<MemoryPages>(100);
   auto logger = rig.Make(pages);
   ASSERT_TRUE(Started(*logger));
   rig.Step(*logger); // the power-on page, written at once
   rig.bench.Put(can::Id::StaticPressure, 70000.0f);
   rig.bench.Put(can::Id::Roll, 3e-6f);
   rig.Step(*logger);
   // Fill the page until it goes out.
   ASSERT_TRUE(rig.StepUntil(
      *logger, [&pages] { return pages->pages[1].IsValid(); }, 400));
   base::Parser parser;
   parser.Parse(pages->pages[1]);
   bool seen = false;
   for (const base::TimeFloat& p : parser.GetFloats()) {
      if (p.key == can::ToU16(can::Id::StaticPressure)) {
         seen = true;
         EXPECT_TRUE(std::isfinite(p.value));
         EXPECT_EQ(p.value, 65504.0f) << "saturated, never Inf or NaN";
      }
      if (p.key == can::ToU16(can::Id::Roll) && p.value != 0.0f) {
         EXPECT_NEAR(p.value, 3e-6f, 6e-8f) << "a half subnormal";
      }
   }
   EXPECT_TRUE(seen);
}

// A display first started with the engine running writes the engine's start
// on the very first page of the empty ring, the end of the event chain: the
// logbook still has the run, with the engine's values.
TEST_F(LoggerTest, AnEngineRunningAtTheFirstStartIsInTheLogbook)
{
   auto pages = std::make_shared<MemoryPages>(400);
   rig.SetEngine(2500.0f);
   rig.bench.Put(can::Id::OilTemperature, 90.0f);
   ASSERT_TRUE(rig.model.IsEngineRunning());
   auto logger = rig.Make(pages);
   ASSERT_TRUE(Started(*logger));
   rig.Step(*logger); // the power-on page, with the engine's start
   const auto keepRunning = [this](float rpm, bool flying) {
      rig.bench.Put(can::Id::EngineRPM, rpm);
      rig.bench.Put(can::Id::OilTemperature, 90.0f);
      rig.SetFlying(flying);
   };
   for (const bool flying : {true, false}) {
      for (int i = 0; i < 40; ++i) {
         keepRunning(2500.0f, flying);
         rig.Step(*logger);
      }
   }
   rig.SetEngine(0.0f);
   ASSERT_FALSE(rig.model.IsEngineRunning());
   rig.RunFor(*logger, 1000);

   const logger2::EventList events = logger->MakeEvents(1000, {});
   const logger2::Logbook book(events.events, false);
   ASSERT_EQ(book.GetEntries().size(), 1u);
   const logger2::LogbookEntry& entry = book.GetEntries()[0];
   ASSERT_EQ(entry.GetEngineRuns().size(), 1u);
   EXPECT_EQ(entry.GetEngineRuns()[0].first.GetPosition(), 0u) << "the run starts on the first page";
   EXPECT_EQ(entry.GetFlights().size(), 1u);
}

// Its own rigs, one after the other (one frozen clock at a time).
TEST(LoggerRestartTest, EngineTimeCarriesOverAShortGapAndTotalsOverAnyGap)
{
   struct Case
   {
      std::uint32_t gapMs;
      bool keepsEngineTime;
   };
   for (const Case c : {Case{30000, true}, Case{61000, false}}) {
      LoggerRig r;
      auto pages = std::make_shared<MemoryPages>(400);
      r.SetEngine(2500.0f);
      ASSERT_TRUE(r.model.IsEngineRunning());
      {
         auto logger = r.Make(pages);
         ASSERT_TRUE(r.StepUntil(*logger, [&logger] { return logger->GetState() == State::Running; }));
         logger->SetHours(0u, 10.0f);
         for (int i = 0; i < 60; ++i) {
            r.bench.Put(can::Id::EngineRPM, 2500.0f);
            r.RunFor(*logger, 500);
         }
      }
      // The last page as the next start finds it.
      std::uint32_t last = 0;
      for (std::uint32_t i = 0; i < pages->pages.size(); ++i) {
         if (pages->pages[i].IsValid()) {
            last = i;
         }
      }
      const data::PreciseContent lastPrecise = LoggerRig::FirstPrecise(pages->pages[last]);
      const double engineTime = lastPrecise.Get(base::PreciseId::EngineRunTime).value_or(-1);
      const double engineTotal = lastPrecise.Get(base::PreciseId::EngineTotalTime).value_or(-1);
      ASSERT_GT(engineTime, 5.0);
      ASSERT_GT(engineTotal, 10.0);

      r.bench.clock.Advance(c.gapMs);
      r.bench.Put(can::Id::EngineRPM, 2500.0f);
      r.model.Update1s();
      ASSERT_TRUE(r.model.IsEngineRunning());
      auto logger = r.Make(pages);
      ASSERT_TRUE(r.StepUntil(*logger, [&logger] { return logger->GetState() != State::StartSearch; }));
      EXPECT_EQ(logger->GetState(), State::Running);
      EXPECT_DOUBLE_EQ(logger->GetHours(base::CounterId::EngineTime), c.keepsEngineTime ? engineTime : 0.0) << c.gapMs;
      EXPECT_NEAR(logger->GetHours(0u), engineTotal, 1e-5) << c.gapMs;
   }
}

TEST_F(LoggerTest, HoursAndBaroComeBackFromTheLastPage)
{
   auto pages = std::make_shared<MemoryPages>(100);
   {
      auto logger = rig.Make(pages);
      ASSERT_TRUE(Started(*logger));
      rig.Step(*logger); // the power-on page
      logger->SetHours(0u, 100.5f);
      // The engine is stopped: the next page carries exactly 100.5 h.
      ASSERT_TRUE(rig.StepUntil(
         *logger, [&pages] { return pages->pages[1].IsValid(); }, 400));
   }
   EXPECT_DOUBLE_EQ(*LoggerRig::FirstPrecise(pages->pages[1]).Get(base::PreciseId::EngineTotalTime), 100.5);
   EXPECT_EQ(*LoggerRig::FirstPrecise(pages->pages[1]).Get(base::PreciseId::BaroCorrection), 0.0);

   rig.bench.store.Store(can::Id::BaroCorrection, 0, can::StampedRegister()); // nothing heard
   auto logger = rig.Make(pages);
   ASSERT_TRUE(Started(*logger));
   EXPECT_FLOAT_EQ(logger->GetHours(0u), 100.5f);
   EXPECT_EQ(logger->GetStartupBaroCorrection(), 0.0f);
   const can::StampedRegister baro = rig.bench.store.Get(can::Id::BaroCorrection);
   EXPECT_FLOAT_EQ(baro.value.AsFloat(), 1013.0f) << "a last page without baro gives the standard";
   EXPECT_TRUE(baro.IsFresh(rig.bench.clock.Now()));
}

TEST_F(LoggerTest, ATornLastPageIsLeftAndTheLogGoesOnBeforeIt)
{
   cantest::TestFolder folder("logger-torn");
   const fs::path file = fs::path(folder.Path()) / "flightlog.raw";
   std::ofstream(file, std::ios::binary) << std::string(102400, '\0'); // 200 pages
   using tarvo::logger2::Storage;
   testsupport::CaptureOutput capture;
   {
      auto logger = rig.Make(std::make_unique<Storage>(file, Storage::Medium::RegularFile));
      ASSERT_TRUE(Started(*logger));
      rig.RunFor(*logger, 40000);
      ASSERT_GE(logger->GetRing().GetWritePos(), 3u);
   }
   auto logger = rig.Make(std::make_unique<Storage>(file, Storage::Medium::RegularFile));
   ASSERT_TRUE(Started(*logger));
   const std::uint32_t next = logger->GetRing().GetWritePos();
   logger.reset();

   // Half of the last page lost, as a power failure in the middle of a write.
   const std::uint32_t last = next - 1;
   ASSERT_TRUE(peer::Run("dd",
                         {"if=/dev/zero", "of=" + QString::fromStdString(file.string()), "bs=256",
                          "seek=" + QString::number(last * 2 + 1), "count=1", "conv=notrunc"},
                         {}));
   EXPECT_EQ(Od(file, last, 256, 4), "00 00 00 00");
   logger = rig.Make(std::make_unique<Storage>(file, Storage::Medium::RegularFile));
   ASSERT_TRUE(Started(*logger));
   EXPECT_EQ(logger->GetRing().GetWritePos(), last);
   EXPECT_EQ(logger->GetState(), State::Running);
}

TEST_F(LoggerTest, TakeOffLogsTheCrewAndPilotTextsAreFound)
{
   auto pages = std::make_shared<MemoryPages>(100);
   auto logger = rig.Make(pages);
   ASSERT_TRUE(Started(*logger));
   rig.Step(*logger);
   rig.model.pilots = {"Ana", "Bor"};
   rig.SetFlying(true);
   rig.RunFor(*logger, 250);
   const base::Page& page = pages->pages[1];
   ASSERT_TRUE(page.IsValid());
   EXPECT_EQ(page.GetHead().GetEventBits() & 0x12u, 0x12u);
   EXPECT_EQ(Logger::ExtractPilotString(page), "Ana|Bor");

   base::Page other(512);
   memio::Writer writer(other.GetRecordArea());
   writer.WriteRecord(base::RecordId::String, memio::String::ToBytes({"debug", data::String::Id::Debug}));
   EXPECT_EQ(Logger::ExtractPilotString(other), "");
   rig.model.pilots = {"Ana", ""};
   rig.SetFlying(false);
   rig.RunFor(*logger, 250);
   rig.SetFlying(true);
   rig.RunFor(*logger, 250);
   EXPECT_EQ(Logger::ExtractPilotString(pages->pages[logger->GetRing().GetLastValidPos()]), "Ana");
}

} // namespace

} // namespace loggerruntest
