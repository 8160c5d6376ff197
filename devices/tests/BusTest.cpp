// The buses against real peers: a pseudo-terminal's other end for the
// serial port (the same termios code as on the board) and a UDP socket.

#include "devices/gdl90/DeviceSerial.h"
#include "devices/serial/SerialLinux.h"
#include "devices/serial/TCP.h"
#include "devices/tests/support/LinePeers.h"
#include "devices/tests/support/QueueBus.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "devices/serial/UDPListen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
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

// A port on a pseudo-terminal. Every speed it is set to (opening sets the
// stored one) sends the peer four line feeds and then drops both queues:
// the feeds the pseudo-terminal had not passed on by then are dropped too,
// as on a slow line.
struct PtyPort
{
   Pty pty;
   serial::SerialLinux bus{pty.name};
   bool Open()
   {
      ::unsetenv("TARVO_ROOT");
      return !pty.name.empty() && bus.Open() && IsFeeds(TakeUntilMarker());
   }
   // What the peer got before a marker the port writes now.
   std::string TakeUntilMarker()
   {
      const std::uint8_t marker = '#';
      if (bus.Write(std::span(&marker, 1)) != 1) {
         return "no marker";
      }
      std::string text;
      char c = 0;
      pollfd p{pty.master, POLLIN, 0};
      while (::poll(&p, 1, 60000) == 1 && ::read(pty.master, &c, 1) == 1 && c != '#') {
         text += c;
      }
      return text;
   }
   static bool IsFeeds(const std::string& text) { return text.size() <= 4 && text == std::string(text.size(), '\n'); }
   // Bytes from the peer, once the port has them all.
   bool PutFromPeer(const std::string& text)
   {
      if (::write(pty.master, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
         return false;
      }
      return linepeers::WaitFor([&] { return Waiting() >= static_cast<int>(text.size()); });
   }
   int Waiting() const
   {
      int n = -1;
      ::ioctl(bus.GetDescriptor(), FIONREAD, &n);
      return n;
   }
};

TEST(SerialLinuxTest, CarriesBytesBothWaysOverAPseudoTerminal)
{
   PtyPort port;
   ASSERT_TRUE(port.Open());
   serial::SerialLinux& bus = port.bus;
   Pty& pty = port.pty;
   const std::uint8_t out[] = {'$', 'G', 'P', 0x00, 0x7E, 0xFF};
   ASSERT_EQ(bus.Write(out), 6);
   std::uint8_t in[16] = {};
   ASSERT_EQ(::read(pty.master, in, sizeof in), 6);
   EXPECT_EQ(std::vector<std::uint8_t>(in, in + 6), std::vector<std::uint8_t>(out, out + 6)); // raw: nothing translated

   const std::uint8_t back[] = {'\r', '\n', 0x11, 0x13};
   ASSERT_EQ(::write(pty.master, back, sizeof back), 4);
   EXPECT_EQ(ReadAll(bus), std::vector<std::uint8_t>(back, back + 4));
}

// Every rate sets the same raw 8N1 line; 0 and a rate the port cannot run
// set 38400, 28800 sets 19200. The rate asked for is kept.
TEST(SerialLinuxTest, EveryRateSetsARaw8N1Line)
{
   PtyPort port;
   ASSERT_TRUE(port.Open());
   serial::SerialLinux& bus = port.bus;
   struct Case
   {
      std::uint32_t asked;
      speed_t line;
   };
   for (const Case c :
        {Case{9600, B9600}, Case{0, B38400}, Case{28800, B19200}, Case{12345, B38400}, Case{115200, B115200}}) {
      ASSERT_TRUE(bus.SetSpeed(c.asked)) << c.asked;
      termios tio{};
      ASSERT_EQ(::tcgetattr(bus.GetDescriptor(), &tio), 0);
      EXPECT_EQ(::cfgetospeed(&tio), c.line) << c.asked;
      EXPECT_EQ(tio.c_iflag, static_cast<tcflag_t>(IGNPAR)) << c.asked;
      EXPECT_EQ(tio.c_oflag, 0u) << c.asked;
      EXPECT_EQ(tio.c_lflag, 0u) << c.asked;
      EXPECT_EQ(tio.c_cflag & ~static_cast<tcflag_t>(CBAUD), static_cast<tcflag_t>(CS8 | CREAD | CLOCAL)) << c.asked;
      EXPECT_EQ(tio.c_cc[VMIN], 0);
      EXPECT_EQ(tio.c_cc[VTIME], 0);
      EXPECT_EQ(bus.GetSpeed(), c.asked);
   }
}

// A speed change ends the peer's half-received line with four line feeds
// and drops what arrived at the old rate.
TEST(SerialLinuxTest, ASpeedChangeSendsLineFeedsAndDropsWhatArrived)
{
   PtyPort port;
   ASSERT_TRUE(port.Open());
   std::size_t feeds = 0;
   for (const std::uint32_t rate : {19200u, 9600u, 57600u, 4800u, 38400u, 115200u, 2400u, 19200u}) {
      ASSERT_TRUE(port.PutFromPeer("abc"));
      ASSERT_TRUE(port.bus.SetSpeed(rate));
      EXPECT_EQ(port.Waiting(), 0) << rate;
      std::uint8_t b[8];
      EXPECT_LE(port.bus.Read(b), 0) << rate;
      const std::string sent = port.TakeUntilMarker();
      EXPECT_TRUE(PtyPort::IsFeeds(sent)) << rate;
      feeds += sent.size();
   }
   EXPECT_GT(feeds, 0u);
}

TEST(SerialLinuxTest, APortThatIsNotThereFailsToOpen)
{
   ::setenv("TARVO_ROOT", "/nonexistent-root-for-test", 1);
   serial::SerialLinux bus("/dev/ttyS4");
   EXPECT_FALSE(bus.Open());
   EXPECT_LT(bus.GetDescriptor(), 0);
   std::uint8_t b[4];
   EXPECT_EQ(bus.Read(b), 0);
   EXPECT_EQ(bus.Write(b), 0);
   ::unsetenv("TARVO_ROOT");
}

int SendUdp(std::uint16_t port, const std::vector<std::uint8_t>& bytes, const char* from = nullptr)
{
   const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
   if (from != nullptr) {
      sockaddr_in self{};
      self.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &self.sin_addr);
      if (::bind(fd, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
         ::close(fd);
         return -1;
      }
   }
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

TEST(UDPListenTest, ListensOnEveryLocalAddressAndTakesOneSender)
{
   common::FakeMonotonicClock clock(100000); // no time passes: the first sender never falls silent
   serial::UDPListen bus(0);
   ASSERT_TRUE(bus.Open());
   // A GDL 90 box on the Wi-Fi sends to the display's address there.
   sockaddr_in bound{};
   socklen_t size = sizeof bound;
   ASSERT_EQ(::getsockname(bus.GetDescriptor(), reinterpret_cast<sockaddr*>(&bound), &size), 0);
   EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_ANY));

