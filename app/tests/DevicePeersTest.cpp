// Radios, transponders and the small devices as the running program drives
// them: configured on a serial port of the device container, on a
// pseudo-terminal where the device peer plays the device. Every frame the
// display sends is compared with the protocol's literal bytes.

#include "app/extdev/ExternalDevices.h"
#include "devices/model/tests/support/StubSender.h"
#include "devices/radio/Radio.h"
#include "devices/tests/support/LinePeers.h"
#include "devices/transponder/Transponder.h"
#include "options/OptionCO.h"
#include "options/OptionSerialPort.h"
#include "options/OptionTraffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

using vazu::extdev::Device;

// The CAN sender, written on the device thread.
class LockedSender : public testsender::StubSender
{
public:
   // Appends and does not overwrite, so a value that was sent for a moment can still be found
   // later.
   bool SendFloat(can::Id id, float value, can::CopySelf) override
   {
      const std::lock_guard lock(m_mutex);
      m_values.emplace_back(id, value);
      return true;
   }
   // Searches the whole history with a tolerance of 0.001. Values are not cleared between two
   // devices of one test, so each device there needs readings that differ from the earlier ones,
   // or an old value would satisfy the check.
   bool Has(can::Id id, float value) const
   {
      const std::lock_guard lock(m_mutex);
      return std::any_of(m_values.begin(), m_values.end(),
                         [&](const auto& v) { return v.first == id && std::fabs(v.second - value) < 1e-3f; });
   }

private:
   mutable std::mutex m_mutex;
   std::vector<std::pair<can::Id, float>> m_values;
};

