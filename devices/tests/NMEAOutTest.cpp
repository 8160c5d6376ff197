// The NMEA output: its schedule of four 250 ms slots and the sentences sent
// without a fix.

#include "devices/nmeaout/NMEAOut.h"
#include "can/DirectNOD.h"
#include "devices/model/Constellations.h"
#include "devices/model/Gnss.h"
#include "devices/tests/support/DeviceRig.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vazu::extdev::Device;

class NMEAOutTest : public testing::Test
{
protected:
   // The sentences of the next four seconds.
   std::string RunFourSeconds(Device kind)
   {
      auto owned = std::make_unique<devicerig::ByteBus>();
      devicerig::ByteBus& bus = *owned;
      vazu::extdev::NMEAOutDevice out(std::move(owned), kind, store, gnss, constellations);
      for (int step = 0; step < 16; ++step) {
         clock.Advance(249);
         out.Process(); // too early: nothing
         clock.Advance(1);
         out.Process();
      }
      return bus.TakeText();
   }
   void SetPressureAltitude(float metres)
   {
      store.Store(can::Id::PressureAltitude, 0, can::StampedRegister(can::Register::FromFloat(metres), clock.Now()));
   }

   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   vazu::gnss::GNSS gnss;
   nmea::Constellations constellations;
};

constexpr std::string_view NoFixRMC = "$GPRMC,,V,,,,,,,,,*31\r\n";
constexpr std::string_view NoFixGGA = "$GPGGA,,,,,,0,,,,,,,,*66\r\n";
constexpr std::string_view NoFixGSA = "$GPGSA,A,0,,,,,,,,,,,,,99.9,99.9,99.9*08\r\n";

std::string Times(std::string_view text, int n)
{
   std::string out;
   for (int i = 0; i < n; ++i) {
      out += text;
   }
   return out;
}

TEST_F(NMEAOutTest, WithoutAFixTheFixedEmptySentencesOncePerSecond)
{
   const std::string second = std::string(NoFixGGA) + std::string(NoFixGSA) + std::string(NoFixRMC);
   EXPECT_EQ(RunFourSeconds(Device::NMEAOut), Times(second, 4));
   EXPECT_EQ(RunFourSeconds(Device::KTX2), Times(NoFixRMC, 4));
   EXPECT_EQ(RunFourSeconds(Device::TRT800), "");
}

TEST_F(NMEAOutTest, TheAltitudeSentenceWhileThePressureAltitudeIsFresh)
{
   SetPressureAltitude(1250.0f / 3.28084f);
   // GGA, GSA at 250 and 500 ms, the altitude at 750, RMC at 1000. The
   // altitude is fresh for 2500 ms: at 2.75 and 3.75 s only its slot stays
   // empty.
   const std::string empty = std::string(NoFixGGA) + std::string(NoFixGSA);
   const std::string withAltitude = empty + "ALT 01250\r" + std::string(NoFixRMC);
   const std::string without = empty + std::string(NoFixRMC);
   EXPECT_EQ(RunFourSeconds(Device::NMEAOutAltitude), withAltitude + withAltitude + without + without);
}

TEST(NMEAOutAltitudeTest, TheSignGoesBeforeTheZeros)
{
   EXPECT_EQ(vazu::extdev::NMEAOut::MakeAltitude(1250.0f / 3.28084f), "ALT 01250\r");
   EXPECT_EQ(vazu::extdev::NMEAOut::MakeAltitude(-12.0f / 3.28084f), "ALT -0012\r");
   EXPECT_EQ(vazu::extdev::NMEAOut::MakeAltitude(0.0f), "ALT 00000\r");
}

} // namespace
