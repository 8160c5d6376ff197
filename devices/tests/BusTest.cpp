// The buses against real peers: a pseudo-terminal's other end for the
// serial port (the same termios code as on the board) and a UDP socket.

#include "devices/gdl90/DeviceSerial.h"
#include "devices/gnss/ReceiverNMEA.h"
#include "devices/serial/SerialLinux.h"
#include "devices/serial/UDPListen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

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
      if (master >= 0) {
         ::close(master);
      }
      if (slave >= 0) {
         ::close(slave);
      }
   }
};

std::vector<std::uint8_t> ReadAll(serial::AbstractBus& bus)
{
   std::vector<std::uint8_t> out;
   std::uint8_t buffer[64];
   for (int i = 0; i < 50; ++i) {
      const int n = bus.Read(buffer);
      if (n > 0) {
         out.insert(out.end(), buffer, buffer + n);
      } else {
         ::usleep(2000);
      }
   }
   return out;
}

TEST(SerialLinuxTest, CarriesBytesBothWaysOverAPseudoTerminal)
{
   Pty pty;
   ASSERT_FALSE(pty.name.empty());
   ::unsetenv("TARVO_ROOT");
   serial::SerialLinux bus(pty.name);
   ASSERT_TRUE(bus.Open());
   const std::uint8_t out[] = {'$', 'G', 'P', 0x00, 0x7E, 0xFF};
   ASSERT_EQ(bus.Write(out), 6);
   std::uint8_t in[16] = {};
   ASSERT_EQ(::read(pty.master, in, sizeof in), 6);
   EXPECT_EQ(std::vector<std::uint8_t>(in, in + 6), std::vector<std::uint8_t>(out, out + 6)); // raw: nothing translated

   const std::uint8_t back[] = {'\r', '\n', 0x11, 0x13};
   ASSERT_EQ(::write(pty.master, back, sizeof back), 4);
   EXPECT_EQ(ReadAll(bus), std::vector<std::uint8_t>(back, back + 4));
}

TEST(SerialLinuxTest, SpeedZeroIs38400AndAnUnknownRateKeepsThePresentOne)
{
   Pty pty;
   ASSERT_FALSE(pty.name.empty());
   ::unsetenv("TARVO_ROOT");
   serial::SerialLinux bus(pty.name);
   ASSERT_TRUE(bus.Open());
   ASSERT_TRUE(bus.SetSpeed(9600));
   termios tio{};
   ASSERT_EQ(::tcgetattr(bus.GetDescriptor(), &tio), 0);
   EXPECT_EQ(::cfgetospeed(&tio), B9600);

   ASSERT_TRUE(bus.SetSpeed(0));
   ASSERT_EQ(::tcgetattr(bus.GetDescriptor(), &tio), 0);
   EXPECT_EQ(::cfgetospeed(&tio), B38400);
   EXPECT_EQ(bus.GetSpeed(), 38400u);

   EXPECT_FALSE(bus.SetSpeed(12345));
   EXPECT_EQ(bus.GetSpeed(), 38400u);
}

TEST(SerialLinuxTest, APortThatIsNotThereFailsToOpen)
{
   ::setenv("TARVO_ROOT", "/nonexistent-root-for-test", 1);
   serial::SerialLinux bus("/dev/ttyS4");
   EXPECT_FALSE(bus.Open());
   EXPECT_LT(bus.GetDescriptor(), 0);
   std::uint8_t b[4];
   EXPECT_EQ(bus.Read(b), -1);
   ::unsetenv("TARVO_ROOT");
}

int SendUdp(std::uint16_t port, const std::vector<std::uint8_t>& bytes)
{
   const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in to{};
   to.sin_family = AF_INET;
   to.sin_port = htons(port);
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   const auto n = ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
   ::close(fd);
   return static_cast<int>(n);
}

TEST(UDPListenTest, ADatagramLongerThanTheReadBufferLosesNothing)
{
   serial::UDPListen bus(0);
   ASSERT_TRUE(bus.Open());
   ASSERT_NE(bus.GetPort(), 0);
   std::vector<std::uint8_t> datagram(1000);
   for (std::size_t i = 0; i < datagram.size(); ++i) {
      datagram[i] = static_cast<std::uint8_t>(i * 7);
   }
   ASSERT_EQ(SendUdp(bus.GetPort(), datagram), 1000);
   EXPECT_EQ(ReadAll(bus), datagram);
}

TEST(Gdl90DeviceTest, RecordsEveryByteAndCountsFrames)
{
   // The FAA GDL 90 heartbeat example, twice in one datagram.
   const std::vector<std::uint8_t> heartbeat{0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E};
   auto bus = std::make_unique<serial::UDPListen>(0);
   ASSERT_TRUE(bus->Open());
   const std::uint16_t port = bus->GetPort();
   vazu::gdl90::DeviceSerial device(std::move(bus), nullptr);
   std::vector<std::uint8_t> recorded;
   device.SetRecorder([&](std::span<const std::uint8_t> b) { recorded.insert(recorded.end(), b.begin(), b.end()); });
   EXPECT_FALSE(device.IsAlive());
   std::vector<std::uint8_t> both = heartbeat;
   both.insert(both.end(), heartbeat.begin(), heartbeat.end());
   ASSERT_EQ(SendUdp(port, both), 22);
   for (int i = 0; i < 50 && recorded.size() < 22; ++i) {
      device.Process();
      ::usleep(2000);
   }
   EXPECT_EQ(recorded, both);
   EXPECT_EQ(device.GetFrameCount(), 2u);
   EXPECT_TRUE(device.IsAlive());
}

TEST(ReceiverNMEATest, OnlySentencesWithTheirChecksumCount)
{
   struct Case
   {
      const char* sentence;
      bool valid;
   };
   const Case cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", true},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48", false},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", true},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a", true},
      {"$GPRMC,123519,A*ZZ", false},
      {"GPRMC*00", false},
      {"$*", false},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(vazu::gnss::ReceiverNMEA::IsValidSentence(c.sentence), c.valid) << c.sentence;
   }
}

TEST(ReceiverNMEATest, ANavigatorOnAPseudoTerminalBecomesAlive)
{
   Pty pty;
   ASSERT_FALSE(pty.name.empty());
   ::unsetenv("TARVO_ROOT");
   auto bus = std::make_unique<serial::SerialLinux>(pty.name);
   ASSERT_TRUE(bus->Open());
   vazu::gnss::ReceiverNMEA device(std::move(bus), 2);
   const std::string junk(300, 'x'); // an overlong line is dropped whole
   const std::string text = "$GP" + junk + "\r\n$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
   ASSERT_EQ(::write(pty.master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
   for (int i = 0; i < 50 && device.GetSentenceCount() == 0; ++i) {
      device.Process();
      ::usleep(2000);
   }
   EXPECT_EQ(device.GetSentenceCount(), 1u);
   EXPECT_TRUE(device.IsAlive());
   EXPECT_TRUE(device.GetReceiver().IsAlive());
}

} // namespace
