// The NMEA output: its schedule of four 250 ms slots, the sentences sent
// without a fix and the validity marks of those sent with one.

#include "devices/nmeaout/NMEAOut.h"
#include "can/DirectNOD.h"
#include "devices/model/Constellations.h"
#include "devices/model/Gnss.h"
#include "devices/tests/support/DeviceRig.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
      // A new device starts again with the first slot, while the clock and the store carry on from
      // one call to the next within a test.
      vazu::extdev::NMEAOutDevice out(std::move(owned), kind, store, gnss, constellations);
      for (int step = 0; step < 16; ++step) {
         clock.Advance(249);
         out.Process(); // too early: nothing
         clock.Advance(1);
         out.Process();
      }
      // The device owns the bus, so the text must be taken before it goes out of scope.
      return bus.TakeText();
   }
   void SetPressureAltitude(float metres)
   {
      // The value is stamped with the present fake time, so its age grows from here as the clock
      // advances.
      store.Store(can::Id::PressureAltitude, 0, can::StampedRegister(can::Register::FromFloat(metres), clock.Now()));
   }

   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   vazu::gnss::GNSS gnss;
   nmea::Constellations constellations;
};

// The two digits after the asterisk are the XOR of the characters between "$" and "*"; a change to
// a field needs a new checksum.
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
   // The kinds differ in what they send without a fix: NMEAOut sends three sentences a second,
   // KTX2 just the RMC and TRT800 nothing.
   const std::string second = std::string(NoFixGGA) + std::string(NoFixGSA) + std::string(NoFixRMC);
   EXPECT_EQ(RunFourSeconds(Device::NMEAOut), Times(second, 4));
   EXPECT_EQ(RunFourSeconds(Device::KTX2), Times(NoFixRMC, 4));
   EXPECT_EQ(RunFourSeconds(Device::TRT800), "");
}

TEST_F(NMEAOutTest, TheAltitudeSentenceWhileThePressureAltitudeIsFresh)
{
   // 1250 feet, given in metres as about 381. It is stored once, so at the altitude slots its age
   // is 750, 1750, 2750 and 3750 ms, and the first two fall within the 2500 ms.
   SetPressureAltitude(1250.0f / 3.28084f);
   // GGA, GSA at 250 and 500 ms, the altitude at 750, RMC at 1000. The
   // altitude is fresh for 2500 ms: at 2.75 and 3.75 s only its slot stays
   // empty.
   const std::string empty = std::string(NoFixGGA) + std::string(NoFixGSA);
   // Unlike the NMEA sentences, the altitude has no "$", no checksum and a lone carriage return at
   // its end.
   const std::string withAltitude = empty + "ALT 01250\r" + std::string(NoFixRMC);
   const std::string without = empty + std::string(NoFixRMC);
   EXPECT_EQ(RunFourSeconds(Device::NMEAOutAltitude), withAltitude + withAltitude + without + without);
}

// With a valid bank the status word's fix code decides: fix 1 marks RMC
// void ("V") and GGA without fix ("0"), fix 2 or more valid ("A", "1").
TEST_F(NMEAOutTest, TheFixCodeOfAValidBankMarksTheSentences)
{
   // The first entry names std::tuple and so fixes the element type for the two bare lists after
   // it.
   for (const auto& [fix, rmcStatus, ggaQuality] : {std::tuple{1u, "V", "0"}, {2u, "A", "1"}, {3u, "A", "1"}}) {
      auto owned = std::make_unique<devicerig::ByteBus>();
      devicerig::ByteBus& bus = *owned;
      vazu::extdev::NMEAOutDevice out(std::move(owned), Device::NMEAOut, store, gnss, constellations);
      // Four slots make one second, enough for one GGA, one GSA and one RMC. The values are stored
      // anew before each slot, so they carry the present time when the bank is read.
      for (int step = 0; step < 4; ++step) {
         clock.Advance(250);
         const auto put = [this](can::Id id, can::Register value) {
            store.Store(id, 0, can::StampedRegister(value, clock.Now()));
         };
         // The satellite count sits in the low bits and the fix code from bit 16 up: fix 2 with 8
         // satellites is 0x20008.
         put(can::Id::GnssStatus, can::Register::FromU32(8u | fix << 16));
         put(can::Id::GnssLongitude, can::Register::FromFloat(0.25f));
         put(can::Id::GnssLatitude, can::Register::FromFloat(0.8f));
         put(can::Id::GnssAltitudeMSL, can::Register::FromFloat(500.0f));
         put(can::Id::GnssGroundSpeed, can::Register::FromFloat(30.0f));
         put(can::Id::GnssTrueTrack, can::Register::FromFloat(1.0f));
         // 45296 s is 12 h (43200) + 34 min (2040) + 56 s, the "123456.00" expected below.
         put(can::Id::UtcTime, can::Register::FromFloat(45296.0f));
         // A Julian day number: 2460311 is 1 January 2024, sent as "010124".
         put(can::Id::UtcDate, can::Register::FromU32(2460311));
         // The order matters: the stored values reach the bank through Update, and the device
         // reads the bank in Process.
         gnss.Update(store);
         ASSERT_TRUE(gnss.GetActiveCopy().IsValid());
         out.Process();
      }
      // GGA, GSA, RMC: the fields by their place.
      std::vector<std::vector<std::string>> sentences;
      std::istringstream lines(bus.TakeText());
      // Splitting at the line feed leaves the carriage return on the last field, which is not
      // compared. Empty fields between commas are kept, so the places still match.
      for (std::string line; std::getline(lines, line);) {
         std::vector<std::string> fields;
         std::istringstream parts(line);
         for (std::string field; std::getline(parts, field, ',');) {
            fields.push_back(field);
         }
         sentences.push_back(fields);
      }
      // This must stop the test on a wrong count, because the lines below index three sentences.
      ASSERT_EQ(sentences.size(), 3u) << fix;
      EXPECT_EQ(sentences[0][0], "$GPGGA");
      EXPECT_EQ(sentences[0][6], ggaQuality) << fix;
      EXPECT_EQ(sentences[0][7], "08") << fix;
      EXPECT_EQ(sentences[1][0], "$GPGSA");
      // The GSA carries the fix code itself, whereas GGA and RMC reduce it to valid or not.
      EXPECT_EQ(sentences[1][2], std::to_string(fix));
      EXPECT_EQ(sentences[2][0], "$GPRMC");
      EXPECT_EQ(sentences[2][1], "123456.00");
      EXPECT_EQ(sentences[2][2], rmcStatus) << fix;
      EXPECT_EQ(sentences[2][9], "010124");
   }
}

TEST(NMEAOutAltitudeTest, TheSignGoesBeforeTheZeros)
{
   EXPECT_EQ(vazu::extdev::NMEAOut::MakeAltitude(1250.0f / 3.28084f), "ALT 01250\r");
   // The sign takes one of the five places, so -12 feet becomes "-0012" with three places less for
   // digits than "01250" would suggest for a six-place field.
   EXPECT_EQ(vazu::extdev::NMEAOut::MakeAltitude(-12.0f / 3.28084f), "ALT -0012\r");
   EXPECT_EQ(vazu::extdev::NMEAOut::MakeAltitude(0.0f), "ALT 00000\r");
}

} // namespace
