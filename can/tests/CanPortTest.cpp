#include "can/port/LocalBus.h"
#include "can/port/PortFactory.h"
#include "can/port/SocketCan.h"
#include "can/port/VirtualCan.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Collects the frames a port hands to its callback.
class Collector
{
public:
   can::AbstractCanPort::FrameCallback Callback()
   {
      return [this](const can::Message& m) {
         {
            std::lock_guard lock(mutex_);
            frames_.push_back(m);
         }
         cv_.notify_all();
      };
   }
   // The bound only turns a lost frame into a failure: a loaded machine may
   // take seconds to run a reader.
   bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = 120000ms)
   {
      std::unique_lock lock(mutex_);
      return cv_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
   }
   std::vector<can::Message> Frames()
   {
      std::lock_guard lock(mutex_);
      return frames_;
   }

private:
   std::mutex mutex_;
   std::condition_variable cv_;
   std::vector<can::Message> frames_;
};

can::Message Frame(std::uint32_t n)
{
   can::Message m = can::MakeFloatMessage(can::Id::EngineRPM, 230, static_cast<float>(n));
   m.data[0] = static_cast<std::uint8_t>(n);
   return m;
}

// What a receiver sees of a sent frame: the socket layer's extended mark.
can::Message AsReceived(can::Message m)
{
   m.identifier |= 0x80000000u;
   return m;
}

