// The Trig and AC-1 radio drivers against the protocols' literal sentences.

#include "devices/extdev/ACD.h"
#include "devices/radio/Trig.h"
#include "devices/tests/support/DeviceRig.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vazu::radio::Frequency;

Frequency At(float mhz)
{
   Frequency f;
   f.mhz = mhz;
   return f;
}

// A Trig status line (without '$') with its two check characters.
std::string TrigStatus(std::string_view body)
{
   unsigned sum = 0;
   for (const char c : body.substr(5)) {
      sum += static_cast<unsigned char>(c);
   }
   std::string line(body);
   line += static_cast<char>('0' + ((sum >> 4) & 0xF));
   line += static_cast<char>('0' + (sum & 0xF));
   return "$" + line + "\r\n";
}

class TrigTest : public testing::Test
{
protected:
   TrigTest() { testing::internal::CaptureStderr(); }
   ~TrigTest() override { testing::internal::GetCapturedStderr(); }

   common::FakeMonotonicClock clock;
   devicerig::ByteBus bus;
   vazu::radio::Trig radio{&bus};
};

TEST_F(TrigTest, SetSentencesAreTheLiteralText)
{
   radio.SetStandby(At(118.0f));
   radio.SetStandby(At(121.505f));
   radio.Process();
   EXPECT_EQ(bus.TakeText(), "$PGRMC01F00037\r\n$PGRMC01ID014?\r\n");

   // Swap: the old active as standby, the old standby as active.
   bus.Put(TrigStatus("PGRMC01F0XW000000")); // active 118.000, standby 136.975
   radio.Process();
   radio.Swap();
   radio.Process();
   EXPECT_EQ(bus.TakeText(), "$PGRMC01F00037\r\n$PGRMC00XW006?\r\n");
}

TEST_F(TrigTest, TheStatusReportsBothFrequencies)
{
   EXPECT_FALSE(radio.IsAlive());
   // Active 119.125 (G, 5 = 125 / 25, 0), standby 121.505 (I, D, 1).
   bus.Put(TrigStatus("PGRMC01G5ID000001"));
   radio.Process();
   EXPECT_TRUE(radio.IsAlive());
   EXPECT_NEAR(radio.GetFrequencies().active.mhz, 119.125f, 1e-4f);
   EXPECT_NEAR(radio.GetFrequencies().standby.mhz, 121.505f, 1e-4f);

   // A wrong check drops the line; another sentence keeps the radio alive.
   clock.Advance(7000);
   std::string bad = TrigStatus("PGRMC01XWXW000000");
   bad[bad.size() - 3] ^= 1;
   bus.Put(bad);
   bus.Put(TrigStatus("PGRMC02000"));
   radio.Process();
   EXPECT_NEAR(radio.GetFrequencies().active.mhz, 119.125f, 1e-4f);
   clock.Advance(7999);
   EXPECT_TRUE(radio.IsAlive());
   clock.Advance(1);
   EXPECT_FALSE(radio.IsAlive());
}

TEST_F(TrigTest, AShortLineGrowsOnUntilADollarAndEndlessNoiseIsCut)
{
   // Four characters and a line end carry nothing and stay: the sentence
   // goes on in the same line, and its second line end reads it whole.
   const std::string status = TrigStatus("PGRMC01G5ID000001");
   for (const char c : "$PGRM\r\n" + status.substr(5)) {
      radio.ProcessByte(c);
   }
   EXPECT_NEAR(radio.GetFrequencies().standby.mhz, 121.505f, 1e-4f);
   for (const char c : std::string_view("$AB\r")) {
      radio.ProcessByte(c);
   }
   EXPECT_EQ(radio.GetLine(), "AB");
   radio.ProcessByte('$');
   EXPECT_TRUE(radio.GetLine().empty());
   // Noise without a line end stays within the longest sentence and the
   // next '$' starts afresh.
   for (int i = 0; i < 1000; ++i) {
      radio.ProcessByte('x');
   }
   EXPECT_LE(radio.GetLine().size(), vazu::radio::Trig::MaxLine);
   bus.Put(TrigStatus("PGRMC01G5IC000001"));
   radio.Process();
   EXPECT_NEAR(radio.GetFrequencies().standby.mhz, 121.480f, 1e-4f);
}

TEST(AC1Test, StatusInTheBandOnlyAndTheLiteralCommands)
{
   testing::internal::CaptureStderr();
   common::FakeMonotonicClock clock;
   auto owned = std::make_unique<devicerig::ByteBus>();
   devicerig::ByteBus& bus = *owned;
   vazu::extdev::ACD acd(std::move(owned));
   vazu::radio::AC_1& radio = acd.GetRadio();
   EXPECT_FALSE(radio.IsAlive());

   bus.Put("$PAAVS,COM,119125,121500,0,0*30\r\n");
   acd.Process();
   EXPECT_TRUE(radio.IsAlive());
   EXPECT_FLOAT_EQ(radio.GetFrequencies().active.mhz, 119.125f);
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 121.5f);

   // 136980 kHz is outside the band: the whole status is ignored.
   clock.Advance(4000);
   bus.Put("$PAAVS,COM,136980,118000,0,0*35\r\n");
   acd.Process();
   EXPECT_FLOAT_EQ(radio.GetFrequencies().standby.mhz, 121.5f);
   clock.Advance(1000);
   EXPECT_FALSE(radio.IsAlive());

   radio.SetStandby(At(122.8f));
   radio.Swap();
   acd.Process();
   EXPECT_EQ(bus.TakeText(), "$PAAVC,S,COM,CHN2,122800*29\r\n$PAAVX,COM,XCHN*02\r\n");
   testing::internal::GetCapturedStderr();
}

} // namespace
