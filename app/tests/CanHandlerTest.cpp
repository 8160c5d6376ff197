/*
 * Tests the display's CAN handler in three ways: single frames handed straight to Process, the
 * update loop on its own thread, and a simulated flight over a pair of connected ports. The
 * single-frame tests hold time still with a fake monotonic clock and a fixed system clock, so
 * stamps and ages can be compared exactly. The flight tests advance simulated time in small steps
 * and wait after each until the display has handled the frames sent, which keeps them repeatable
 * although threads are involved.
 */
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/port/LocalBus.h"
#include "can/port/VirtualCan.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"
#include "tools/unitsim/Simulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using can::Id;
using can::Message;
using namespace std::chrono_literals;

// A system clock fixed at a chosen moment, so construction is repeatable and
// the machine's clock is never touched.
class FixedTime : public common::system::AbstractTimeBackend
{
public:
   explicit FixedTime(std::int64_t unixSeconds) : seconds_(unixSeconds) {}
   std::int64_t GetSystemSeconds() override { return seconds_; }
   bool SetSystemSeconds(std::int64_t) override { return false; }
   bool ReadRtc(std::tm&) override { return false; }
   bool WriteRtc(const std::tm&) override { return false; }

private:
   std::int64_t seconds_;
};

// 2025-06-01 12:30:15 UTC
constexpr std::int64_t June2025 = 1748781015;
// The Julian day number: June2025 is 20240 whole days and 45015 seconds after 1970-01-01, whose
// number is 2440588, and the sum is 2460828.
constexpr std::uint32_t June2025Day = 2460828;

// Member order matters: both clocks must be in place before the handler is built, because its
// constructor stores the time, and the handler goes last because it uses unit and nod. Destruction
// in reverse order then removes it first.
class CanHandlerTest : public ::testing::Test
{
protected:
   common::system::ScopedTimeBackend time{std::make_unique<FixedTime>(June2025)};
   common::FakeMonotonicClock clock{2000000};
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, 4242};
};

// Builds a value frame from node 230. The low byte of the identifier is the destination, 0 for all
// nodes, and data byte 2 is the unit index.
Message Value(Id id, float v, std::uint8_t destination = 0, std::uint8_t index = 0)
{
   Message m = can::MakeFloatMessage(id, 230, v);
   // Replaces only the low byte: destination 209 makes it 0xD1 and leaves id and flags alone.
   m.identifier = (m.identifier & ~0xFFu) | destination;
   m.data[2] = index;
   return m;
}

TEST_F(CanHandlerTest, StoresValuesForAllAndForThisNodeOnly)
{
   unit.SetNodeId(209);
   handler.Process(Value(Id::EngineRPM, 5100, 0));
   handler.Process(Value(Id::OilTemperature, 88, 209));
   // Addressed to another node, so it must leave no trace in the store.
   handler.Process(Value(Id::MAP, 0.9f, 208));
   handler.Process(Value(Id::CHT, 180, 0, 3));
   // The unit index counts with its low 5 bits: 33 is unit 1, 32 unit 0.
   handler.Process(Value(Id::CHT, 190, 0, 33));
   handler.Process(Value(Id::EGT, 700, 0, 32));
   EXPECT_EQ(nod.Get(Id::EngineRPM).value.AsFloat(), 5100.0f);
   EXPECT_EQ(nod.Get(Id::EngineRPM).ms, clock.Now());
   EXPECT_EQ(nod.Get(Id::OilTemperature).value.AsFloat(), 88.0f);
   // An entry that was never written reads as 25000 ms old; the tests below use this age as the
   // sign of "not stored".
   EXPECT_EQ(nod.Get(Id::MAP).GetAge(), 25000u);
   EXPECT_EQ(nod.Get(Id::CHT, 3).value.AsFloat(), 180.0f);
   EXPECT_EQ(nod.Get(Id::CHT, 1).value.AsFloat(), 190.0f);
   EXPECT_EQ(nod.Get(Id::EGT, 0).value.AsFloat(), 700.0f);
   // Six frames went in; the one for node 208 is neither stored nor counted as refused.
   EXPECT_EQ(handler.GetValuesStored(), 5u);
   EXPECT_EQ(handler.GetFramesRefused(), 0u);
}

TEST_F(CanHandlerTest, ShortValueFrameIsNotStored)
{
   Message m = Value(Id::EngineRPM, 5100);
   // The float sits in bytes 4 to 7, so a length of 4 cuts off the whole value.
   m.lengthFlags = can::Message::ExtendedFlag | 4; // bytes 4-7 missing
   handler.Process(m);
   EXPECT_EQ(nod.Get(Id::EngineRPM).GetAge(), 25000u);
   EXPECT_EQ(handler.GetValuesDropped(), 1u);
}

