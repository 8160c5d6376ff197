// The device kinds with their speeds, and the carbon-monoxide sensors.

#include "devices/extdev/Device.h"
#include "devices/extdev/SerialCOGD40.h"
#include "devices/extdev/SerialCOLevel.h"
#include "devices/extdev/SerialTest.h"
#include "devices/tests/support/DeviceRig.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionCO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using vazu::extdev::Baudrate;
using vazu::extdev::Device;

TEST(DeviceKindsTest, NamesAndPermittedSpeeds)
{
   EXPECT_EQ(vazu::extdev::GetDeviceName(Device::ATR833), "Funke ATR833");
   EXPECT_EQ(vazu::extdev::GetDeviceName(static_cast<Device>(5)), "Invalid");
   EXPECT_TRUE(vazu::extdev::GetDeviceBaudrates(Device::NMEAIn).empty());
   EXPECT_EQ(vazu::extdev::GetDeviceBaudrates(static_cast<Device>(7)).size(), 6u);
   const auto krt2 = vazu::extdev::GetDeviceBaudrates(Device::KRT2);
   ASSERT_EQ(krt2.size(), 1u);
   EXPECT_EQ(vazu::extdev::GetBaudrateU32(krt2[0]), 9600u);
   const auto ktx2 = vazu::extdev::GetDeviceBaudrates(Device::KTX2);
   EXPECT_EQ(std::vector<Baudrate>(ktx2.begin(), ktx2.end()),
             (std::vector<Baudrate>{Baudrate::B4800, Baudrate::B9600, Baudrate::B38400}));
   EXPECT_EQ(vazu::extdev::FindBaudrate(28800), Baudrate::Auto);
   EXPECT_EQ(vazu::extdev::FindBaudrate(115200), Baudrate::B115200);
}

// The device kinds whole: the serial-port block stores the value, the
// settings show the name and offer the speeds.
TEST(DeviceKindsTest, TableWhole)
{
   struct Row
   {
      int value;
      const char* name;
      std::vector<unsigned> speeds;
   };
   const std::vector<unsigned> all = {4800, 9600, 19200, 38400, 57600, 115200};
   const Row rows[] = {
      {0, "None", {}},
      {1, "TQ KRT2", {9600}},
      {2, "Funke ATR833", {9600}},
      {3, "Trig radio TY", {9600}},
      {4, "Becker radio", all},
      {10, "ACD Radio", all},
      {11, "ACD Transp.", all},
      {12, "ACD Radio+Transp.", all},
      {50, "Flarm family", {}},
      {60, "GDL90 family", {115200}},
      {100, "NMEA out", all},
      {101, "NMEA out + alt", all},
      {110, "TQ KTX2", {4800, 9600, 38400}},
      {111, "Funke TRT800", {9600}},
      {112, "Trig trans. TT", {4800, 9600, 19200, 38400}},
      {150, "NMEA in", {}},
      {200, "Orvelant CO", {115200}},
      {201, "FDS GD-40", {9600}},
      {220, "Test device", all},
   };
   ASSERT_EQ(vazu::extdev::g_aDevNames.size(), std::size(rows));
   for (std::size_t i = 0; i < std::size(rows); ++i) {
      EXPECT_EQ(static_cast<int>(vazu::extdev::g_aDevNames[i].first), rows[i].value) << i;
      EXPECT_EQ(vazu::extdev::g_aDevNames[i].second, rows[i].name) << i;
   }
   for (int value = 0; value <= 300; ++value) {
      const Row* row = nullptr;
      for (const Row& r : rows)
         if (r.value == value)
            row = &r;
      const auto device = static_cast<Device>(value);
      EXPECT_EQ(vazu::extdev::GetDeviceName(device), row != nullptr ? row->name : "Invalid") << value;
      std::vector<unsigned> speeds;
      for (const Baudrate b : vazu::extdev::GetDeviceBaudrates(device))
         speeds.push_back(vazu::extdev::GetBaudrateU32(b));
      EXPECT_EQ(speeds, row != nullptr ? row->speeds : all) << value;
   }
   // The speed table by index, 0 meaning automatic.
   const unsigned table[] = {0, 4800, 9600, 19200, 38400, 57600, 115200};
   for (std::size_t i = 0; i < std::size(table); ++i) {
      EXPECT_EQ(vazu::extdev::GetBaudrateU32(static_cast<Baudrate>(i)), table[i]) << i;
      EXPECT_EQ(vazu::extdev::FindBaudrate(table[i]), static_cast<Baudrate>(i)) << table[i];
   }
}

