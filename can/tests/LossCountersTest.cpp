// The counters of lost, refused and failed frames that the program's status
// line reports: each must move when its frame is lost, and only then.

#include "can/DirectNOD.h"
#include "can/handler/CANHandler.h"
#include "can/port/LocalBus.h"
#include "can/port/SocketCan.h"
#include "can/port/VirtualCan.h"
#include "can/service/ObsoleteSender.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using can::Message;

// The number travels only as the float value; identifier and source 230 are the same in each
// frame, so a test can alter one property at a time.
Message CountedFrame(std::uint32_t n)
{
   return can::MakeFloatMessage(can::Id::EngineRPM, 230, static_cast<float>(n));
}

TEST(LossCountersTest, FullReceiveQueueCountsEveryDroppedFrame)
{
   auto bus = can::LocalBus::Create();
   can::LocalBusPort sender(bus, nullptr);
   can::LocalBusPort stalled(bus, nullptr); // its loop never runs: nothing drains the queue
   constexpr std::size_t Extra = 3;
   // Send returns true even for the three frames beyond the queue's capacity: the loss belongs to
   // the receiving port, so it shows in that port's counter and not in the sender's result.
   for (std::size_t i = 0; i < can::LocalBusPort::QueueCapacity + Extra; ++i) {
      ASSERT_TRUE(sender.Send(CountedFrame(static_cast<std::uint32_t>(i))));
   }
   EXPECT_EQ(stalled.GetCounters().dropped, Extra);
   EXPECT_EQ(stalled.GetDroppedCount(), Extra);
   // The three counters are unsigned and summed, so a zero total means that none of them moved on
   // the sending side.
   const auto s = sender.GetCounters();
   EXPECT_EQ(s.dropped + s.sendFailed + s.receiveErrors, 0u);
}

TEST(LossCountersTest, SendOnAPortThatIsNotOpenCountsAFailure)
{
   // The test relies on the host having no interface of this name; with one present the sends
   // could succeed.
   can::SocketCan socketCan(nullptr, "tvcan9");
   EXPECT_FALSE(socketCan.Send(CountedFrame(1)));
   EXPECT_FALSE(socketCan.Send(CountedFrame(2)));
   EXPECT_EQ(socketCan.GetCounters().sendFailed, 2u);

   cantest::TestFolder folder("loss-bad");
   const std::string blocker = folder.Path() + "/blocker";
   // An ordinary file now stands where the port needs a directory, so a path below it cannot be
   // created and the port stays closed.
   std::fclose(std::fopen(blocker.c_str(), "w"));
   can::VirtualCan virtualCan(nullptr, blocker + "/sub");
   EXPECT_FALSE(virtualCan.Send(CountedFrame(1)));
   EXPECT_EQ(virtualCan.GetCounters().sendFailed, 1u);
}

TEST(LossCountersTest, IncompleteFrameCountsAReceiveError)
{
   cantest::TestFolder folder("loss-short");
   can::VirtualCan port(nullptr, folder.Path());
   ASSERT_TRUE(port.IsOpen());
   port.StartLoopProcess();

   const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
   ASSERT_GE(fd, 0);
   sockaddr_un addr{};
   addr.sun_family = AF_UNIX;
   const std::string path = port.GetSocketPath();
   ASSERT_LT(path.size(), sizeof addr.sun_path);
   // The copy adds no terminator. The braces zeroed the address and the strict size check leaves
   // at least one byte over, so the path still ends in a zero.
   path.copy(addr.sun_path, path.size());
   // A datagram socket keeps message boundaries, so these three bytes arrive as one read that is
   // too short for a frame.
   const char shortFrame[3] = {1, 2, 3};
   ASSERT_EQ(::sendto(fd, shortFrame, sizeof shortFrame, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 3);
   ::close(fd);

   // Reception happens on the port's own loop, so the counter is polled for up to 300 * 10 ms = 3
   // s and the wait ends at the first error.
   for (int i = 0; i < 300 && port.GetCounters().receiveErrors == 0; ++i) {
      std::this_thread::sleep_for(10ms);
   }
   EXPECT_EQ(port.GetCounters().receiveErrors, 1u);
   EXPECT_EQ(port.GetCounters().dropped, 0u);
}

// -- the handler --------------------------------------------------------------

class Unit : public can::oldservice::AbstractUnit
{
public:
   Unit() : AbstractUnit(10) {}
   bool PostMessage(const Message&) const override { return accept; }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   bool accept = true;
};

class Handler : public can::CANHandler<std::mutex, can::service::ObsoleteSender>
{
public:
   // The unit and store are passed by pointer; the test declares both before the handler, so they
   // outlive it.
   Handler(Unit* unit, can::DirectNOD* store)
      : CANHandler(can::service::ObsoleteSender(unit), store, 10, 5000, common::Wait::None(), nullptr, nullptr)
   {
   }
   void ProcessStatus(const Message&) override {}
   void ProcessSpecial(const Message&) override {}
};

TEST(LossCountersTest, HandlerCountsRefusedUnhandledAndUnsentFrames)
{
   Unit unit;
   can::DirectNOD store;
   Handler handler(&unit, &store);
   const auto& services = handler.GetServiceHandler();

   handler.Process(CountedFrame(1)); // an ordinary value: nothing counted
   EXPECT_EQ(handler.GetFramesRefused(), 0u);
   EXPECT_EQ(handler.GetValuesDropped(), 0u);

   Message standard = CountedFrame(2);
   // Only the 29-bit flag is cleared; identifier, length and data stay valid, so the refusal can
   // come from nothing else.
   standard.lengthFlags = static_cast<std::uint16_t>(standard.lengthFlags & ~Message::ExtendedFlag);
   handler.Process(standard); // an 11-bit frame: not this protocol's
   EXPECT_EQ(handler.GetFramesRefused(), 1u);

   Message nobodys = CountedFrame(3);
   // Clears the eleven id bits from bit 16 up and puts 140 there, leaving the source intact. The
   // frame passes the protocol check, so the unhandled count moves while the refused count stays
   // at 1.
   nobodys.identifier = (nobodys.identifier & ~(0x7FFu << 16)) | (140u << 16); // ids 130-249 have no service
   handler.Process(nobodys);
   EXPECT_EQ(services.GetFramesUnhandled(), 1u);
   EXPECT_EQ(handler.GetFramesRefused(), 1u);

   Message shortValue = CountedFrame(4);
   // The low four bits hold the length: 0x8008 becomes 0x8004. The extended flag survives, so the
   // frame is not refused but fails later for want of bytes 4 to 7.
   shortValue.lengthFlags = static_cast<std::uint16_t>((shortValue.lengthFlags & ~0xFu) | 4u);
   handler.Process(shortValue); // no value bytes: dropped, never stored
   EXPECT_EQ(handler.GetValuesDropped(), 1u);
   // The one stored value is that of the first frame.
   EXPECT_EQ(handler.GetValuesStored(), 1u);
}

} // namespace