TEST_F(CanHandlerTest, FullStoreDropsNewKeysAndKeepsUpdatingOld)
{
   // The store holds 52 cached ids plus the time values; fill the rest with
   // vector elements and further ids.
   std::uint16_t id = 300;
   // Runs on the used count and not a fixed number, since an id that already has a slot takes no
   // new one. Afterwards id is the first one not sent and id - 1 the one that took the last slot.
   while (nod.GetUsedCount() < can::DirectNOD::SlotCount) {
      handler.Process(Value(static_cast<Id>(id++), 1.0f));
   }
   // Taken as a baseline, so the check holds whatever was counted during filling.
   const std::uint64_t dropped = handler.GetValuesDropped();
   handler.Process(Value(static_cast<Id>(id), 2.0f));
   EXPECT_EQ(handler.GetValuesDropped(), dropped + 1);
   EXPECT_EQ(nod.Get(static_cast<Id>(id)).GetAge(), 25000u);
   // Without this step an age of 0 would not show that the stamp was renewed; an old stamp would
   // now read 5.
   clock.Advance(5);
   handler.Process(Value(static_cast<Id>(id - 1), 3.0f));
   EXPECT_EQ(nod.Get(static_cast<Id>(id - 1)).value.AsFloat(), 3.0f);
   EXPECT_EQ(nod.Get(static_cast<Id>(id - 1)).GetAge(), 0u);
}

TEST_F(CanHandlerTest, AutopilotStatusReportOnly)
{
   // Before the first report the stamp lies 25000 ms back, so the status counts as old from the
   // start.
   EXPECT_EQ(handler.GetAutopilotStatus().ms, clock.Now() - 25000);
   Message report = can::MakeMessage(Id::AutopilotStatusReport, 40, 0);
   report.SetWord(0, 0x11111111);
   report.SetWord(1, 0x22222222);
   clock.Advance(3);
   handler.Process(report);
   // A different report from the same node: if it were taken for an autopilot status, word0 would
   // become 7.
   Message servo = can::MakeMessage(Id::ServoStatusReport, 40, 0);
   servo.SetWord(0, 7);
   handler.Process(servo);
   const auto status = handler.GetAutopilotStatus();
   EXPECT_EQ(status.word0, 0x11111111u);
   EXPECT_EQ(status.word1, 0x22222222u);
   EXPECT_EQ(status.ms, clock.Now());
}

TEST_F(CanHandlerTest, ConstructionStoresUtcTimeAndDate)
{
   const can::StampedRegister t = nod.Get(Id::UtcTime);
   const can::StampedRegister d = nod.Get(Id::UtcDate);
   // 12:30:15 is 45015 seconds into the day.
   EXPECT_FLOAT_EQ(t.value.AsFloat(), 12 * 3600 + 30 * 60 + 15);
   EXPECT_EQ(d.value.AsU32(), June2025Day);
   EXPECT_EQ(t.GetAge(), 0u);
   EXPECT_EQ(d.GetAge(), 0u);
}

// Does without the fixture, whose fixed clock would already have given the handler a valid date.
TEST(CanHandlerTimeTest, InvalidSystemTimeStoresNoDate)
{
   common::system::ScopedTimeBackend time(std::make_unique<FixedTime>(0)); // 1970: the clock never set
   common::FakeMonotonicClock clock;
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler(&unit, nod);
   EXPECT_EQ(nod.Get(Id::UtcTime).GetAge(), 25000u);
   EXPECT_EQ(nod.Get(Id::UtcDate).GetAge(), 25000u);
}

TEST_F(CanHandlerTest, SpecialFramesReachTheConsole)
{
   Message text = can::MakeMessage(Id::ConsolePrint, 230, 0);
   const char hello[] = "hello";
   for (int i = 0; i < 5; ++i) {
      // The text starts at byte 1 of the data.
      text.data[1 + i] = static_cast<std::uint8_t>(hello[i]);
   }
   handler.Process(text);
   handler.Process(can::MakeMessage(Id::BroadcastHead, 230, 0)); // ignored
   // Text is collected per sending node, hence the 230 from the frame.
   EXPECT_EQ(handler.GetConsoleReceiver().Take(230), "hello");
}

// Counts the update passes.
class PassCounter : public can::service::AbstractServiceId<can::service::ObsoleteSender, Id::ExecuteRequest>
{
public:
   using AbstractServiceId::AbstractServiceId;
   void Update() override { ++passes; }
   bool Process(const Message&) override { return false; }
   // Atomic because the loop thread counts while the test polls.
   std::atomic<int> passes{0};
};

