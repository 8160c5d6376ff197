// The device container on pseudo-terminals standing in for the board's
// serial ports (under the root's /dev) and on a real UDP socket.

#include "app/extdev/ExternalDevices.h"
#include "can/DirectNOD.h"
#include "devices/flarm/ReceiverFlarm.h"
#include "devices/gdl90/DeviceSerial.h"
#include "devices/gnss/ExtendedReceiverNMEA.h"
#include "devices/model/tests/support/StubSender.h"
#include "devices/serial/AbstractBus.h"
#include "foundation/tests/support/Occurrences.h"
#include "options/OptionCO.h"
#include "options/OptionSerialPort.h"
#include "options/OptionTraffic.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using vazu::extdev::Device;

// Runs `step` every 2 ms until `done` holds, however busy the machine: only
// a minute without it (a lost message) fails rather than hangs.
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step = {})
{
   // The condition is tested before the clock and before the step, so one that already holds
   // returns true without running the step at all.
   const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
   while (!done()) {
      if (std::chrono::steady_clock::now() > end) {
         return false;
      }
      if (step) {
         step();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
   return true;
}

// A GDL 90 heartbeat, as a box sends it.
constexpr std::array<std::uint8_t, 11> Heartbeat{0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E};

// Sends the heartbeat to a port of this machine; the bytes sent.
ssize_t SendHeartbeat(std::uint16_t port)
{
   // A fresh socket for each call keeps no state between sends; the result is 11 when the whole
   // datagram went out and -1 when sending failed.
   const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in to{};
   to.sin_family = AF_INET;
   to.sin_port = htons(port);
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   const ssize_t sent = ::sendto(fd, Heartbeat.data(), Heartbeat.size(), 0, reinterpret_cast<sockaddr*>(&to),
                                 sizeof to);
   ::close(fd);
   return sent;
}

// A pseudo-terminal pair that stands in for one serial port: the device under test opens the slave
// by its path, and the test writes to the master as the far end. If no pair can be had, the name
// stays empty. The slave is also held open here, so the line does not hang up when a device closes
// its own descriptor.
struct Pty
{
   int master = -1;
   int slave = -1;
   std::string name;
   Pty()
   {
      char buffer[256] = {};
      if (::openpty(&master, &slave, buffer, nullptr, nullptr) == 0) {
         name = buffer;
      }
   }
   ~Pty()
   {
      ::close(master);
      ::close(slave);
   }
};

// Gives each test its own root folder, with process id and test name in the path so that parallel
// runs do not meet. The options start at their defaults; a test sets them before it builds the
// container, which takes its choice of devices from them.
class ExternalDevicesTest : public ::testing::Test
{
protected:
   ExternalDevicesTest()
   {
      root = std::filesystem::temp_directory_path()
           / ("tarvo-extdev-" + std::to_string(::getpid()) + "-"
              + ::testing::UnitTest::GetInstance()->current_test_info()->name());
      // Clears what an earlier process with the same id may have left, since creating a symlink
      // over an existing one would throw.
      std::filesystem::remove_all(root);
      std::filesystem::create_directories(root / "dev");
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      // The table of port names: each board node a pseudo-terminal.
      for (std::size_t i = 0; i < ptys.size(); ++i) {
         // Names count from 1 and the array from 0, so /dev/ttyS4 leads to ptys[3].
         std::filesystem::create_symlink(ptys[i].name, root / "dev" / ("ttyS" + std::to_string(i + 1)));
      }
   }
   ~ExternalDevicesTest() override
   {
      ::unsetenv("TARVO_ROOT");
      std::filesystem::remove_all(root);
   }

   // The processor text is passed in directly, so the model does not depend on a cpuinfo file;
   // with sun7i the board counts as an A20, and only the hardware version varies between callers.
   static update::ModelData Board(const char* hwver)
   {
      update::ModelData board(zodarez::UBoot::Variables{{"hwver", hwver}});
      board.Parse("", "Hardware : sun7i (Device Tree)");
      return board;
   }

   // A free port: 4000 where it is free, else one the system gives.
   static std::uint16_t UdpPort()
   {
      // Finds out by binding and closing again. Returning 0 leaves the choice to the system when
      // the container binds, so callers must read the real port from the bus name.
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(4000);
      const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(fd);
      return free ? 4000 : 0;
   }

   std::filesystem::path root;
   std::array<Pty, 4> ptys;
   option::SerialPort ports;
   option::CO co;
   option::Traffic traffic;
};

TEST_F(ExternalDevicesTest, NoSerialDeviceAndTheNetworkSourceGiveOneUdpGdl90Receiver)
{
   traffic.networkSource = option::Traffic::GDL90Udp;
   const update::ModelData board = Board("3.10");
   // Any free port: the heartbeat test beside it may hold 4000.
   tarvo::ExternalDevices devices({nullptr, nullptr, 0, 0}, ports, co, traffic, board);
   ASSERT_EQ(devices.GetDeviceCount(), 1u);
   ASSERT_NE(devices.GetGdl90Device(), nullptr);
   // The one device is reachable both by its index and by its kind, and both ways must lead to the
   // same object.
   EXPECT_EQ(devices.GetTestDevice(0), devices.GetGdl90Device());
   EXPECT_GT(devices.GetDescriptor(0), 0);
   // Searching backwards from position 0 is a test for the prefix; the number after it is the
   // system's choice and cannot be compared.
   EXPECT_EQ(devices.GetGdl90Device()->GetBus().GetName().rfind("UDP:", 0), 0u);

   traffic.networkSource = option::Traffic::NoNetwork;
   // Built while the first container still exists, from the same options with only the network
   // source changed, so the missing device is due to that change alone.
   tarvo::ExternalDevices none({nullptr, nullptr, 0, 0}, ports, co, traffic, board);
   EXPECT_EQ(none.GetDeviceCount(), 0u);
}

TEST_F(ExternalDevicesTest, TheGdl90HeartbeatLandsInTheRecordingByteForByte)
{
   const std::uint16_t port = UdpPort();
   tarvo::ExternalDevices devices({nullptr, nullptr, port, 0}, ports, co, traffic, Board("3.10"));
   ASSERT_NE(devices.GetGdl90Device(), nullptr);
   const std::string name = devices.GetGdl90Device()->GetBus().GetName();
   // Skips the four characters of "UDP:", so "UDP:4000" gives 4000; this also works when the
   // system chose the port.
   const auto bound = static_cast<std::uint16_t>(std::stoi(name.substr(4)));
   const std::filesystem::path file = root / "GDL90-test.dat";
   // The recorder starts before the process loop and before anything is sent, so the first byte is
   // already recorded.
   ASSERT_TRUE(devices.GetGdl90Recorder().Start(file.string()));
   devices.StartProcessLoop();

   const std::vector<std::uint8_t> heartbeat(Heartbeat.begin(), Heartbeat.end());
   ASSERT_EQ(SendHeartbeat(bound), 11);
   // Bytes and frames are counted separately, so both are awaited: 11 bytes received do not yet
   // prove that a frame was recognised.
   EXPECT_TRUE(WaitFor([&] {
      return devices.GetGdl90Device()->GetByteCount() >= 11 && devices.GetGdl90Device()->GetFrameCount() >= 1;
   }));
   // The loop stops before the recorder, so nothing is still arriving when the recording is ended
   // and the file is read back.
   devices.StopProcessLoop();
   devices.GetGdl90Recorder().Stop();

   std::ifstream in(file, std::ios::binary);
   const std::vector<std::uint8_t> recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // The recording holds the raw stream, including the 0x7E flag at either end, not the decoded
   // frame.
   EXPECT_EQ(recorded, heartbeat);
   EXPECT_EQ(devices.GetGdl90Device()->GetFrameCount(), 1u);
}

// A program that ended a moment ago may still hold the GDL 90 port as the
// next one starts: the port is tried again until it is free, and then
// heard.
TEST_F(ExternalDevicesTest, AGdl90PortHeldAtTheStartIsTakenOnceItIsFree)
{
   // Binding with the port left at zero makes the system pick one; getsockname then tells which,
   // in network byte order.
   const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in held{};
   held.sin_family = AF_INET;
   ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&held), sizeof held), 0);
   socklen_t size = sizeof held;
   ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&held), &size), 0);
   const std::uint16_t port = ntohs(held.sin_port);

   tarvo::ExternalDevices::Environment env;
   env.udpPort = port;
   env.startDelayMs = 0;
   // A short retry interval, so many attempts fit into the minute that WaitFor allows.
   env.udpRetryMs = 20;
   testing::internal::CaptureStderr();
   tarvo::ExternalDevices devices(env, ports, co, traffic, Board("3.10"));
   ASSERT_NE(devices.GetGdl90Device(), nullptr);
   // The device exists although its port could not be opened; the negative descriptor is how the
   // container shows that.
   EXPECT_LT(devices.GetDescriptor(0), 0);
   devices.StartProcessLoop();
   ::close(holder);

   // The heartbeat is sent again at each step because a datagram to a port that nobody has bound
   // is lost, and the moment of the successful retry is unknown. More than one may therefore be
   // heard.
   const bool heard = WaitFor([&] { return devices.GetGdl90Device()->GetFrameCount() >= 1; },
                              [port] { SendHeartbeat(port); });
   // Stopped before the captured text is fetched, so the device loop no longer writes messages
   // while the test evaluates them.
   devices.StopProcessLoop();
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_TRUE(heard) << "the listener never opened the port once it was free";
   // Told once, however often it was tried.
   EXPECT_EQ(testsupport::Occurrences(log, "not available"), 1u) << log;
   EXPECT_NE(log.find("GDL 90 listens on UDP:" + std::to_string(port)), std::string::npos) << log;
}

