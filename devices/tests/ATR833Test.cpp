// The ATR833 driver against the protocol's literal frames, on a bus in
// memory with a clock the test turns.

#include "devices/radio/ATR833.h"
#include "devices/tests/support/DeviceRig.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

namespace {

using devicerig::Bytes;
using vazu::radio::ATR833;

class ATR833Test : public testing::Test
{
protected:
   ATR833Test() { testing::internal::CaptureStderr(); }
   ~ATR833Test() override { testing::internal::GetCapturedStderr(); }

   // The radio's own frames.
   void Hear(const Bytes& frame)
   {
      bus.Put(frame);
      radio.Process();
   }

   common::FakeMonotonicClock clock;
   devicerig::ByteBus bus;
   ATR833 radio{&bus};
};

TEST_F(ATR833Test, CommandsAndOneByteMessagesAreTheLiteralFrames)
{
   vazu::radio::Frequency f;
   f.mhz = 122.8f;
   radio.SetStandby(f);
   radio.Swap();
   EXPECT_TRUE(bus.writes.empty()); // sent by the device thread
   EXPECT_EQ(radio.GetQueuedCommandCount(), 2u);
   radio.Process();
   const std::vector<Bytes> frames = bus.Take();
   ASSERT_EQ(frames.size(), 3u);
   EXPECT_EQ(frames[0], (Bytes{0x02, 0x72, 0x12, 0x7A, 0xA0, 0xBA}));
   EXPECT_EQ(frames[1], (Bytes{0x02, 0x72, 0x11, 0x63}));
   EXPECT_EQ(frames[2], (Bytes{0x02, 0x72, 0x10, 0x62})); // the first ping
   // The stored standby follows only the radio's report.
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 118.0f);

   EXPECT_EQ(ATR833::EncodeFrequency(121.525f), (std::array<std::uint8_t, 2>{121, 105}));
   const std::uint8_t request[] = {0x82};
   EXPECT_EQ(ATR833::Frame(request), (Bytes{0x02, 0x72, 0x82, 0xF0}));
   // A data byte 0x02 goes twice and stays out of the checksum.
   const std::uint8_t doubled[] = {0x12, 0x02, 0x10};
   EXPECT_EQ(ATR833::Frame(doubled), (Bytes{0x02, 0x72, 0x12, 0x02, 0x02, 0x10, 0x72 ^ 0x12 ^ 0x10}));
}

TEST_F(ATR833Test, WithoutARadioOnlyThePingGoesOutEveryFourSeconds)
{
   for (int second = 0; second < 20; ++second) {
      radio.Process();
      clock.Advance(1000);
   }
   const std::vector<Bytes> frames = bus.Take();
   ASSERT_EQ(frames.size(), 5u); // at 0, 4, 8, 12 and 16 s
   for (const Bytes& frame : frames) {
      EXPECT_EQ(frame, (Bytes{0x02, 0x72, 0x10, 0x62}));
   }
   EXPECT_FALSE(radio.IsAlive());
}

TEST_F(ATR833Test, ReportsAreAcknowledgedAndTheAliveRadioIsAskedForAllData)
{
   radio.Process();
   bus.Take();
   Hear({0x02, 0x72, 0x10, 0x62}); // the radio's alive message
   EXPECT_TRUE(radio.IsAlive());
   EXPECT_EQ(bus.Take(), std::vector<Bytes>{(Bytes{0x02, 0x72, 0x82, 0xF0})}); // the request, not acknowledged

   Hear({0x02, 0x72, 0x12, 0x7A, 0xA0, 0xBA}); // standby 122.800
   EXPECT_EQ(bus.Take(), std::vector<Bytes>{(Bytes{0x02, 0x72, 0x06, 0x12})});
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 122.8f);

   // All data: active 119.100, standby 121.500; no acknowledgement.
   Bytes all{0x42, 119, 20, 121, 100, 0, 0, 0, 0, 0, 0, 0, 0};
   std::uint8_t x = 0x72;
   for (const std::uint8_t b : all) {
      x ^= b;
   }
   Bytes frame{0x02, 0x72};
   frame.insert(frame.end(), all.begin(), all.end());
   frame.push_back(x);
   Hear(frame);
   EXPECT_TRUE(bus.Take().empty());
   EXPECT_FLOAT_EQ(radio.GetFrequencies().active.mhz, 119.1f);
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 121.5f);

   // The next request 5 s after the last; the radio's silence ends it.
   clock.Advance(4000);
   radio.Process();
   EXPECT_EQ(bus.Take(), std::vector<Bytes>{(Bytes{0x02, 0x72, 0x10, 0x62})});
   clock.Advance(1000);
   radio.Process();
   EXPECT_EQ(bus.Take(), std::vector<Bytes>{(Bytes{0x02, 0x72, 0x82, 0xF0})});
   clock.Advance(3000);
   EXPECT_FALSE(radio.IsAlive());
}

TEST_F(ATR833Test, DoubledStartBytesBadChecksumsAndResynchronisation)
{
   // Active 130.010: the kHz byte 2 comes doubled and stays out of the sum.
   Hear({0x02, 0x72, 0x13, 130, 0x02, 0x02, 0x72 ^ 0x13 ^ 130});
   EXPECT_NEAR(radio.GetFrequencies().active.mhz, 130.01f, 1e-4f);
   EXPECT_EQ(bus.Take().front(), (Bytes{0x02, 0x72, 0x06, 0x13}));

   // A wrong checksum: nothing stored, nothing acknowledged.
   Hear({0x02, 0x72, 0x12, 0x7A, 0xA0, 0xBB});
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 118.0f);
   EXPECT_TRUE(bus.Take().empty());

   // A lone 0x02 drops the message; its 0x02 was the next frame's start,
   // so that frame is lost too and the one after is read.
   for (const std::uint8_t b : Bytes{0x02, 0x72, 0x12, 0x7A, 0x02, 0x72, 0x12, 0x7A, 0xA0, 0xBA}) {
      radio.ProcessByte(b);
   }
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 118.0f);
   int done = 0;
   for (const std::uint8_t b : Bytes{0x02, 0x72, 0x12, 0x7A, 0xA0, 0xBA}) {
      done += radio.ProcessByte(b);
   }
   EXPECT_EQ(done, 1);
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 122.8f);

   // An id the protocol lacks: the receiver waits for the next address.
   EXPECT_EQ(ATR833::GetPacketLength(0x55), 0);
   radio.ProcessByte(0x02);
   radio.ProcessByte(0x72);
   radio.ProcessByte(0x55);
   EXPECT_EQ(radio.GetState(), ATR833::RxState::Address);
}

} // namespace