// Gives each test its own root folder, with a dev folder in which the peer's link takes the place
// of the serial port. Start brings up the peer and then the container; the destructor takes them
// down in the opposite order.
class DevicePeersTest : public testing::Test
{
protected:
   DevicePeersTest()
   {
      // Process number and test name keep tests that run side by side apart; a folder left by an
      // earlier process with the same number is removed first.
      root = std::filesystem::temp_directory_path()
           / ("tarvo-peers-" + std::to_string(::getpid()) + "-"
              + testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(root);
      std::filesystem::create_directories(root / "dev");
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      co.SetCoefficient(0, 0.0f);
      traffic.networkSource = option::Traffic::NoNetwork;
   }
   ~DevicePeersTest() override
   {
      // The device thread is stopped before the container goes, and the peer goes last, so the
      // line stays open as long as that thread may use it.
      if (devices) {
         devices->StopProcessLoop();
      }
      devices.reset();
      peer.reset();
      ::unsetenv("TARVO_ROOT");
      std::filesystem::remove_all(root);
   }

   // The peer on port 1 (the board's /dev/ttyS4), the device container with
   // the kind there, running.
   void Start(Device kind, std::uint32_t speed, QStringList peerArguments)
   {
      peerArguments << "--link" << QString::fromStdString((root / "dev" / "ttyS4").string());
      peer = std::make_unique<linepeers::Peer>(PeerPath(), peerArguments);
      ASSERT_TRUE(peer->IsStarted());
      // The link must exist before the container opens its ports, so this waits for the peer's
      // ready line and not merely for its process.
      ASSERT_TRUE(peer->WaitForOutput("devicepeer ready"));
      ports.devices[0] = static_cast<std::uint16_t>(kind);
      ports.baudRates[0] = speed;
      // The board is described by fixed text and not by the machine running the test, so that port
      // 1 is ttyS4 everywhere.
      update::ModelData board(zodarez::UBoot::Variables{{"hwver", "3.10"}});
      board.Parse("", "Hardware : sun7i (Device Tree)");
      tarvo::ExternalDevices::Environment environment{&sender, nullptr, 0, 0};
      devices = std::make_unique<tarvo::ExternalDevices>(environment, ports, co, traffic, board);
      ASSERT_EQ(devices->GetDeviceCount(), 1u);
      // A descriptor above zero shows that the port was really opened through the link; the device
      // count alone would not.
      ASSERT_GT(devices->GetDescriptor(0), 0);
      devices->StartProcessLoop();
   }

   static QString PeerPath()
   {
      return QString::fromStdString(std::string(TARVO_BINARY_DIR) + "/tools/devicepeer/devicepeer");
   }

   static vazu::radio::Frequency At(float mhz, std::string_view name = {})
   {
      vazu::radio::Frequency f;
      f.mhz = mhz;
      f.SetName(name);
      return f;
   }
   // Frequencies are floats in MHz: 0.001 is 1 kHz, finer than the steps used here and wider than
   // the rounding of a float.
   static bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

   std::filesystem::path root;
   option::SerialPort ports;
   option::CO co;
   option::Traffic traffic;
   LockedSender sender;
   std::unique_ptr<linepeers::Peer> peer;
   std::unique_ptr<tarvo::ExternalDevices> devices;
};

TEST_F(DevicePeersTest, AnATR833IsPingedAskedAndSetByteForByte)
{
   ASSERT_NO_FATAL_FAILURE(Start(Device::ATR833, 9600, {"--device", "atr833"}));
   vazu::radio::Radio* radio = devices->GetRadio();
   ASSERT_NE(radio, nullptr);
   EXPECT_TRUE(peer->WaitForOutput("rx 02 72 10 62"));
   // Alive, the display asks for all data and takes both frequencies.
   EXPECT_TRUE(peer->WaitForOutput("rx 02 72 82 F0"));
   EXPECT_TRUE(
      linepeers::WaitFor([&] { return radio->IsAlive() && Near(radio->GetFrequencies().standby.mhz, 121.5f); }));
   radio->SetStandby(At(122.8f));
   EXPECT_TRUE(peer->WaitForOutput("rx 02 72 12 7A A0 BA"));
   // The radio's report of it is acknowledged and stored.
   EXPECT_TRUE(peer->WaitForOutput("rx 02 72 06 12"));
   EXPECT_TRUE(linepeers::WaitFor([&] { return Near(radio->GetFrequencies().standby.mhz, 122.8f); }));
   // The swap is checked through the active frequency: 122.8, the standby just set, has to move
   // there.
   radio->Swap();
   EXPECT_TRUE(peer->WaitForOutput("rx 02 72 11 63"));
   EXPECT_TRUE(linepeers::WaitFor([&] { return Near(radio->GetFrequencies().active.mhz, 122.8f); }));
}

TEST_F(DevicePeersTest, AKRT2AppliesACommandOnlyOnAnEarlyAcknowledgement)
{
   // One delay lies inside the time the display grants for an acknowledgement and one beyond it.
   // With 100 the new standby is applied, with 400 it is not, though the same bytes went out.
   for (const int delay : {100, 400}) {
      ASSERT_NO_FATAL_FAILURE(Start(Device::KRT2, 9600, {"--device", "krt2", "--ack-delay", QString::number(delay)}));
      vazu::radio::Radio* radio = devices->GetRadio();
      ASSERT_NE(radio, nullptr);
      EXPECT_TRUE(linepeers::WaitFor([&] { return radio->IsAlive(); }));
      EXPECT_TRUE(peer->WaitForOutput("rx 06"));
      radio->SetStandby(At(122.8f, "LJLJ"));
      // The name takes eight bytes, padded with zeros. The last byte is the exclusive or of the
      // data: 7A xor A0 is DA, and the letters of LJLJ cancel out in pairs.
      EXPECT_TRUE(peer->WaitForOutput("rx 02 52 7A A0 4C 4A 4C 4A 00 00 00 00 DA"));
      EXPECT_TRUE(peer->WaitForOutput("tx 06"));
      if (delay == 100) {
         EXPECT_TRUE(linepeers::WaitFor([&] { return radio->GetFrequencies().standby.GetName() == "LJLJ"; }));
      } else {
         // The display answers a keep-alive sent after the acknowledgement:
         // it has read the acknowledgement, too late to apply.
         EXPECT_TRUE(peer->WaitForOutputAfter("tx 06", "rx 06"));
         EXPECT_FLOAT_EQ(radio->GetFrequencies().standby.mhz, 118.0f);
      }
      // The old peer has to be gone before Start makes a link of the same name for the next one.
      devices->StopProcessLoop();
      devices.reset();
      peer.reset();
   }
}

TEST_F(DevicePeersTest, TrigAndACDRadiosFollowTheirStatus)
{
   ASSERT_NO_FATAL_FAILURE(Start(Device::TrigRadio, 9600, {"--device", "trig"}));
   vazu::radio::Radio* trig = devices->GetRadio();
   EXPECT_TRUE(linepeers::WaitFor([&] { return trig->IsAlive() && Near(trig->GetFrequencies().standby.mhz, 121.5f); }));
   trig->SetStandby(At(118.0f));
   EXPECT_TRUE(peer->WaitForOutput("rx $PGRMC01F00037"));
   EXPECT_TRUE(linepeers::WaitFor([&] { return Near(trig->GetFrequencies().standby.mhz, 118.0f); }));
   devices->StopProcessLoop();
   devices.reset();
   peer.reset();

   ASSERT_NO_FATAL_FAILURE(Start(Device::ACDRadioTransponder, 9600, {"--device", "acd"}));
   vazu::radio::Radio* ac1 = devices->GetRadio();
   vazu::transponder::ITransponder* xpdr = devices->GetTransponder();
   ASSERT_NE(ac1, nullptr);
   ASSERT_NE(xpdr, nullptr);
   EXPECT_TRUE(linepeers::WaitFor([&] { return ac1->IsAlive() && xpdr->IsAlive(); }));
   ac1->SetStandby(At(122.8f));
   // This device gets the code as its squawk at once, which is why the active code is checked
   // below and no swap is sent.
   xpdr->SetStandby(7700);
   // The frequency is written in kHz, 122.8 MHz as 122800. The two digits after the star are the
   // exclusive or of the characters between the dollar sign and the star.
   EXPECT_TRUE(peer->WaitForOutput("rx $PAAVC,S,COM,CHN2,122800*29"));
   EXPECT_TRUE(peer->WaitForOutput("rx $PAAVC,S,XPDR,SQUAWK,7700*02"));
   EXPECT_TRUE(linepeers::WaitFor(
      [&] { return Near(ac1->GetFrequencies().standby.mhz, 122.8f) && xpdr->GetSquawks().active == 7700; }));
}

TEST_F(DevicePeersTest, ATRT800IsAskedForItsStatusAndSetByteForByte)
{
   ASSERT_NO_FATAL_FAILURE(Start(Device::TRT800, 9600, {"--device", "trt800"}));
   vazu::transponder::ITransponder* xpdr = devices->GetTransponder();
   ASSERT_NE(xpdr, nullptr);
   EXPECT_TRUE(peer->WaitForOutput("rx $FAVRSA*11"));
   EXPECT_TRUE(linepeers::WaitFor([&] { return xpdr->IsAlive() && xpdr->GetSquawks().standby == 2000; }));
   xpdr->SetStandby(7000);
   EXPECT_TRUE(peer->WaitForOutput("rx $FAVSQP,7000*28"));
   EXPECT_TRUE(linepeers::WaitFor([&] { return xpdr->GetSquawks().standby == 7000; }));
   // Transponder codes have octal digits, so 7778 is not one. The swap after it is expected as
   // usual.
   xpdr->SetStandby(7778); // nothing goes out
   xpdr->Swap();
   EXPECT_TRUE(peer->WaitForOutput("rx $FAVSSQ*00"));
}

TEST_F(DevicePeersTest, TheCOSensorsFeedTheirCanValues)
{
   ASSERT_NO_FATAL_FAILURE(
      Start(Device::GD40, 9600, {"--device", "gd40", "--ppm", "14", "--feet", "4500", "--celsius", "23"}));
   // 4500 feet are 1371.6 m and arrive as 1370; the 3000 feet further down, 914.4 m, arrive as
   // 910. The altitude has steps of ten metres.
   EXPECT_TRUE(linepeers::WaitFor([&] {
      return sender.Has(can::Id::COLevel, 14.0f) && sender.Has(can::Id(1202), 1370.0f)
          && sender.Has(can::Id(1200), 23.0f);
   }));
   devices->StopProcessLoop();
   devices.reset();
   peer.reset();

   // A sensor that pads its numbers with blanks: "$PCOG452CO000  9".
   ASSERT_NO_FATAL_FAILURE(Start(
      Device::GD40, 9600, {"--device", "gd40", "--ppm", "9", "--feet", "3000", "--celsius", "7", "--pad", "blank"}));
   EXPECT_TRUE(linepeers::WaitFor([&] {
      return sender.Has(can::Id::COLevel, 9.0f) && sender.Has(can::Id(1202), 910.0f) && sender.Has(can::Id(1200), 7.0f);
   }));
   devices->StopProcessLoop();
   devices.reset();
   peer.reset();

   // The speed is given twice, to the container's port and to the peer, and both have to agree.
   ASSERT_NO_FATAL_FAILURE(Start(Device::OrvelantCO, 115200, {"--device", "co", "--ppm", "37", "--speed", "115200"}));
   EXPECT_TRUE(linepeers::WaitFor([&] { return sender.Has(can::Id::COLevel, 37.0f); }));
}

} // namespace
