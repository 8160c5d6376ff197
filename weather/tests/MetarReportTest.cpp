// The titled report texts in the pilot's units, and the report's age.

#include "weather/MetarReport.h"

#include "options/OptionUnits.h"

#include "weather/tests/support/NameFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace metarreporttest {

namespace {

using namespace vazu::metar;

// Checks how a decoded report becomes text for the pilot. GetUnits turns the option settings into
// a Units value, and CreateReport takes that value with a Metar, a section, a list of element
// types and a length, and returns title and text pairs. ReportAge needs no units: it compares the
// report's own day and time with a given moment. The cases pin exact strings, so a change of
// wording, rounding or order shows up here.
TEST(MetarReport, UnitsFromThePilotsChoice)
{
   option::Units options;
   // Kilometres as the distance unit select metres for visibility, although the altitude unit is
   // set separately below.
   options.SetKey(parameter::UnitGroup::Distance, unit::key::km);
   options.SetKey(parameter::UnitGroup::BaroCorrection, unit::key::inHg);
   options.SetKey(parameter::UnitGroup::WindSpeed, unit::key::kmh);
   options.SetKey(parameter::UnitGroup::Temperature, unit::key::F);
   options.SetKey(parameter::UnitGroup::Altitude, unit::key::m);
   const Units metric = GetUnits(weathertest::Formatter(), options);
   EXPECT_EQ(metric.pressure, unit::key::inHg);
   EXPECT_EQ(metric.windSpeed, unit::key::kmh);
   EXPECT_EQ(metric.temperature, unit::key::F);
   EXPECT_EQ(metric.altitude, unit::key::m);
   EXPECT_EQ(metric.runwayRange, unit::key::m);
   EXPECT_EQ(metric.visibility, unit::key::m);
   EXPECT_EQ(metric.depthSmall, 2);
   EXPECT_EQ(metric.depthLarge, 1);
   EXPECT_EQ(metric.ceiling, unit::key::m);
   EXPECT_EQ(metric.formatter, &weathertest::Formatter());
   // Any other distance unit gives feet and inches.
   for (const unit::Key distance : {unit::key::NM, unit::key::mi, unit::key::m}) {
      // Only the distance changes between rounds. Altitude stays at metres from above, so the
      // switch to feet must come from the distance unit alone.
      options.SetKey(parameter::UnitGroup::Distance, distance);
      const Units other = GetUnits(weathertest::Formatter(), options);
      EXPECT_EQ(other.visibility, unit::key::feet) << distance;
      EXPECT_EQ(other.waveHeight, unit::key::feet);
      EXPECT_EQ(other.colorVisibility, unit::key::feet);
      EXPECT_EQ(other.depthSmall, 3);
      EXPECT_EQ(other.depthLarge, 3);
   }
}

TEST(MetarReport, AgeTexts)
{
   // Reports at 12:00 on the 10th, read that many seconds later.
   const Metar m("EDDM 101200Z 24010KT 9999 Q1013");
   // The report text carries a day of the month but no month or year, so the day here has to be a
   // 10th to match 101200Z.
   const common::JulianDay day(2026, 3, 10);
   const auto at = [&](int seconds) {
      // The time of day is in milliseconds, 12 * 3600000 for noon, while AddSecs takes seconds.
      common::DateTime now{day, 12u * 3600000u};
      now.AddSecs(static_cast<float>(seconds));
      return ReportAge(m, now);
   };
   EXPECT_EQ(at(29), "0 min ago");
   // Half a minute rounds up: 30 s is 0.5 min and gives 1, while 29 s still gives 0.
   EXPECT_EQ(at(30), "1 min ago");
   EXPECT_EQ(at(720), "12 min ago");
   EXPECT_EQ(at(3600), "60 min ago");
   // The hour form begins above 3600 s, not at it. Here 3601 s rounds to 60 min, which splits into
   // 1 h 0 min.
   EXPECT_EQ(at(3601), "1 h 0 min ago");
   EXPECT_EQ(at(3900), "1 h 5 min ago");
   // Minutes are rounded before the hours are split off.
   EXPECT_EQ(at(7199), "2 h 0 min ago");
   // A full day is the last age with a text; one second more reads as unknown.
   EXPECT_EQ(at(86400), "24 h 0 min ago");
   EXPECT_EQ(at(86401), "unknown");
   // A report timed ten minutes ahead of the clock shows as zero, not as a negative age.
   EXPECT_EQ(at(-600), "0 min ago");
   EXPECT_EQ(ReportAge(Metar("EDDM 24010KT Q1013"), {day, 0}), "unknown");
}

TEST(MetarReport, PairsInTheAskedOrder)
{
   const Metar m("EDDM 121250Z 24012G25KT 210V270 9999 -RA FEW020 BKN040 12/08 A2992 TEMPO 4000 RA RMK XYZ");
   const Units units = weathertest::Metric();
   // The pairs follow the order of this list, not of the report text: QNH comes second although
   // A2992 stands near the end. SeaSurface is asked for but not in the report, so it adds no pair
   // and six types give five.
   const std::vector<ReportPair> list = CreateReport(m, units, MetarSection::Main,
                                                     {ElementType::Wind, ElementType::QNH, ElementType::Visibility,
                                                      ElementType::Clouds, ElementType::Temperature,
                                                      ElementType::SeaSurface},
                                                     Length::Short);
   // A2992 is 29.92 inHg, about 1013 hPa. The wind's 240 and 210 degrees both lie nearest to SW
   // (225), and 270 is W.
   const std::vector<ReportPair> expected{
      {"Wind", "12kt from the SW, gusts 25kt, varying SW to W."},
      {"QNH", "1013hPa"},
      {"Vis", "10km or more"},
      {"Cloud", "Few 2000ft AGL, Broken 4000ft AGL"},
      {"Temp", "12C; dew pt. 8C"},
   };
   EXPECT_EQ(list, expected);

   const std::vector<ReportPair> details = CreateReport(m, units, MetarSection::Main, GetAllElements(), Length::Long);
   // Stops the test on a wrong size, because the lines below index into the list.
   ASSERT_EQ(details.size(), 6u);
   EXPECT_EQ(details[0], (ReportPair{"Wind", "12kt from the South West with gusts up to 25kt. Varying between South "
                                             "West and West."}));
   EXPECT_EQ(details[3], (ReportPair{"QNH/Alt. set.", "1013hPa."}));
   EXPECT_EQ(details[5], (ReportPair{"Weather", "Slight Rain."}));
   const std::vector<ReportPair> trend = CreateReport(m, units, MetarSection::Trend, GetAllElements(), Length::Long);
   EXPECT_EQ(trend, (std::vector<ReportPair>{{"Visibility", "4000m."}, {"Weather", "Rain."}}));
   // A report with no trend gives an empty list for that section and does not fall back to the
   // main part.
   EXPECT_TRUE(
      CreateReport(Metar("EDDM 121250Z 24010KT Q1013"), units, MetarSection::Trend, GetAllElements(), Length::Short)
         .empty());

   using T = ElementType;
   EXPECT_EQ(GetAllElements(), (std::vector<T>{T::Wind, T::WindShear, T::Visibility, T::RunwayVisualRange,
                                               T::RunwayState, T::Clouds, T::QNH, T::Temperature, T::Weather,
                                               T::RecentWeather, T::TrendTime, T::SeaSurface, T::NatoColor}));
}

} // namespace

} // namespace metarreporttest
