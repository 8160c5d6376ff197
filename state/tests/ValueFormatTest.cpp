/*
 * Checks how raw system-unit values become the text the pilot reads: parameters, altitude,
 * distance, speed, arrival time and azimuth. The formatting functions find their unit labels
 * through one global formatter pointer, which the fixture sets and clears around each test. The
 * azimuth tests put values of chosen ages into the bench's store and look at which source the
 * model picks, so the order of storing and advancing the clock decides the result.
 */
#include "state/format/AzimuthData.h"
#include "state/format/ValueFormat.h"

#include "foundation/units/Unit.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterLoaderBase.h"
#include "state/tests/support/TestModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using parameter::UnitGroup;
using unit::FormatType;
namespace key = unit::key;

// Expected labels are built with the same formatter that the code under test uses, so the tests
// pin the numbers and the choice of unit, not the wording of the labels.
class ValueFormatTest : public testing::Test
{
protected:
   ValueFormatTest() { vazu::format::SetUnitFormatter(&formatter); }
   // The global pointer refers to a member of this fixture, so it is cleared here, before that
   // member is destroyed; otherwise it would dangle after the test.
   ~ValueFormatTest() override { vazu::format::SetUnitFormatter(nullptr); }

   std::string Label(unit::Key k, FormatType type = FormatType::SpaceText) const { return formatter.Format(k, type); }

   // The parameters of the bus values, read from the store.
   void LoadParameters()
   {
      // The parameters must exist before the model can assign its direct ones, so creation comes
      // first. Tests that read headings or declination call this before they query the azimuth.
      parameter::ParamStorage storage;
      parameter::ParameterLoaderBase::CreateNODs(model.GetParameters(), storage, model.options.units, bench.store);
      model.AssignDirectParameters();
   }

   unit::FormatterUtf8 formatter;
   testmodel::Bench bench;
   // Declared after the bench because it is constructed with the bench's store and feed, and
   // destroyed before them.
   testmodel::TestModel model{bench.store, bench.feed};
};

TEST_F(ValueFormatTest, ParameterValuesWithTheirUnitAndTheMarkers)
{
   // The system unit is metres per second and the getter is null, so values are passed in directly
   // below.
   parameter::Parameter ias(can::Id::IndicatedAirspeed, parameter::Function::Speed, key::mps, 1, nullptr);
   ias.SetUserUnit(key::kts);
   using vazu::format::ToStringFromSystemUnit;
   // One knot is 0.514444 m/s, so 51.44444 m/s is 100 kts.
   EXPECT_EQ(ToStringFromSystemUnit(ias, 51.44444f, FormatType::SpaceText), "100" + Label(key::kts));
   // The next three inputs are marker values, not speeds: each gives its marker text with no unit
   // label.
   EXPECT_EQ(ToStringFromSystemUnit(ias, -9999.0f, FormatType::SpaceText), "NC");
   EXPECT_EQ(ToStringFromSystemUnit(ias, -9997.0f, FormatType::SpaceText), "Lo");
   EXPECT_EQ(ToStringFromSystemUnit(ias, 9.99e20f, FormatType::SpaceText), "Hi");
   // A parameter without a getter reads "NC".
   EXPECT_EQ(vazu::format::ToString(ias, 0, FormatType::SpaceText), "NC");

   // Without a formatter the value goes without its label.
   vazu::format::SetUnitFormatter(nullptr);
   EXPECT_EQ(ToStringFromSystemUnit(ias, 51.44444f, FormatType::SpaceText), "100");
}