class COSensorTest : public testing::Test
{
protected:
   COSensorTest()
   {
      co.SetCoefficient(0, 0.0f); // no offset
   }

   common::FakeMonotonicClock clock;
   devicerig::RecordingSender sender;
   option::CO co;
};

TEST_F(COSensorTest, TheMakersLinesWithTheOffsetTheZeroBandAndTheFloor)
{
   auto owned = std::make_unique<devicerig::ByteBus>();
   devicerig::ByteBus& bus = *owned;
   co.SetCoefficient(0, 2.0f);
   vazu::extdev::SerialCOLevel sensor(std::move(owned), sender, co);
   EXPECT_FALSE(sensor.IsAlive());
   bus.Put("$C123\r\n$Cab\r\n$C012\r\n$C-27\r\n$C30.5\r\n");
   sensor.Process();
   ASSERT_EQ(sender.values.size(), 3u);
   EXPECT_EQ(sender.values[0].id, can::Id::COLevel);
   EXPECT_FLOAT_EQ(sender.values[0].value, 125.0f);
   EXPECT_EQ(sender.values[0].copySelf, can::CopySelf::Yes);
   EXPECT_FLOAT_EQ(sender.values[1].value, 0.0f); // 14 ppm
   EXPECT_FLOAT_EQ(sender.values[2].value, 32.5f);
   EXPECT_TRUE(sensor.IsAlive()); // -25 ppm is not sent but counts
   clock.Advance(3000);
   EXPECT_FALSE(sensor.IsAlive());

   // A line without an end stays within the longest line until the next '$'.
   for (int i = 0; i < 1000; ++i) {
      sensor.ProcessByte('7');
   }
   bus.Put("\r\n$C040\r\n");
   sensor.Process();
   ASSERT_EQ(sender.values.size(), 4u);
   EXPECT_FLOAT_EQ(sender.values[3].value, 42.0f);
}

TEST_F(COSensorTest, TheMakersReadingAsTheNumberConversionTakesIt)
{
   auto owned = std::make_unique<devicerig::ByteBus>();
   devicerig::ByteBus& bus = *owned;
   vazu::extdev::SerialCOLevel sensor(std::move(owned), sender, co);
   // Blank-padded, a decimal comma, text after the number; a line whose
   // reading has no digit is none.
   bus.Put("$C  40\r\n$C21,5\r\n$C+33 ppm\r\n$C.5e2\r\n$C -\r\n$C  ,\r\n");
   sensor.Process();
   std::vector<float> sent;
   for (const auto& v : sender.values) {
      sent.push_back(v.value);
   }
   EXPECT_EQ(sent, (std::vector<float>{40.0f, 21.5f, 33.0f, 50.0f}));
}

TEST_F(COSensorTest, TheGD40Records)
{
   auto owned = std::make_unique<devicerig::ByteBus>();
   devicerig::ByteBus& bus = *owned;
   vazu::extdev::SerialCOGD40 sensor(std::move(owned), sender);
   // CO 14 ppm, 4500 ft, 23 C; a record of another length is ignored.
   bus.Put("$PCOG452CO000014\r\n$PCOG452CP0004500\r\n$PCOG452CT00023\r\n$PCOG452CO00014\r\n");
   for (int i = 0; i < 4; ++i) {
      sensor.Process();
   }
   ASSERT_EQ(sender.values.size(), 3u);
   EXPECT_EQ(sender.values[0].id, can::Id::COLevel);
   EXPECT_FLOAT_EQ(sender.values[0].value, 14.0f);
   EXPECT_EQ(sender.values[1].id, can::Id(1202));
   EXPECT_FLOAT_EQ(sender.values[1].value, 1370.0f); // 1371.6 m to tens
   EXPECT_EQ(sender.values[2].id, can::Id(1200));
   EXPECT_FLOAT_EQ(sender.values[2].value, 23.0f);
   EXPECT_TRUE(sensor.IsAlive());

   // The status '1' stops every value until another status comes.
   EXPECT_TRUE(sensor.Take("$PCOG452CO001014"));
   EXPECT_TRUE(sensor.IsFaulted());
   EXPECT_TRUE(sensor.Take("$PCOG452CT00023"));
   EXPECT_EQ(sender.values.size(), 3u);
   EXPECT_TRUE(sensor.Take("$PCOG452CO000009"));
   EXPECT_EQ(sender.values.size(), 4u);
   EXPECT_FALSE(sensor.Take("$PCOG452CO000x14"));
   EXPECT_FALSE(sensor.Take("$PCOG452CO000   "));
}