TEST_F(ExternalDevicesTest, PortOneIsTheBoardsFirstSerialNodeByHardwareVersion)
{
   traffic.networkSource = option::Traffic::NoNetwork;
   ports.devices[0] = static_cast<std::uint16_t>(Device::NMEAIn);
   ports.baudRates[0] = 0; // 38400
   struct Case
   {
      const char* hwver;
      const char* node;
      std::size_t pty; // ttyS<n> is ptys[n - 1]
   };
   // The same first port setting leads to a different node by hardware version: 3.10 gives ttyS4,
   // whose far end is ptys[3], and 3.8 gives ttyS3 with ptys[2]. Each pass builds and destroys its
   // own container.
   for (const Case& c : {Case{"3.10", "/dev/ttyS4", 3}, Case{"3.8", "/dev/ttyS3", 2}}) {
      tarvo::ExternalDevices devices({nullptr, nullptr, 0, 0}, ports, co, traffic, Board(c.hwver));
      ASSERT_EQ(devices.GetDeviceCount(), 1u) << c.hwver;
      vazu::gnss::ExtendedReceiverNMEA* nmea = devices.GetExternalNMEAReceiver();
      ASSERT_NE(nmea, nullptr);
      EXPECT_EQ(nmea->GetBus().GetName(), c.node);
      // The sentence written on that pty's far end reaches the receiver.
      const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
      ASSERT_EQ(::write(ptys[c.pty].master, gga.data(), gga.size()), static_cast<ssize_t>(gga.size()));
      // No process loop runs here, so the test drives the receiver itself between checks. The
      // result is not looked at because the next line demands exactly one message.
      WaitFor([&] { return nmea->GetMessageCount() != 0; }, [&] { nmea->Process(); });
      EXPECT_EQ(nmea->GetMessageCount(), 1u) << c.hwver;
   }
}