TEST_F(ValueFormatTest, AltitudeRoundsToHundredsOfFeetOrTensOfMetres)
{
   model.options.units.SetKey(UnitGroup::Altitude, key::feet);
   // 1234 m is about 4048.6 ft, which becomes 4000 when rounding is asked for and 4050 when it is
   // not.
   EXPECT_EQ(model.GetFormattedAltitude(1234.0f, FormatType::SpaceText, true), "4000" + Label(key::feet));
   EXPECT_EQ(model.GetFormattedAltitude(1234.0f, FormatType::Glyph1, true),
             "4000" + Label(key::feet, FormatType::Glyph1));
   EXPECT_EQ(model.GetFormattedAltitude(1234.0f, FormatType::SpaceText, false), "4050" + Label(key::feet));

   model.options.units.SetKey(UnitGroup::Altitude, key::m);
   // Halves round away from zero on both sides: 1255 gives 1260 and -1255 gives -1260. Below 5 m
   // the result is a plain 0.
   const struct
   {
      float metres;
      const char* text;
   } cases[] = {{1234.0f, "1230"}, {-1255.0f, "-1260"}, {1255.0f, "1260"}, {4.9f, "0"}, {0.0f, "0"}};
   for (const auto& c : cases) {
      EXPECT_EQ(model.GetFormattedAltitude(c.metres, FormatType::SpaceText, true), c.text + Label(key::m)) << c.metres;
   }
   // A value far too large to be an altitude shows dashes but keeps its unit label.
   EXPECT_EQ(model.GetFormattedAltitude(1e30f, FormatType::SpaceText, true), "---" + Label(key::m));
}

TEST_F(ValueFormatTest, DistanceAndSpeedInThePilotsUnits)
{
   model.options.units.SetKey(UnitGroup::Distance, key::km);
   // Small distances carry one decimal and larger ones none: 0.005 km reads 0.0, 3.5 NM keeps its
   // half, and 25.4 km reads 25.
   EXPECT_EQ(model.GetFormattedDistance(5.0f, FormatType::SpaceText), "0.0" + Label(key::km));
   EXPECT_EQ(model.GetFormattedDistance(25400.0f, FormatType::SpaceText), "25" + Label(key::km));
   model.options.units.SetKey(UnitGroup::Distance, key::NM);
   EXPECT_EQ(model.GetFormattedDistance(1852.0f * 3.5f, FormatType::SpaceText), "3.5" + Label(key::NM));

   model.options.units.SetKey(UnitGroup::Speed, key::kmh);
   EXPECT_EQ(model.GetFormattedSpeed(10.0f, FormatType::SpaceText), "36" + Label(key::kmh));
   model.options.units.SetKey(UnitGroup::Speed, key::kts);
   EXPECT_EQ(model.GetFormattedSpeed(51.44444f, FormatType::SpaceText), "100" + Label(key::kts));
}

TEST_F(ValueFormatTest, ArrivalTimeIsTheLocalClockTime)
{
   ASSERT_TRUE(model.GetClock().Adjust(common::JulianDay(2026, 5, 2), 27000.0f, 5.0f)); // 07:30 UTC
   model.GetClock().SetLocalOffsetMs(0);
   // 27000 s is 07:30, and 1800 s of flight make it 08:00 with no local offset.
   EXPECT_EQ(model.GetFormattedETA(1800.0f), "08:00");
   model.GetClock().SetLocalOffsetMs(2 * 3600 * 1000);
   // The two-hour offset makes it 09:30 local; adding 3659 s gives 10:30:59, and the seconds are
   // cut off, not rounded up.
   EXPECT_EQ(model.GetFormattedETA(3600.0f + 59.0f), "10:30");
   // Crawling towards a far point: no arrival time to show.
   EXPECT_EQ(model.GetFormattedETA(3.0e38f), "---");
   EXPECT_EQ(model.GetFormattedETA(INFINITY), "---");
}

TEST_F(ValueFormatTest, TrackWhileStandingShowsDashes)
{
   vazu::AzimuthData d;
   d.azimuth = 0.5f;
   d.mode = vazu::AzimuthMode::Track;
   d.moving = false;
   EXPECT_EQ(d.FormatAzimuth(), "---");
   d.moving = true;
   // 0.5 rad is 28.65 degrees, rounded to 29 and padded to three digits.
   EXPECT_EQ(d.FormatAzimuth(), "029");
   // A heading is valid at a standstill, so the moving flag matters only in Track mode.
   d.mode = vazu::AzimuthMode::Heading;
   d.moving = false;
   EXPECT_EQ(d.FormatAzimuth(), "029");
   EXPECT_EQ(d.FormatRefMode(), formatter.GetDegree(d.reference, d.mode));
   EXPECT_EQ(d.FormatReference(), formatter.GetDegree(d.reference));
}