// The sensor pads its numbers with blanks; they are skipped, not refused.
TEST_F(COSensorTest, TheGD40ReadsBlankPaddedNumbers)
{
   auto owned = std::make_unique<devicerig::ByteBus>();
   devicerig::ByteBus& bus = *owned;
   vazu::extdev::SerialCOGD40 sensor(std::move(owned), sender);
   bus.Put("$PCOG452CO000  9\r\n$PCOG452CO000 42\r\n$PCOG452CP0  4500\r\n$PCOG452CT0  23\r\n");
   for (int i = 0; i < 4; ++i) {
      sensor.Process();
   }
   ASSERT_EQ(sender.values.size(), 4u);
   EXPECT_FLOAT_EQ(sender.values[0].value, 9.0f);
   EXPECT_FLOAT_EQ(sender.values[1].value, 42.0f);
   EXPECT_EQ(sender.values[2].id, can::Id(1202));
   EXPECT_FLOAT_EQ(sender.values[2].value, 1370.0f);
   EXPECT_EQ(sender.values[3].id, can::Id(1200));
   EXPECT_FLOAT_EQ(sender.values[3].value, 23.0f);
   EXPECT_TRUE(sensor.IsAlive());
}

// The production loop-back test: a letter 'a' to 's' a second, answered by
// the jig with the letter plus the port's offset; alive while answers come,
// the ping the last round trip.
TEST(SerialTestDevice, ALetterASecondAnsweredWithTheOffset)
{
   common::FakeMonotonicClock clock;
   auto owned = std::make_unique<devicerig::ByteBus>();
   devicerig::ByteBus& bus = *owned;
   vazu::extdev::SerialTest device(std::move(owned), 2);
   EXPECT_FALSE(device.IsAlive());
   EXPECT_EQ(device.GetPing(), 0);
   device.Process();
   EXPECT_TRUE(bus.Take().empty()) << "the first letter goes a second after the start";

   std::uint8_t letter = 0;
   const auto sendNext = [&] {
      clock.Advance(1001);
      device.Process();
      const std::vector<devicerig::Bytes> writes = bus.Take();
      ASSERT_EQ(writes.size(), 1u);
      ASSERT_EQ(writes[0].size(), 1u);
      letter = writes[0][0];
      EXPECT_GE(letter, 'a');
      EXPECT_LE(letter, 's');
   };
   sendNext();
   clock.Advance(37);
   bus.Put(devicerig::Bytes{static_cast<std::uint8_t>(letter + 2)});
   device.Process();
   EXPECT_TRUE(device.IsAlive());
   EXPECT_EQ(device.GetPing(), 37);

   // A plain echo or another port's answer is no answer.
   sendNext();
   for (const int offset : {0, 1, 3}) {
      bus.Put(devicerig::Bytes{static_cast<std::uint8_t>(letter + offset)});
      device.Process();
   }
   EXPECT_EQ(device.GetPing(), 37);
   clock.Advance(998); // 1999 ms since the last correct answer
   EXPECT_TRUE(device.IsAlive());
   clock.Advance(1);
   EXPECT_FALSE(device.IsAlive()) << "alive for less than 2000 ms after the last correct answer";

   // A letter the port did not take is still the one an answer must match:
   // a late answer to the one before is no answer.
   const std::uint8_t before = letter;
   bus.refuseWrites = true;
   do {
      sendNext();
   } while (letter == before);
   bus.Put(devicerig::Bytes{static_cast<std::uint8_t>(before + 2)});
   device.Process();
   EXPECT_FALSE(device.IsAlive());
   EXPECT_EQ(device.GetPing(), 37);
}

} // namespace