   // The first sender heard is the one; another host's datagrams are dropped.
   ASSERT_EQ(SendUdp(bus.GetPort(), {1, 2}, "127.0.0.1"), 2);
   ASSERT_EQ(SendUdp(bus.GetPort(), {9, 9, 9}, "127.0.0.2"), 3);
   ASSERT_EQ(SendUdp(bus.GetPort(), {3}, "127.0.0.1"), 1);
   EXPECT_EQ(ReadAll(bus), (std::vector<std::uint8_t>{1, 2, 3}));
   EXPECT_EQ(bus.GetForeignDatagrams(), 1u);

   // A set sender is the only one from the start.
   serial::UDPListen set(0, "127.0.0.1", "127.0.0.2");
   ASSERT_TRUE(set.Open());
   ASSERT_EQ(SendUdp(set.GetPort(), {1}, "127.0.0.1"), 1);
   ASSERT_EQ(SendUdp(set.GetPort(), {2}, "127.0.0.2"), 1);
   EXPECT_EQ(ReadAll(set), (std::vector<std::uint8_t>{2}));
   EXPECT_EQ(set.GetForeignDatagrams(), 1u);
}

// What the bus gives of one datagram from a host: its bytes, or nothing once
// it was counted as another sender's (0xEE: neither came).
std::vector<std::uint8_t> Heard(serial::UDPListen& bus, const std::vector<std::uint8_t>& datagram, const char* from)
{
   const std::uint32_t foreign = bus.GetForeignDatagrams();
   std::vector<std::uint8_t> out;
   if (SendUdp(bus.GetPort(), datagram, from) != static_cast<int>(datagram.size())) {
      return {0xEE}; // not sent
   }
   const bool arrived = linepeers::WaitFor([&] {
      std::uint8_t b[64];
      const int n = bus.Read(b);
      if (n > 0) {
         out.insert(out.end(), b, b + n);
      }
      return out.size() >= datagram.size() || bus.GetForeignDatagrams() != foreign;
   });
   return arrived ? out : std::vector<std::uint8_t>{0xEE};
}