// Off the board the data root says what the machine is: without a
// proc/cpuinfo it is the A20 board (whose ports are all unset here), with
// the one scripts/run and the tests write it is a PC, whose GNSS port
// /dev/ttyUSB1 (below the root) is opened and read.
TEST_F(ExternalDevicesTest, TheDataRootsCpuInformationChoosesThePortsOfThePc)
{
   traffic.networkSource = option::Traffic::NoNetwork;
   Pty usb;
   std::filesystem::create_symlink(usb.name, root / "dev" / "ttyUSB1");
   std::filesystem::create_directories(root / "proc");
   struct Case
   {
      const char* cpuInfo; // null: no file
      update::ModelData::CPU cpu;
   };
   // The PC case stands between two A20 cases, so the choice is seen to change in both directions
   // and to follow the file, not the order.
   for (const Case& c : {Case{nullptr, update::ModelData::CPU::A20}, Case{"Hardware\t: PC\n", update::ModelData::CPU::PC},
                         Case{"Hardware\t: sun7i\n", update::ModelData::CPU::A20}}) {
      // Removed on each pass so that a case without text really meets no file; removing a missing
      // file is no error.
      std::filesystem::remove(root / "proc" / "cpuinfo");
      if (c.cpuInfo != nullptr) {
         // The temporary stream closes at the end of this statement, so the text is complete
         // before the board parses it.
         std::ofstream(root / "proc" / "cpuinfo") << c.cpuInfo;
      }
      update::ModelData board(zodarez::UBoot::Variables{});
      testing::internal::CaptureStderr();
      board.Parse(); // the root's /proc/cmdline and /proc/cpuinfo
      testing::internal::GetCapturedStderr();
      ASSERT_EQ(board.GetCPU(), c.cpu) << (c.cpuInfo ? c.cpuInfo : "no cpuinfo");
      tarvo::ExternalDevices devices({nullptr, nullptr, 0, 0}, ports, co, traffic, board);
      if (c.cpu != update::ModelData::CPU::PC) {
         EXPECT_EQ(devices.GetDeviceCount(), 0u);
         EXPECT_EQ(devices.GetExternalNMEAReceiver(), nullptr);
         // No port is configured in this test, so the A20 has no device to check; the PC opens its
         // GNSS port without such a setting.
         continue;
      }
      ASSERT_EQ(devices.GetDeviceCount(), 1u);
      vazu::gnss::ExtendedReceiverNMEA* nmea = devices.GetExternalNMEAReceiver();
      ASSERT_NE(nmea, nullptr);
      EXPECT_EQ(nmea->GetBus().GetName(), "/dev/ttyUSB1");
      const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
      ASSERT_EQ(::write(usb.master, gga.data(), gga.size()), static_cast<ssize_t>(gga.size()));
      WaitFor([&] { return nmea->GetMessageCount() != 0; }, [&] { nmea->Process(); });
      EXPECT_EQ(nmea->GetMessageCount(), 1u);
   }
}