TEST_F(ValueFormatTest, PreferredHeadingThatIsStaleGivesWayToAFreshTrackWhileMoving)
{
   LoadParameters();
   model.options.azimuth.headingSource = 0;
   model.options.azimuth.magneticReference = 0;
   bench.Put(can::Id::TrueHeading, 1.0f);
   // Ages the heading by 3 s before the GNSS fix is stored, so the heading is stale and the track
   // is fresh.
   bench.clock.Advance(3000);
   bench.PutGnss(0.25f, 0.8f, 300.0f, 20.0f, 2.0f);
   // The fix has to pass the GNSS filter before the model updates can detect movement from its 20
   // m/s ground speed.
   model.SettleGnss();
   model.Update50ms();
   model.Update1s(); // moving now
   const vazu::AzimuthData d = model.GetAzimuthData();
   EXPECT_EQ(d.mode, vazu::AzimuthMode::Track);
   EXPECT_FLOAT_EQ(d.azimuth, 2.0f);
   // The result carries the stamp of the track; the clock has not moved since the fix was stored,
   // so that equals now.
   EXPECT_EQ(d.time, bench.clock.Now());
   EXPECT_TRUE(d.moving);
}

TEST_F(ValueFormatTest, FreshPreferredHeadingIsShownInThePilotsReference)
{
   LoadParameters();
   model.options.azimuth.headingSource = 0;
   model.options.azimuth.magneticReference = 1;
   bench.Put(can::Id::MagneticDeclination, 0.1f);
   bench.Put(can::Id::TrueHeading, 1.0f);
   const vazu::AzimuthData d = model.GetAzimuthData();
   EXPECT_EQ(d.mode, vazu::AzimuthMode::Heading);
   // Magnetic is true minus declination: 1.0 - 0.1 = 0.9 rad.
   EXPECT_FLOAT_EQ(d.azimuth, 0.9f);
   EXPECT_FLOAT_EQ(d.declination, 0.1f);
   EXPECT_EQ(d.reference, vazu::AzimuthRef::MagneticNorth);
}

TEST_F(ValueFormatTest, StandingWithOnlyAMagneticHeadingShowsItInTrueReference)
{
   LoadParameters();
   model.options.azimuth.headingSource = 0;
   model.options.azimuth.magneticReference = 0;
   bench.Put(can::Id::MagneticDeclination, 0.1f);
   bench.Put(can::Id::TrueHeading, 1.0f);
   // After 2600 ms both values above are stale. Declination is stored again because the conversion
   // needs it, while the true heading is left to expire.
   bench.clock.Advance(2600);
   bench.Put(can::Id::MagneticDeclination, 0.1f);
   bench.Put(can::Id::MagneticHeading, 1.0f);
   const vazu::AzimuthData d = model.GetAzimuthData();
   EXPECT_EQ(d.mode, vazu::AzimuthMode::Heading);
   // The opposite conversion adds the declination: 1.0 magnetic + 0.1 = 1.1 rad true.
   EXPECT_FLOAT_EQ(d.azimuth, 1.1f);
   EXPECT_FALSE(d.moving);
   EXPECT_EQ(d.reference, vazu::AzimuthRef::TrueNorth);
}

TEST_F(ValueFormatTest, NothingFreshGivesTheTrackModeThatShowsDashes)
{
   LoadParameters();
   // The store is empty, so neither heading nor track is fresh and the model falls back to Track
   // without movement.
   const vazu::AzimuthData d = model.GetAzimuthData();
   EXPECT_EQ(d.mode, vazu::AzimuthMode::Track);
   EXPECT_EQ(d.FormatAzimuth(), "---");
   // No option is set in this test, so the expected reference, magnetic north, is the one the
   // default options give.
   EXPECT_EQ(model.GetFormattedAzimuth(0.0f), formatter.FormatAzimuth(0.0f, vazu::AzimuthRef::MagneticNorth));
}

} // namespace
