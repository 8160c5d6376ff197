#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "devices/gdl90/DeviceSerial.h"
#include "devices/tests/support/QueueBus.h"
#include "foundation/time/MonotonicClock.h"
#include "weather/tests/support/Gdl90Frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A GDL 90 receiver's uplink and traffic through the device and the
// product model: the METAR is in the store after the next one-second update,
// and traffic waits for the own fix.
TEST(Gdl90ModelTest, AnUplinkMetarIsInTheStoreAfterTheNextSecond)
{
   can::DirectNOD nod;
   tarvo::Model model{4242, nod};
   model.Initialize(nullptr);
   gdl90test::RecordingSender sender;
   auto bus = std::make_unique<testbus::QueueBus>();
   testbus::QueueBus& feed = *bus;
   vazu::gdl90::DeviceSerial device(std::move(bus), &sender);
   model.SetGdl90Device(&device);

   const std::string text = "METAR KPDX 121253Z 18008KT 10SM\x1D";
   const auto uplink = gdl90test::Frame(
      gdl90test::Uplink(45.6, -122.6, {gdl90test::Apdu(413, gdl90test::Dlac(gdl90test::DlacCodes(text)))}));
   const auto traffic = gdl90test::Frame(gdl90test::IcdTraffic);
   feed.Put(std::string(uplink.begin(), uplink.end()) + std::string(traffic.begin(), traffic.end()));
   model.Update50ms(); // no fix in this rig: the own position is not valid
   device.Process();
   EXPECT_TRUE(sender.sent.empty());
   EXPECT_EQ(device.GetParser().GetNoOwnPositionDrops(), 1u);

   EXPECT_EQ(model.GetMetar().Get("KPDX"), "");
   model.Update1s();
   EXPECT_EQ(model.GetMetar().Get("KPDX"), "KPDX 121253Z 18008KT 10SM");
   model.SetGdl90Device(nullptr);
}

} // namespace
