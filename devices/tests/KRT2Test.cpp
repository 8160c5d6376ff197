// The KRT2 driver against the protocol's literal bytes.

#include "devices/radio/KRT2.h"
#include "devices/tests/support/DeviceRig.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using devicerig::Bytes;
using vazu::radio::Frequency;
using vazu::radio::KRT2;

// A frequency packet ('R' standby, 'U' active) with its check byte.
Bytes Packet(char command, std::uint8_t mhz, std::uint8_t channel, std::string_view name)
{
   // Thirteen bytes: start, command, MHz, channel, eight for the name and the check byte at index
   // 12. The channel counts steps of 5 kHz, so 122.800 MHz is 122 and 160, with the check 0x7A ^
   // 0xA0 = 0xDA. The name is not covered by the check.
   Bytes p{0x02, static_cast<std::uint8_t>(command),      mhz, channel, 0, 0, 0, 0, 0, 0, 0,
           0,    static_cast<std::uint8_t>(mhz ^ channel)};
   for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
      p[4 + i] = static_cast<std::uint8_t>(name[i]);
   }
   return p;
}

class KRT2Test : public testing::Test
{
protected:
   // googletest allows one stderr capture at a time, so the destructor has to end this one before
   // the next test starts its own.
   KRT2Test() { testing::internal::CaptureStderr(); }
   ~KRT2Test() override { testing::internal::GetCapturedStderr(); }

   void Hear(const Bytes& bytes)
   {
      bus.Put(bytes);
      // An empty bus means that the radio has taken the bytes, not that they formed a complete
      // packet.
      while (!bus.input.empty()) {
         radio.Process();
      }
   }

   common::FakeMonotonicClock clock;
   devicerig::ByteBus bus;
   // The radio keeps to the bus by pointer, so the bus is declared before it and destroyed after
   // it.
   KRT2 radio{&bus};
};

TEST_F(KRT2Test, TheStandbyPacketIsLiteralAndAppliedOnlyOnATimelyAcknowledgement)
{
   radio.SetStandby(devicerig::Named(122.8f, "LJLJ"));
   radio.Process();
   EXPECT_EQ(bus.Take(),
             std::vector<Bytes>{(Bytes{0x02, 0x52, 0x7A, 0xA0, 0x4C, 0x4A, 0x4C, 0x4A, 0x00, 0x00, 0x00, 0x00, 0xDA})});
   // 0.525 MHz is 105 steps of 5 kHz.
   EXPECT_EQ(KRT2::MakeStandbyPacket(devicerig::Named(121.525f, ""))[3], 105);
   // The packet is out, but until the acknowledgement the stored standby keeps its starting value.
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 118.0f);
   clock.Advance(100);
   Hear({0x06});
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 122.8f);
   EXPECT_EQ(radio.GetFrequencies().standby.GetName(), "LJLJ");

   // Acknowledged after 400 ms: nothing applied.
   radio.SetStandby(devicerig::Named(121.5f, "AB"));
   radio.Process();
   clock.Advance(400);
   Hear({0x06});
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 122.8f);

   // A swap acknowledged in time exchanges the stored frequencies.
   radio.Swap();
   radio.Process();
   // Take also returns the 121.5 packet sent since the previous Take, so the swap is the last
   // entry.
   EXPECT_EQ(bus.Take().back(), (Bytes{0x02, 'C'}));
   Hear({0x06});
   EXPECT_FLOAT_EQ(radio.GetFrequencies().active.mhz, 122.8f);
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 118.0f);
}

TEST_F(KRT2Test, TheKeepAliveGetsExactlyOneAcknowledgement)
{
   EXPECT_FALSE(radio.IsAlive());
   Hear({'S'});
   EXPECT_TRUE(radio.IsAlive());
   const std::vector<Bytes> sent = bus.Take();
   EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{0x06}), 1);
   // Beside it only the display's own keep-alive, once per 15 s.
   EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{'S'}) + 1, static_cast<long>(sent.size()));
   clock.Advance(15000);
   radio.Process();
   EXPECT_EQ(bus.Take(), std::vector<Bytes>{Bytes{'S'}});
   // Input does not restart the 15 s period: a byte heard at 14999 ms brings no early keep-alive,
   // and the next one still goes out 1 ms later.
   clock.Advance(14999);
   Hear({0x01}); // alive, not answered
   EXPECT_TRUE(bus.Take().empty());
   clock.Advance(1);
   radio.Process();
   EXPECT_EQ(bus.Take(), std::vector<Bytes>{Bytes{'S'}});
   // The last byte was heard 33001 ms ago; the keep-alive sent in between does not count as a sign
   // of life.
   clock.Advance(33000);
   EXPECT_FALSE(radio.IsAlive());
}

TEST_F(KRT2Test, ReportsStrayBytesAndPartialPackets)
{
   Hear(Packet('U', 119, 20, "EDNY"));
   Hear(Packet('R', 121, 100, "ABCDEFGH"));
   EXPECT_FLOAT_EQ(radio.GetFrequencies().active.mhz, 119.1f);
   EXPECT_EQ(radio.GetFrequencies().active.GetName(), "EDNY");
   // The packet carries eight characters of the name, of which four are kept.
   EXPECT_EQ(radio.GetFrequencies().standby.GetName(), "ABCD");

   // A 'Z' packet waits for its 14 bytes, then goes without effect.
   Bytes z(14, 0x30);
   z[0] = 0x02;
   z[1] = 'Z';
   // Append and ProcessBuffer are called directly to see the queue between the two parts: at 13
   // bytes nothing is dropped, and the 14th releases the whole packet.
   radio.Append(Bytes(z.begin(), z.begin() + 13));
   EXPECT_FALSE(radio.ProcessBuffer());
   EXPECT_EQ(radio.GetQueuedInput(), 13u);
   radio.Append(Bytes{z.back()});
   EXPECT_TRUE(radio.ProcessBuffer());
   EXPECT_EQ(radio.GetQueuedInput(), 0u);

   // Stray bytes go one by one; a radio swap report exchanges.
   Hear({0x33, 0x34, 0x02, 'C'});
   EXPECT_FLOAT_EQ(radio.GetFrequencies().active.mhz, 121.5f);
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 119.1f);
}

TEST_F(KRT2Test, ABadCheckByteOrAFrequencyOutOfBandKeepsTheFrequency)
{
   Hear(Packet('R', 121, 100, "AB"));
   Bytes bad = Packet('R', 122, 160, "LJLJ");
   // One flipped bit turns the check byte 0xDA into 0xDB.
   bad[12] ^= 0x01;
   Hear(bad);
   // This check byte is right, so it is the 140 MHz alone that gets the packet refused.
   Hear(Packet('R', 140, 0, "LOWI"));
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 121.5f);
   EXPECT_EQ(radio.GetFrequencies().standby.GetName(), "AB");
}

} // namespace