template <typename F>
std::chrono::milliseconds Timed(F&& f)
{
   const auto start = std::chrono::steady_clock::now();
   f();
   return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(CanPortTest, LocalBusCarriesFramesToEveryOtherPort)
{
   auto bus = can::LocalBus::Create();
   Collector a, b, c;
   can::LocalBusPort pa(bus, a.Callback()), pb(bus, b.Callback()), pc(bus, c.Callback());
   pa.StartLoopProcess();
   pb.StartLoopProcess();
   pc.StartLoopProcess();
   ASSERT_TRUE(pa.Send(Frame(1)));
   ASSERT_TRUE(pb.Send(Frame(2)));
   ASSERT_TRUE(b.WaitFor(1));
   ASSERT_TRUE(c.WaitFor(2));
   ASSERT_TRUE(a.WaitFor(1));
   EXPECT_EQ(b.Frames(), std::vector<can::Message>{AsReceived(Frame(1))});
   EXPECT_EQ(a.Frames(), std::vector<can::Message>{AsReceived(Frame(2))});
   EXPECT_EQ(c.Frames().size(), 2u);
}

TEST(CanPortTest, VirtualBusCarriesFramesBetweenPortsInOrder)
{
   cantest::TestFolder folder("vbus");
   Collector a, b;
   can::VirtualCan pa(a.Callback(), folder.Path());
   can::VirtualCan pb(b.Callback(), folder.Path());
   ASSERT_TRUE(pa.IsOpen());
   ASSERT_TRUE(pb.IsOpen());
   pa.StartLoopProcess();
   pb.StartLoopProcess();

   // Sent at once, many more than a datagram queue holds (10 by default):
   // however late a loaded machine runs the reader, it gets every one.
   constexpr std::uint32_t Count = 200;
   static_assert(Count < can::VirtualCan::HeldFramesPerPeer);
   for (std::uint32_t i = 0; i < Count; ++i) {
      ASSERT_TRUE(pa.Send(Frame(i)));
   }
   ASSERT_TRUE(pb.Send(can::MakeSignOfLife(230, 2, 77)));
   ASSERT_TRUE(b.WaitFor(Count));
   ASSERT_TRUE(a.WaitFor(1));
   const auto got = b.Frames();
   for (std::uint32_t i = 0; i < Count; ++i) {
      ASSERT_EQ(got[i], AsReceived(Frame(i))) << i;
   }
   EXPECT_EQ(got[0].lengthFlags, 0x8008);
   EXPECT_EQ(a.Frames().at(0), AsReceived(can::MakeSignOfLife(230, 2, 77)));
   EXPECT_EQ(pa.GetDroppedCount(), 0u);
}

// A port that reads only after the sender's last frame (a reader held off
// the processor): what did not fit its queue waited at the sender and goes
// out from the sender's receive loop, in order, with no send to carry it.
TEST(CanPortTest, VirtualBusHoldsFramesForAPortThatReadsLate)
{
   cantest::TestFolder folder("vbus-late");
   Collector late;
   can::VirtualCan sender(nullptr, folder.Path());
   can::VirtualCan pl(late.Callback(), folder.Path());
   sender.StartLoopProcess();
   constexpr std::uint32_t Count = 100;
   for (std::uint32_t i = 0; i < Count; ++i) {
      ASSERT_TRUE(sender.Send(Frame(i)));
   }
   // Under way: in the queue or waiting at the sender.
   EXPECT_EQ(sender.GetDeliveredCount(), Count);
   EXPECT_EQ(pl.GetReceivedCount(), 0u);
   pl.StartLoopProcess();
   ASSERT_TRUE(late.WaitFor(Count));
   const auto got = late.Frames();
   ASSERT_EQ(got.size(), Count);
   for (std::uint32_t i = 0; i < Count; ++i) {
      ASSERT_EQ(got[i], AsReceived(Frame(i))) << i;
   }
   EXPECT_EQ(sender.GetDroppedCount(), 0u);
   EXPECT_EQ(sender.GetDeliveredCount(), Count);
}

// A port that does not read: past what waits for it, the sender's newest
// frames to it are dropped (and counted), and they never hold the sender;
// a port that reads gets every frame in order. Once the stalled port reads,
// it gets the frames that waited, in order.
TEST(CanPortTest, VirtualBusDropsFramesToAPortThatDoesNotRead)
{
   cantest::TestFolder folder("vbus-slow");
   Collector reader, stalledReader;
   can::VirtualCan sender(nullptr, folder.Path());
   can::VirtualCan stalled(stalledReader.Callback(), folder.Path()); // its loop starts at the end
   can::VirtualCan pc(reader.Callback(), folder.Path());
   pc.StartLoopProcess();
   constexpr std::uint32_t Count = can::VirtualCan::HeldFramesPerPeer + 64;
   for (std::uint32_t i = 0; i < Count; ++i) {
      ASSERT_TRUE(sender.Send(Frame(i)));
      ASSERT_TRUE(reader.WaitFor(i + 1)) << i; // the reader's queue never fills
   }
   const auto got = reader.Frames();
   ASSERT_EQ(got.size(), Count);
   for (std::uint32_t i = 0; i < Count; ++i) {
      ASSERT_EQ(got[i], AsReceived(Frame(i))) << i;
   }
   const std::uint64_t dropped = sender.GetDroppedCount();
   EXPECT_GT(dropped, 0u);
   EXPECT_LE(dropped, Count - can::VirtualCan::HeldFramesPerPeer);

   sender.StartLoopProcess();
   stalled.StartLoopProcess();
   const std::size_t kept = Count - dropped;
   ASSERT_TRUE(stalledReader.WaitFor(kept));
   const auto late = stalledReader.Frames();
   ASSERT_EQ(late.size(), kept);
   for (std::uint32_t i = 0; i < kept; ++i) {
      ASSERT_EQ(late[i], AsReceived(Frame(i))) << i;
   }
}

TEST(CanPortTest, VirtualBusRemovesSocketNobodyReads)
{
   cantest::TestFolder folder("vbus-stale");
   // A port that was killed: its socket file stays, nobody reads it.
   const std::string stale = folder.Path() + "/99999-0" + can::VirtualCan::SocketSuffix;
   {
      const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", stale.c_str());
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      ::close(fd);
   }
   ASSERT_TRUE(std::filesystem::exists(stale));
   Collector b;
   can::VirtualCan pa(nullptr, folder.Path());
   can::VirtualCan pb(b.Callback(), folder.Path());
   pb.StartLoopProcess();
   EXPECT_TRUE(pa.Send(Frame(1)));
   EXPECT_TRUE(b.WaitFor(1));
   EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST(CanPortTest, VirtualBusOwnSocketFileGoesWithThePort)
{
   cantest::TestFolder folder("vbus-file");
   std::string path;
   {
      can::VirtualCan port(nullptr, folder.Path() + "/sub");
      path = port.GetSocketPath();
      EXPECT_TRUE(std::filesystem::exists(path));
      EXPECT_EQ(port.GetName(), "virtual bus " + folder.Path() + "/sub");
   }
   EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CanPortTest, VirtualBusWithUnusableFolderSendsNothing)
{
   cantest::TestFolder folder("vbus-bad");
   // A file where the folder should be.
   const std::string blocker = folder.Path() + "/blocker";
   std::fclose(std::fopen(blocker.c_str(), "w"));
   can::VirtualCan port(nullptr, blocker + "/sub");
   EXPECT_FALSE(port.IsOpen());
   EXPECT_FALSE(port.Send(Frame(1)));
   port.StartLoopProcess();
   EXPECT_LT(Timed([&] { port.StopLoopProcess(); }), 1000ms);
}

TEST(CanPortTest, PortThatFailedToOpenIsTriedAgainUntilItOpens)
{
   cantest::TestFolder folder("vbus-retry");
   // The folder cannot be made while a file stands in its way (as with a
   // data partition without free inodes).
   const std::string blocker = folder.Path() + "/blocker";
   std::fclose(std::fopen(blocker.c_str(), "w"));
   std::atomic<int> received{0};
   can::VirtualCan port([&](const can::Message&) { ++received; }, blocker);
   EXPECT_FALSE(port.IsOpen());
   port.StartLoopProcess();
   std::this_thread::sleep_for(1200ms);
   EXPECT_FALSE(port.IsOpen());
   std::remove(blocker.c_str());
   const auto start = std::chrono::steady_clock::now();
   while (!port.IsOpen() && std::chrono::steady_clock::now() - start < 5s) {
      std::this_thread::sleep_for(20ms);
   }
   ASSERT_TRUE(port.IsOpen());
   // And it carries frames now.
   can::VirtualCan other(nullptr, blocker);
   ASSERT_TRUE(other.IsOpen());
   EXPECT_TRUE(other.Send(Frame(7)));
   for (int i = 0; i < 250 && received == 0; ++i) {
      std::this_thread::sleep_for(20ms);
   }
   EXPECT_EQ(received, 1);
   port.StopLoopProcess();
}

TEST(CanPortTest, EveryPortEndsItsReceiveThreadWithinASecond)
{
   cantest::TestFolder folder("vbus-stop");
   {
      auto port = std::make_unique<can::VirtualCan>(nullptr, folder.Path());
      port->StartLoopProcess();
      std::this_thread::sleep_for(20ms); // let the loop block in its wait
      EXPECT_LT(Timed([&] { port.reset(); }), 1000ms);
   }
   {
      auto bus = can::LocalBus::Create();
      auto port = std::make_unique<can::LocalBusPort>(bus, nullptr);
      port->StartLoopProcess();
      std::this_thread::sleep_for(20ms);
      EXPECT_LT(Timed([&] { port.reset(); }), 1000ms);
   }
   {
      // Never opened (no such interface): the loop must wait, not spin, and end.
      auto port = std::make_unique<can::SocketCan>(nullptr, "tvcan9");
      port->StartLoopProcess();
      std::this_thread::sleep_for(20ms);
      EXPECT_LT(Timed([&] { port.reset(); }), 1000ms);
   }
}

TEST(CanPortTest, SocketCanWithoutInterfaceSendsNothing)
{
   can::SocketCan port(nullptr, "tvcan9");
   EXPECT_FALSE(port.IsOpen());
   EXPECT_FALSE(port.Send(Frame(1)));
   EXPECT_TRUE(port.IsSpaceFor(100));
   EXPECT_FALSE(can::SocketCan::InterfaceExists("tvcan9"));
}

TEST(CanPortTest, SocketFrameConversion)
{
   struct can_frame frame
   {
   };
   frame.can_id = CAN_EFF_FLAG | (128u << 16) | (10u << 8);
   frame.len = 8;
   for (int i = 0; i < 8; ++i) {
      frame.data[i] = static_cast<__u8>(i + 1);
   }
   const can::Message m = can::SocketCan::ToMessage(frame);
   EXPECT_EQ(m.identifier, (1u << 31) | (128u << 16) | (10u << 8));
   EXPECT_EQ(m.lengthFlags, 0x8008);
   EXPECT_EQ(m.reserved, 0);
   EXPECT_EQ(m.data[7], 8);

   frame.can_id = 0x123; // standard frame, 3 bytes
   frame.len = 3;
   EXPECT_EQ(can::SocketCan::ToMessage(frame).lengthFlags, 3);

   can::Message out = can::MakeFloatMessage(can::Id::Pitch, 210, 0.1f);
   out.identifier |= 0xE0000000u; // stray high bits never reach the wire
   const struct can_frame f = can::SocketCan::ToFrame(out);
   EXPECT_EQ(f.can_id, CAN_EFF_FLAG | (311u << 16) | (210u << 8));
   EXPECT_EQ(f.len, 8);
}

// A port whose loop only counts how many loops run at once.
class CountingPort : public can::AbstractCanPort
{
public:
   CountingPort() : AbstractCanPort(nullptr) {}
   ~CountingPort() override { StopLoopProcess(); }
   bool Send(const can::Message&) override { return true; }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   std::string GetName() const override { return "counting"; }

   std::atomic<int> running{0};
   std::atomic<int> started{0};

protected:
   void Loop(std::stop_token stop) override
   {
      ++running;
      ++started;
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock lock(m);
      cv.wait(lock, stop, [] { return false; });
      --running;
   }
};

TEST(CanPortTest, StartingTwiceLeavesOneReceiveThread)
{
   CountingPort port;
   port.StartLoopProcess();
   port.StartLoopProcess();
   for (int i = 0; i < 100 && port.started < 2; ++i) {
      std::this_thread::sleep_for(5ms);
   }
   EXPECT_EQ(port.started, 2);
   EXPECT_EQ(port.running, 1);
   port.StopLoopProcess();
   EXPECT_EQ(port.running, 0);
   EXPECT_FALSE(port.IsLoopRunning());
}

TEST(CanPortTest, FactoryChoosesThePortNamed)
{
   cantest::TestFolder folder("factory");
   std::string error;
   auto v = can::CreatePort("virtual:" + folder.Path(), nullptr, &error);
   ASSERT_NE(v, nullptr);
   EXPECT_EQ(v->GetName(), "virtual bus " + folder.Path());

   auto s = can::CreatePort("socket:tvcan9", nullptr, &error);
   ASSERT_NE(s, nullptr);
   EXPECT_EQ(s->GetName(), "SocketCAN tvcan9");

   EXPECT_EQ(can::CreatePort("serial:/dev/ttyS0", nullptr, &error), nullptr);
   EXPECT_NE(error.find("unknown CAN port"), std::string::npos);
   EXPECT_EQ(can::CreatePort("socket:../../x", nullptr, &error), nullptr);
}

} // namespace