TEST(CanHandlerLoopTest, UpdateLoopRunsServicesAndStopsWithinASecond)
{
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   // Held by pointer so that the test can destroy the handler at a chosen moment and time it.
   auto handler = std::make_unique<tarvo::CANHandler>(&unit, nod);
   PassCounter counter(&handler->GetServiceHandler().GetSender());
   handler->GetServiceHandler().RegisterService(&counter);

   testing::internal::CaptureStderr();
   handler->StartUpdateLoop();
   handler->StartUpdateLoop(); // replaces the first
   // Waits at most 200 times 10 ms, about two seconds, and leaves as soon as ten passes are
   // counted.
   for (int i = 0; i < 200 && counter.passes < 10; ++i) {
      std::this_thread::sleep_for(10ms);
   }
   EXPECT_GE(counter.passes, 10);
   const auto start = std::chrono::steady_clock::now();
   // Destruction alone has to end the loop thread. It must also happen before counter goes out of
   // scope, because the handler still has that service registered.
   handler.reset();
   EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
   // Read only after the thread has ended, so the exit message is included.
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Starting CANHandler thread."), std::string::npos);
   EXPECT_NE(log.find("Exiting CANHandler."), std::string::npos);
}

// The simulator's units and the display on one bus: the display chooses its
// node id below the units and stores what they send.
class EndToEndTest : public ::testing::TestWithParam<bool /*virtual bus*/>
{
protected:
   // Builds either kind of bus, then starts the loops. The display's port must be set in unit_
   // before anything runs that may send.
   void SetUp() override
   {
      if (GetParam()) {
         // The process id keeps test runs at the same time off each other's bus folder.
         folder_ = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / ("e2e-" + std::to_string(::getpid()));
         std::filesystem::remove_all(folder_);
         simPort_ = std::make_unique<can::VirtualCan>([this](const Message& m) { sim_.Receive(m); }, folder_.string());
         displayPort_ = std::make_unique<can::VirtualCan>([this](const Message& m) { Handle(m); }, folder_.string());
      } else {
         auto bus = can::LocalBus::Create();
         simPort_ = std::make_unique<can::LocalBusPort>(bus, [this](const Message& m) { sim_.Receive(m); });
         displayPort_ = std::make_unique<can::LocalBusPort>(bus, [this](const Message& m) { Handle(m); });
      }
      unit_.SetPort(displayPort_.get());
      handler_.GetServiceHandler().GetAutoId().Reset();
      simPort_->StartLoopProcess();
      displayPort_->StartLoopProcess();
      handler_.StartUpdateLoop();
   }

   // The loops stop before the ports are freed, so no callback or send can meet a destroyed port,
   // and unit_ gives up its pointer before displayPort_ goes.
   void TearDown() override
   {
      displayPort_->StopLoopProcess();
      simPort_->StopLoopProcess();
      handler_.StopUpdateLoop();
      unit_.SetPort(nullptr);
      displayPort_.reset();
      simPort_.reset();
      if (!folder_.empty()) {
         std::filesystem::remove_all(folder_);
      }
   }

   void Handle(const Message& m)
   {
      // Handled before it is counted: once received_ reaches the number sent, the waiting test can
      // rely on the values being in the store.
      handler_.Process(m);
      std::lock_guard lock(mutex_);
      ++received_;
      cv_.notify_all();
   }

   // Runs the flight for ms milliseconds of simulated time, with the display's
   // once-a-second sign of life, waiting for every frame to be handled.
   void Fly(std::uint32_t ms)
   {
      for (std::uint32_t t = 0; t < ms; t += 10) {
         clock_.Advance(10);
         sim_.Step(10);
         // The clock starts at a multiple of 1000 and moves by 10, so this is true at every
         // hundredth step.
         if (clock_.Now() % 1000 == 0) {
            handler_.GetServiceHandler().PostSignOfLife();
         }
         // A running total since the start, like received_, so the two can be compared directly.
         const std::uint64_t sent = sim_.GetFramesSent();
         std::unique_lock lock(mutex_);
         // A failed ASSERT returns from Fly only; the calling test goes on to its own checks.
         ASSERT_TRUE(cv_.wait_for(lock, 2s, [&] { return received_ >= sent; })) << "frames lost at " << t << " ms";
         // More frames than were sent would mean duplicates or foreign frames, which the wait
         // alone would let pass.
         ASSERT_EQ(received_, sent);
      }
   }