// A GDL 90 box that restarts with a new address (or another host that sent
// first) is heard once the sender taken has been silent for five seconds;
// while it speaks, nobody else is.
TEST(UDPListenTest, TheNextSenderIsTakenOnlyAfterTheFirstFellSilent)
{
   using Bytes = std::vector<std::uint8_t>;
   common::FakeMonotonicClock clock(100000);
   serial::UDPListen bus(0);
   ASSERT_TRUE(bus.Open());
   ASSERT_EQ(Heard(bus, {1}, "127.0.0.1"), Bytes{1});
   clock.Advance(serial::UDPListen::SenderSilenceMs - 1);
   EXPECT_EQ(Heard(bus, {2}, "127.0.0.2"), Bytes{});
   // Silence counts from its last datagram.
   EXPECT_EQ(Heard(bus, {3}, "127.0.0.1"), Bytes{3});
   clock.Advance(serial::UDPListen::SenderSilenceMs - 1);
   EXPECT_EQ(Heard(bus, {4}, "127.0.0.2"), Bytes{});
   clock.Advance(1);
   std::string logged;
   Bytes taken;
   {
      testsupport::CaptureOutput capture;
      taken = Heard(bus, {5, 6}, "127.0.0.2");
      logged = capture.Err();
   }
   EXPECT_EQ(taken, (Bytes{5, 6}));
   EXPECT_NE(logged.find("127.0.0.1 silent for 5000 ms; taking datagrams from 127.0.0.2"), std::string::npos)
      << logged;
   // Now the first is the other host.
   EXPECT_EQ(Heard(bus, {7}, "127.0.0.1"), Bytes{});
   EXPECT_EQ(Heard(bus, {8}, "127.0.0.2"), Bytes{8});
   EXPECT_EQ(bus.GetForeignDatagrams(), 3u);

   // A sender set by address stays the only one, silent or not.
   serial::UDPListen set(0, "127.0.0.1", "127.0.0.2");
   ASSERT_TRUE(set.Open());
   ASSERT_EQ(Heard(set, {1}, "127.0.0.2"), Bytes{1});
   clock.Advance(600000);
   EXPECT_EQ(Heard(set, {2}, "127.0.0.1"), Bytes{});
}

