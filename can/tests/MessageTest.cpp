/*
 * Pins the bit positions of the identifier and the byte positions of the data by comparing built
 * messages with hand-computed numbers, so that a change to the layout shows up here before it
 * breaks the exchange with other nodes.
 */
#include "can/Message.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTest, IdentifierLayout)
{
   // Kind starts at bit 27, message id at bit 16, source at bit 8 and destination at bit 0.
   EXPECT_EQ(can::MakeIdentifier(can::Id::PushRequest, 10, 3, can::FrameKind::Data),
             (1u << 27) | (34u << 16) | (10u << 8) | 3u);
   const can::Message m = can::MakeMessage(can::Id::PushRequest, 10, 3, can::FrameKind::Data);
   EXPECT_EQ(m.GetId(), can::Id::PushRequest);
   EXPECT_EQ(m.GetSource(), 10);
   EXPECT_EQ(m.GetDestination(), 3);
   EXPECT_EQ(m.GetKind(), can::FrameKind::Data);
   // 0x8000 is the 29-bit flag and the low 8 is the data length.
   EXPECT_EQ(m.lengthFlags, 0x8008);
   EXPECT_EQ(m.reserved, 0);
}

TEST(MessageTest, ReceivedIdentifierWithBit31ReadsAsBuilt)
{
   can::Message m;
   // Bit 31 lies outside the fields read back, so it must not leak into the kind or the id.
   m.identifier = (1u << 31) | (128u << 16) | (10u << 8);
   EXPECT_EQ(m.GetId(), can::Id::ServiceRequest);
   EXPECT_EQ(m.GetSource(), 10);
   EXPECT_EQ(m.GetDestination(), 0);
   EXPECT_EQ(m.GetKind(), can::FrameKind::Control);
}

TEST(MessageTest, StandardIdentifierHasMessageIdZero)
{
   can::Message m;
   m.lengthFlags = 8;    // no 29-bit flag
   // Bits 16 and up are zero here, so the id reads as 0, which is Invalid.
   m.identifier = 0x315; // an 11-bit identifier sits in bits 0-10
   EXPECT_EQ(m.GetId(), can::Id::Invalid);
   EXPECT_FALSE(m.IsExtended());
}

TEST(MessageTest, ValueKeyUsesFiveBitsOfByteTwo)
{
   can::Message m = can::MakeFloatMessage(can::Id::IndicatedAirspeed, 210, 42.5f);
   // Five bits keep 33 & 31 = 1, so the key is 315 + 2048 = 2363, the same as for index 1.
   m.data[2] = 33;
   EXPECT_EQ(m.GetElementIndex(), 1);
   EXPECT_EQ(m.GetValueKey(), 315 | (1 << 11));
   m.data[2] = 1;
   EXPECT_EQ(m.GetValueKey(), 315 | (1 << 11)); // differs by 32: same key
   EXPECT_EQ(can::MakeValueKey(can::Id::CHT, 3), 1500 | (3 << 11));
   // 31 is the largest index that five bits can hold.
   EXPECT_EQ(can::GetKeyIndex(can::MakeValueKey(can::Id::CHT, 31)), 31);
}

TEST(MessageTest, FloatFrameLayout)
{
   const can::Message m = can::MakeFloatMessage(can::Id::EngineRPM, 7, 5200.0f);
   EXPECT_EQ(m.identifier, (500u << 16) | (7u << 8));
   EXPECT_EQ(m.data[0], 0);
   EXPECT_EQ(m.data[1], 2); // Float
   EXPECT_EQ(m.data[2], 0);
   EXPECT_EQ(m.data[3], 0);
   EXPECT_EQ(m.GetRegister().AsFloat(), 5200.0f);
   // Little-endian: the low byte of the float's bits first.
   const std::uint32_t bits = can::Register::FromFloat(5200.0f).u32;
   EXPECT_EQ(m.data[4], bits & 0xFF);
   EXPECT_EQ(m.data[7], bits >> 24);
}

TEST(MessageTest, SignOfLifeLayout)
{
   const can::Message m = can::MakeSignOfLife(209, 10, 0x01020304);
   EXPECT_TRUE(can::IsSignOfLife(m));
   EXPECT_EQ(m.identifier, (128u << 16) | (209u << 8));
   // The second argument, 10, lands in byte 3, and the 32-bit value follows low byte first.
   const std::array<std::uint8_t, 8> expected{0, 0, 101, 10, 0x04, 0x03, 0x02, 0x01};
   EXPECT_EQ(m.data, expected);
}

TEST(MessageTest, U64LowWordFirst)
{
   can::Message m;
   m.SetU64(0x1122334455667788ull);
   EXPECT_EQ(m.GetWord(0), 0x55667788u);
   EXPECT_EQ(m.GetWord(1), 0x11223344u);
   EXPECT_EQ(m.data[0], 0x88);
   EXPECT_EQ(m.GetU64(), 0x1122334455667788ull);
}

} // namespace