TEST_F(ExternalDevicesTest, KindsWithoutADeviceHereAndASerialGdl90)
{
   // Three ports are configured but one device results: the radio and the transponder create none
   // here. The third port is /dev/ttyS2 on hardware 3.10, and its receiver takes the place of the
   // network one.
   ports.devices[0] = static_cast<std::uint16_t>(Device::BeckerRadio);
   ports.devices[1] = static_cast<std::uint16_t>(Device::TrigTransponder);
   ports.devices[2] = static_cast<std::uint16_t>(Device::GDL90);
   traffic.networkSource = option::Traffic::GDL90Udp; // suppressed by the serial receiver
   tarvo::ExternalDevices devices({nullptr, nullptr, 0, 0}, ports, co, traffic, Board("3.10"));
   ASSERT_EQ(devices.GetDeviceCount(), 1u);
   ASSERT_NE(devices.GetGdl90Device(), nullptr);
   EXPECT_EQ(devices.GetGdl90Device()->GetBus().GetName(), "/dev/ttyS2");
}

TEST_F(ExternalDevicesTest, TestModeDropsTheOldDevicesAndTheirReferences)
{
   // The network source stays at its default, which gives a GDL 90 receiver beside the NMEA one,
   // so there are two references to lose.
   ports.devices[0] = static_cast<std::uint16_t>(Device::NMEAIn);
   tarvo::ExternalDevices devices({nullptr, nullptr, 0, 0}, ports, co, traffic, Board("3.10"));
   ASSERT_NE(devices.GetExternalNMEAReceiver(), nullptr);
   ASSERT_NE(devices.GetGdl90Device(), nullptr);
   int replaced = 0;
   // The handler runs inside CreateTest, so its checks see the container in the middle of the
   // exchange; afterwards it would be too late to prove the order.
   devices.SetOnDevicesReplaced([&] {
      ++replaced;
      // Told only once nothing points into the old list any more.
      EXPECT_EQ(devices.GetExternalNMEAReceiver(), nullptr);
      EXPECT_EQ(devices.GetGdl90Device(), nullptr);
   });

   // For the PC the call changes nothing: the two devices stay, the handler is not called and no
   // loop starts.
   devices.CreateTest(update::ModelData::CPU::PC);
   EXPECT_EQ(replaced, 0);
   EXPECT_EQ(devices.GetDeviceCount(), 2u);
   EXPECT_FALSE(devices.IsRunning());

   // For the A20 the list is exchanged for four test devices and the process loop is started by
   // the call itself, which is why the test has to stop it at the end.
   devices.CreateTest(update::ModelData::CPU::A20);
   EXPECT_EQ(replaced, 1);
   EXPECT_EQ(devices.GetDeviceCount(), 4u);
   EXPECT_EQ(devices.GetExternalNMEAReceiver(), nullptr);
   EXPECT_TRUE(devices.IsRunning());
   // The valid indexes are 0 to 3; one past the end gives null.
   EXPECT_EQ(devices.GetTestDevice(4), nullptr);
   devices.StopProcessLoop();
}