TEST(Gdl90DeviceTest, AliveFor5000MsAfterAHeartbeat)
{
   common::FakeMonotonicClock clock(100000);
   auto bus = std::make_unique<testbus::QueueBus>();
   testbus::QueueBus& feed = *bus;
   vazu::gdl90::DeviceSerial device(std::move(bus), nullptr);
   device.Process();
   EXPECT_FALSE(device.IsAlive());
   const std::vector<std::uint8_t> heartbeat{0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E};
   feed.Put(std::string(heartbeat.begin(), heartbeat.end()));
   device.Process();
   EXPECT_TRUE(device.IsAlive());
   clock.Advance(4999);
   EXPECT_TRUE(device.IsAlive());
   clock.Advance(1);
   EXPECT_FALSE(device.IsAlive());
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

TEST(SerialLinuxTest, RatesAsSttyReadsThemBackOnASocatPair)
{
   const auto dir = scratch::MakeDir();
   linepeers::SocatPair pair(dir / "a", dir / "b", 57600);
   ASSERT_TRUE(pair.IsReady());
   ::unsetenv("TARVO_ROOT");
   serial::SerialLinux bus((dir / "a").string());
   ASSERT_TRUE(bus.Open());
   const auto speed = [&] {
      const auto out = peer::Run("stty", {"-F", QString::fromStdString((dir / "a").string())}, {});
      return out ? out->toStdString() : std::string("stty failed");
   };
   // Opened at its stored 38400, whatever socat set.
   EXPECT_NE(speed().find("speed 38400 baud"), std::string::npos) << speed();
   // 230400 runs for real; 28800 is no termios rate and runs at 19200.
   ASSERT_TRUE(bus.SetSpeed(230400));
   EXPECT_NE(speed().find("speed 230400 baud"), std::string::npos) << speed();
   ASSERT_TRUE(bus.SetSpeed(28800));
   EXPECT_NE(speed().find("speed 19200 baud"), std::string::npos) << speed();
   EXPECT_EQ(bus.GetSpeed(), 28800u);
}

class TcpPeer
{
public:
   TcpPeer()
   {
      m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t size = sizeof a;
      ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
      ::listen(m_listen, 4);
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &size);
      port = ntohs(a.sin_port);
   }
   ~TcpPeer()
   {
      CloseConnection();
      ::close(m_listen);
   }
   // A connection waiting now, if any.
   bool Accept()
   {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 0) != 1) {
         return false;
      }
      m_connection = ::accept(m_listen, nullptr, nullptr);
      return m_connection >= 0;
   }
   void Send(const std::string& text) { ::send(m_connection, text.data(), text.size(), MSG_NOSIGNAL); }
   void CloseConnection()
   {
      if (m_connection >= 0) {
         ::close(m_connection);
         m_connection = -1;
      }
   }
   std::uint16_t port = 0;

private:
   int m_listen = -1;
   int m_connection = -1;
};

std::string ReadText(serial::AbstractBus& bus, std::size_t want)
{
   std::string text;
   linepeers::WaitFor([&] {
      std::uint8_t b[64];
      const int n = bus.Read(b);
      if (n > 0) {
         text.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
      }
      return text.size() >= want;
   });
   return text;
}

TEST(TCPTest, AfterThePeerHangsUpItConnectsAgainAtOnceOnANewSocketUnderTheSameDescriptor)
{
   common::FakeMonotonicClock clock(5000000); // no time passes
   TcpPeer peerSide;
   serial::TCP bus("127.0.0.1", peerSide.port);
   ASSERT_TRUE(bus.Open());
   const int fd = bus.GetDescriptor();
   ASSERT_TRUE(linepeers::WaitFor([&] { return peerSide.Accept(); }));
   peerSide.Send("$GPGGA");
   EXPECT_EQ(ReadText(bus, 6), "$GPGGA");

   peerSide.CloseConnection();
   // The next reads see the end and connect again, without a pause.
   ASSERT_TRUE(linepeers::WaitFor([&] {
      std::uint8_t b[16];
      bus.Read(b);
      return peerSide.Accept();
   }));
   EXPECT_EQ(bus.GetConnectCount(), 2u);
   EXPECT_EQ(bus.GetDescriptor(), fd);
   peerSide.Send("*47\r\n");
   EXPECT_EQ(ReadText(bus, 5), "*47\r\n");
}

TEST(TCPTest, NotADottedAddress)
{
   serial::TCP bus("localhost", 1);
   EXPECT_FALSE(bus.Open());
   std::uint8_t b[4];
   EXPECT_EQ(bus.Read(b), 0);
}

} // namespace