   common::FakeMonotonicClock clock_{3000000};
   can::DirectNOD nod_;
   TarvoUnitCAN unit_;
   tarvo::CANHandler handler_{&unit_, nod_, 777};
   std::unique_ptr<can::AbstractCanPort> simPort_;
   std::unique_ptr<can::AbstractCanPort> displayPort_;
   // Counts the value frames for all nodes as the simulator sends them.
   std::atomic<std::uint64_t> valuesSent_{0};
   // The callback looks up simPort_ only when a frame is sent, so the simulator can be built
   // before SetUp creates the port. Only ids 300 to 1799 addressed to all nodes count as values.
   unitsim::Simulator sim_{[this](const Message& m) {
      const auto id = can::ToU16(m.GetId());
      if (id >= 300 && id <= 1799 && m.GetDestination() == 0) {
         ++valuesSent_;
      }
      return simPort_->Send(m);
   }};
   std::mutex mutex_;
   std::condition_variable cv_;
   std::uint64_t received_ = 0;
   std::filesystem::path folder_;
};

TEST_P(EndToEndTest, RecordingHoldsEveryValueFrameTheSimulatorSent)
{
   const std::string file = (folder_ / "CAN-NOD-test.dat").string();
   Fly(3500); // until the display has its node id
   ASSERT_TRUE(handler_.GetRecorder().Start(file));
   // No frame can slip in between starting the recorder and this reading, since the simulator
   // sends only from within Fly.
   const std::uint64_t before = valuesSent_;
   Fly(10000);
   // Stopped before the size is checked, so the file is complete.
   handler_.GetRecorder().Stop();
   const std::uint64_t sent = valuesSent_ - before;
   EXPECT_GT(sent, 1000u);
   // Exact equality shows that no value was lost or written twice, and that the file holds nothing
   // but records.
   EXPECT_EQ(std::filesystem::file_size(file), sent * tarvo::CANHandler::RecordSize);
   EXPECT_TRUE(handler_.GetRecorder().GetError().empty());
}

TEST_P(EndToEndTest, UnitsValuesArriveInTheStore)
{
   Fly(2000);
   // Two seconds in, the display still has its starting id; the choice falls within the next 1.5
   // s.
   EXPECT_EQ(unit_.GetNodeId(), 10); // still listening
   Fly(1500);
   EXPECT_EQ(unit_.GetNodeId(), 209); // below the air-data unit at 210
   Fly(60000);                        // through the take-off

   // Taken after the last step, so it may be slightly newer than the values last sent; the
   // tolerances below allow for that.
   const unitsim::FlightState s = sim_.GetState();
   EXPECT_EQ(sim_.GetPhase(), unitsim::FlightScript::Phase::Climb);
   struct Expect
   {
      Id id;
      std::uint8_t index;
      double value, tolerance;
   };
   // Each value as last sent: within what it changes over one period.
   const Expect expected[] = {
      {Id::IndicatedAirspeed, 0, s.ias, 0.5},
      {Id::BaroCorrectedAltitude, 0, s.altitude, 1.0},
      {Id::Pitch, 0, s.pitch, 0.01},
      {Id::EngineRPM, 0, s.rpm, 50},
      {Id::OilTemperature, 0, s.oilTemperature, 0.5},
      {Id::CHT, 3, s.cht[3], 1.0},
      {Id::EGT, 0, s.egt[0], 5.0},
      {Id::GnssLatitude, 0, s.latitude, 1e-5},
   };
   for (const Expect& e : expected) {
      const can::StampedRegister v = nod_.Get(e.id, e.index);
      // Makes sure the value is recent, and not one that happened to match earlier in the flight.
      EXPECT_LT(v.GetAge(), 1100u) << can::ToU16(e.id);
      EXPECT_NEAR(v.value.AsFloat(), e.value, e.tolerance) << can::ToU16(e.id);
   }
   EXPECT_EQ(nod_.Get(Id::FlyingStatus).value.AsU32(), 1u);
   EXPECT_GT(s.altitude, 300.0);
   EXPECT_EQ(handler_.GetValuesDropped(), 0u);
   const auto heard = unit_.GetHeardNodes(2000);
   // The list is checked by position, so it has to be in ascending order of node ids.
   ASSERT_EQ(heard.size(), 3u); // 209 (this display), 210, 230
   EXPECT_EQ(heard[1].node, 210);
   EXPECT_EQ(heard[1].hardwareId, 3);
   EXPECT_EQ(heard[2].hardwareId, 2);
}

// Runs both flight tests on each bus, and names the runs so that a failure shows which bus it was.
INSTANTIATE_TEST_SUITE_P(Buses, EndToEndTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "VirtualBus" : "InProcessBus"; });

} // namespace
