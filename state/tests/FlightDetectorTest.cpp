#include "state/flight/IsFlying.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

namespace {

using vazu::IsFlying;
using vazu::IsFlyingData;

// Feeds n samples and returns what was printed.
std::string Feed(IsFlying& detector, int n, float speed, float rotor = 0.0f)
{
   testing::internal::CaptureStderr();
   for (int i = 0; i < n; ++i) {
      detector.Update(speed, rotor);
   }
   return testing::internal::GetCapturedStderr();
}

TEST(FlightDetector, DefaultsDetectTakeOffAfterSixSamplesAndLandingAfterSixMore)
{
   IsFlyingData settings;
   IsFlying detector(settings.data);

   EXPECT_EQ(Feed(detector, 5, 12.0f), "");
   EXPECT_FALSE(detector.Get());
   EXPECT_EQ(Feed(detector, 1, 12.0f), "Takeoff detected.\n");
   EXPECT_TRUE(detector.Get());
   // The count is capped at the delay: more fast samples do not bank extra.
   EXPECT_EQ(Feed(detector, 10, 12.0f), "");
   EXPECT_EQ(detector.GetCounter(), 6);

   // Between landing and take-off speed the state holds.
   EXPECT_EQ(Feed(detector, 20, 8.0f), "");
   EXPECT_TRUE(detector.Get());

   EXPECT_EQ(Feed(detector, 5, 5.0f), "");
   EXPECT_TRUE(detector.Get());
   EXPECT_EQ(Feed(detector, 1, 5.0f), "Landing detected.\n");
   EXPECT_FALSE(detector.Get());
   EXPECT_EQ(Feed(detector, 3, 5.0f), "");
   EXPECT_EQ(detector.GetCounter(), 0);
}

TEST(FlightDetector, OppositeSamplesCountAgainstTheDelay)
{
   IsFlyingData settings;
   IsFlying detector(settings.data);
   Feed(detector, 4, 12.0f);
   Feed(detector, 2, 5.0f); // net 2
   Feed(detector, 3, 12.0f);
   EXPECT_FALSE(detector.Get());
   Feed(detector, 1, 12.0f);
   EXPECT_TRUE(detector.Get());
}

TEST(FlightDetector, RotorRpmCountsOnlyWhenConfigured)
{
   IsFlyingData settings;
   IsFlying plane(settings.data);
   Feed(plane, 10, 0.0f, 500.0f);
   EXPECT_FALSE(plane.Get());

   IsFlyingData rotorcraft;
   rotorcraft.data.SetTakeoffRotorRPM(299.5f);
   EXPECT_EQ(rotorcraft.data.takeoffRotorRPM, 300);
   rotorcraft.data.landingRotorRPM = 200.0f;
   IsFlying gyro(rotorcraft.data);
   Feed(gyro, 6, 0.0f, 301.0f);
   EXPECT_TRUE(gyro.Get());
   // Slow but with the rotor above the landing RPM: still flying.
   Feed(gyro, 10, 0.0f, 250.0f);
   EXPECT_TRUE(gyro.Get());
   Feed(gyro, 6, 0.0f, 200.0f);
   EXPECT_FALSE(gyro.Get());
}

TEST(FlightDetector, RotorRpmIsRoundedAndKeptInSixteenBits)
{
   IsFlyingData::Data d;
   const struct
   {
      float in;
      std::uint16_t out;
   } cases[] = {{299.5f, 300}, {299.4f, 299}, {0.0f, 0}, {-5.0f, 0}, {70000.0f, 65535}};
   for (const auto& c : cases) {
      d.SetTakeoffRotorRPM(c.in);
      EXPECT_EQ(d.takeoffRotorRPM, c.out) << c.in;
   }
}

TEST(FlightDetectorData, WordsAreTheRawRecordAndComparisonIgnoresReserved)
{
   IsFlyingData::Data d;
   EXPECT_EQ(d.Get(0), 0x41200000u); // 10.0f
   EXPECT_EQ(d.Get(1), 0x40F00000u); // 7.5f
   EXPECT_EQ(d.Get(3), 6u);          // delay 6, reserved 0, rotor 0 (little-endian)
   EXPECT_EQ(d.Get(4), 0u);
   EXPECT_EQ(d.Get(-1), 0u);

   IsFlyingData::Data e = d;
   e.Set(3, 6u | 0xAB00u);
   EXPECT_EQ(e.reserved, 0xAB);
   EXPECT_EQ(e, d);
   e.Set(0, 0x41300000u); // 11.0f
   EXPECT_FLOAT_EQ(e.takeoffSpeed, 11.0f);
   EXPECT_FALSE(e == d);
   e.Set(7, 1u); // ignored
   EXPECT_FLOAT_EQ(e.takeoffSpeed, 11.0f);
}

TEST(FlightDetectorData, AssureValidRestoresDefaultsOnlyWhenTheCrcFails)
{
   IsFlyingData good;
   good.data.takeoffSpeed = 15.0f;
   good.UpdateCRC();
   good.AssureValid();
   EXPECT_FLOAT_EQ(good.data.takeoffSpeed, 15.0f);

   IsFlyingData bad = good;
   bad.data.landingSpeed = 3.0f; // changed without a new CRC
   bad.data.reserved = 7;
   const std::uint32_t stored = bad.crc;
   bad.AssureValid();
   EXPECT_EQ(bad.data, IsFlyingData::Data{});
   EXPECT_EQ(bad.data.reserved, 0);
   EXPECT_EQ(bad.crc, stored);

   // The CRC covers the reserved byte too, so any changed byte is caught.
   IsFlyingData flipped = good;
   flipped.data.reserved = 1;
   EXPECT_NE(flipped.GetCRC(), good.GetCRC());
}

} // namespace

// The stored CRC of the flight-detection record is the system's own CRC-32
// (register from 0x0FFFFFFF, not inverted at the end), which zlib computes
// as ~crc32(~0x0FFFFFFF, bytes): pinned against zlib over the literal bytes.
TEST(FlightDetectorCrc, DefaultRecordAgainstZlib)
{
   vazu::IsFlyingData settings;
   const unsigned char bytes[16] = {0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xF0, 0x40,
                                    0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00};
   ASSERT_EQ(std::memcmp(&settings.data, bytes, sizeof bytes), 0);
   const auto zlibValue = static_cast<std::uint32_t>(~::crc32_z(0xF0000000ul, bytes, sizeof bytes));
   EXPECT_EQ(zlibValue, 0x4F100D8Du);
   EXPECT_EQ(settings.GetCRC(), 0x4F100D8Du);
   EXPECT_EQ(settings.crc, 0x4F100D8Du);
}