// What the FLARM's frames would be handed to: the ids, kept under a lock
// (the device thread sends while the test reads).
class IdSender : public testsender::StubSender
{
public:
   // Keeps only the id, since the test compares kinds and order of messages and not their values;
   // returning true reports the message as sent.
   bool SendU64(can::Id id, std::uint64_t, can::CopySelf) override
   {
      std::lock_guard lock(m_mutex);
      m_ids.push_back(id);
      return true;
   }
   // Returns a copy made under the lock, so the caller can go through it while the device thread
   // goes on adding ids.
   std::vector<can::Id> GetIds() const
   {
      std::lock_guard lock(m_mutex);
      return m_ids;
   }

private:
   mutable std::mutex m_mutex;
   std::vector<can::Id> m_ids;
};

TEST_F(ExternalDevicesTest, AFlarmOnAPortSendsItsTrafficThroughTheDisplaysSender)
{
   traffic.networkSource = option::Traffic::NoNetwork;
   ports.devices[0] = static_cast<std::uint16_t>(Device::Flarm);
   ports.baudRates[0] = 19200;
   can::DirectNOD store;
   IdSender sender;
   tarvo::ExternalDevices devices({&sender, &store, 0, 0}, ports, co, traffic, Board("3.10"));
   ASSERT_EQ(devices.GetDeviceCount(), 1u);
   // The cast gives null for any other kind of device, so it also checks that the port setting
   // chose the FLARM receiver.
   auto* receiver = dynamic_cast<vazu::flarm::ReceiverFlarm*>(devices.GetTestDevice(0));
   ASSERT_NE(receiver, nullptr);
   EXPECT_EQ(receiver->GetBus().GetName(), "/dev/ttyS4");
   devices.StartProcessLoop();
   const std::string text = "$PFLAU,0,1,2,1,2,-30,2,100,500,ABCDEF*61\r\n"
                            "$PFLAA,0,-1234,1234,220,2,DD8F12,180,,30,-1.4,1*19\r\n";
   ASSERT_EQ(::write(ptys[3].master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
   // Two sentences produce four messages, so the test waits for four and compares the exact list
   // only after the loop has stopped.
   EXPECT_TRUE(WaitFor([&] { return sender.GetIds().size() >= 4; }));
   devices.StopProcessLoop();
   EXPECT_EQ(sender.GetIds(), (std::vector<can::Id>{can::Id::TrafficDeviceStatus, can::Id::FlarmAlertPacked,
                                                    can::Id::TrafficItemStatic, can::Id::TrafficItemDynamic}));

   // Without the value store there is no FLARM receiver.
   tarvo::ExternalDevices bare({&sender, nullptr, 0, 0}, ports, co, traffic, Board("3.10"));
   // The port setting is unchanged and the network source is off, so the count of zero comes from
   // the missing store alone.
   EXPECT_EQ(bare.GetDeviceCount(), 0u);
}

} // namespace
