// The traffic records' range codes, track and call sign against the literal
// codes of the record layout.

#include "can/receiver/TrafficItem.h"
#include "can/receiver/RangeCode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vazu::traffic::ItemDynamic;
using vazu::traffic::ItemStatic;
namespace code = vazu::traffic::code;

TEST(TrafficItem, RangeCodesOfTheLayout)
{
   struct Case
   {
      const vazu::traffic::RangeCode* code;
      float value;
      std::uint32_t expected;
      float decoded;
   };
   const Case cases[] = {
      {&code::RelativeAltitude, 100.0f, 0x22, 105.0f},   // range 1, (200 - 160) / 25 + 0.5 -> 2
      {&code::RelativeAltitude, -100.0f, 0xA2, -105.0f}, // sign in bit 7
      {&code::RelativeAltitude, 79.9f, 0x20, 80.0f},     // mantissa 32 rounds into range 1
      {&code::RelativeAltitude, 1e6f, 0x7F, 12167.5f},   // saturated
      {&code::Offset, 200000.0f, 0x1FF, 99215.0f},
      {&code::Offset, -200000.0f, 0x3FF, -99215.0f},
      {&code::Offset, 0.0f, 0x000, 0.0f},
      {&code::AlarmDistance, 500.0f, 0x47, 495.0f},
      {&code::AlarmDistance, -500.0f, 0x147, -495.0f},
      {&code::VerticalSpeed, 1000.0f, 0x7F, 94.4f},
      {&code::VerticalSpeed, -2.0f, 0x8A, -2.0f},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(c.code->Encode(c.value), c.expected) << c.value;
      EXPECT_NEAR(c.code->Decode(c.expected), c.decoded, 1e-3f) << c.value;
   }
}

TEST(TrafficItem, DynamicRecordPacksItsFieldsApart)
{
   ItemDynamic d;
   d.SetHS(-10.0f); // the magnitude: range 1, 28
   EXPECT_EQ(d.bytes[2], 0x5C);
   d.SetHS(1000.0f);
   EXPECT_NEAR(d.GetHS(), 170.98f, 0.01f);

   d.SetEast(-200000.0f);
   d.SetNorth(200000.0f);
   d.SetDZ(100.0f);
   d.SetAlarmLevel(3);
   d.SetShortId(127);
   d.SetTrackKnown(true);
   EXPECT_EQ(d.bytes[4], 0x22);
   // East 0x3FF: byte 5 and bits 0-1 of byte 6; north 0x1FF: bits 2-7 of
   // byte 6 and bits 0-3 of byte 7.
   EXPECT_EQ(d.bytes[5], 0xFF);
   EXPECT_EQ(d.bytes[6], 0xFF);
   EXPECT_EQ(d.bytes[7] & 0x0F, 0x07);
   EXPECT_EQ(d.GetAlarmLevel(), 3);
   EXPECT_FLOAT_EQ(d.GetEast(), -99215.0f);
   EXPECT_FLOAT_EQ(d.GetNorth(), 99215.0f);
   EXPECT_FLOAT_EQ(d.GetDZ(), 105.0f);
   EXPECT_EQ(d.GetShortId(), 127);
   EXPECT_TRUE(d.IsTrackKnown());

   d.SetTrack(6.2831855f);
   EXPECT_EQ(d.bytes[1], 0);
   d.SetTrack(-1.5707964f);
   EXPECT_EQ(d.bytes[1], 192);
   EXPECT_NEAR(d.GetTrack(), 4.712389f, 1e-5f);
   d.SetTrack(NAN);
   EXPECT_EQ(d.bytes[1], 0);
}

TEST(TrafficItem, CallSignInSixBitCharacters)
{
   ItemStatic s;
   s.SetShortId(5);
   s.SetCategory(19);
   s.SetCallSign("d-eabc_~x"); // lower case packs as upper, '_' and '~' as '-', cut at 8
   EXPECT_EQ(s.GetCallSign(), "D-EABC--");
   EXPECT_EQ(s.GetShortId(), 5);
   EXPECT_EQ(s.GetCategory(), 19);
   s.SetCallSign("AB");
   EXPECT_EQ(s.GetCallSign(), "AB");
   // 'A' is code 34 in bits 8-13, 'B' code 35 in bits 14-19.
   EXPECT_EQ(s.bytes[1], 34 | ((35 & 3) << 6));
   EXPECT_EQ(ItemStatic::PackAscii('\0'), 0);
   EXPECT_EQ(ItemStatic::PackAscii(' '), 1);
   EXPECT_EQ(ItemStatic::UnpackAscii(63), '^');
}

} // namespace
