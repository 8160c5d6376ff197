// The decoded METAR elements and their short and long texts, with unit
// glyphs printed as unit names (kt, m, hPa).

#include "weather/MetarClouds.h"
#include "weather/MetarElement.h"
#include "weather/MetarRunwayState.h"
#include "weather/MetarTemperature.h"
#include "weather/MetarTime.h"
#include "weather/MetarVisibility.h"
#include "weather/MetarWeather.h"
#include "weather/MetarWind.h"

#include "weather/tests/support/NameFormatter.h"

#include <gtest/gtest.h>

#include <string>

namespace metarelementstest {

namespace {

using namespace vazu::metar;
using weathertest::Imperial;
using weathertest::Metric;

TEST(MetarElement, TitlesAndSharedFunctions)
{
   // Every title by type, short and long.
   const char* const titles[14][2] = {
      {"Wind", "Wind"},        {"Cloud", "Clouds"},         {"Weat.", "Weather"},    {"Rct.", "Recent weather"},
      {"Time", "Report time"}, {"Trnd", "Trend time"},      {"Temp", "Temperature"}, {"QNH", "QNH/Alt. set."},
      {"Vis", "Visibility"},   {"RVR", "Runway vis. rng."}, {"RS", "Runway state"},  {"Shear", "Wind shear"},
      {"Sea", "Sea surface"},  {"NATO", "NATO color"},
   };
   // The row number is the enum value, so the rows must follow the order of ElementType.
   for (int type = 0; type < 14; ++type) {
      EXPECT_STREQ(GetText(static_cast<ElementType>(type), Length::Short), titles[type][0]) << type;
      EXPECT_STREQ(GetText(static_cast<ElementType>(type), Length::Long), titles[type][1]) << type;
   }
   EXPECT_STREQ(GetText(ElementType::Wind, static_cast<Length>(7)), "Wind");

   // -1 is the sign for a missing number. An element whose value may really be -1, such as a
   // temperature, cannot rely on it.
   EXPECT_EQ(AbstractElement::ToInt(""), -1);
   EXPECT_EQ(AbstractElement::ToInt("05"), 5);
   EXPECT_EQ(AbstractElement::ToFloat("0500"), 500.0f);
   EXPECT_EQ(AbstractElement::ToFloat(""), -1.0f);
   // Not numbers, or too long for an int: missing, never a crash.
   EXPECT_EQ(AbstractElement::ToInt("//"), -1);
   EXPECT_EQ(AbstractElement::ToFloat("//"), -1.0f);
   EXPECT_EQ(AbstractElement::ToInt("99999999999999999999"), -1);
   EXPECT_EQ(AbstractElement::ToFloat(std::string(400, '9')), -1.0f);

   // A missing value passes through unconverted; scaled, it would no longer be recognised. Other
   // results are rounded to whole numbers: 12 kt is 6.17 m/s and gives 6, while 6 m/s is 11.66 kt
   // and gives 12.
   EXPECT_EQ(AbstractElement::Convert(-1.0f, unit::key::kts, unit::key::mps), -1.0f);
   EXPECT_EQ(AbstractElement::Convert(12.0f, unit::key::kts, unit::key::mps), 6.0f);
   EXPECT_EQ(AbstractElement::Convert(6.0f, unit::key::mps, unit::key::kts), 12.0f);
   EXPECT_EQ(AbstractElement::GetKeyFromMetarUnits("KT"), unit::key::kts);
   EXPECT_EQ(AbstractElement::GetKeyFromMetarUnits("MPS"), unit::key::mps);
   EXPECT_EQ(AbstractElement::GetKeyFromMetarUnits("KPH"), unit::key::kmh);
   EXPECT_EQ(AbstractElement::GetKeyFromMetarUnits("FT"), unit::key::feet);
   EXPECT_EQ(AbstractElement::GetKeyFromMetarUnits("kt"), -1);
   EXPECT_EQ(AbstractElement::GetKeyFromMetarUnits(""), -1);
   // Eight sectors of 45 degrees, each centred on its direction, so north runs from 337.5 to 22.5:
   // (337 + 22.5) / 45 = 7.99 is sector 7, and (338 + 22.5) / 45 = 8.01 wraps round to 0. A
   // direction of -1 also lands in 0, so it does not show up as an error here.
   for (const auto& [degrees, sector] :
        {std::pair{0, 0}, {360, 0}, {22, 0}, {23, 1}, {180, 4}, {337, 7}, {338, 0}, {-1, 0}}) {
      EXPECT_EQ(AbstractElement::MapDegreesToDirection(degrees), sector) << degrees;
   }
   const weathertest::NameFormatter& f = weathertest::Formatter();
   EXPECT_EQ(AbstractElement::GetValueUnit(5, 2, &f), "5");
   EXPECT_EQ(AbstractElement::GetValueUnit(1013, unit::key::hPa, &f), "1013hPa");
   EXPECT_EQ(AbstractElement::GetComparisonValue(1500, AbstractElement::MoreThan), "more than 1500");
   EXPECT_EQ(AbstractElement::GetComparisonValue(50, AbstractElement::None), "50");
   EXPECT_EQ(AbstractElement::GetComparisonValue(-3, AbstractElement::LessThan), "less than -3");
   // Comma and blank go together or not at all, so a lone comma at the end stays.
   for (const auto& [in, out] : {std::pair{"a, ", "a"}, {"a,", "a,"}, {", ", ""}, {"", ""}, {"a, b", "a, b"}}) {
      std::string text = in;
      AbstractElement::TrimEnd(text);
      EXPECT_EQ(text, out) << in;
   }
   // A rule on the last digit alone would make this 12nd; the teens need their own.
   EXPECT_EQ(AbstractElement::GetOrdinalNumber(12), "12th");
}

// The first six fields go to the Wind constructor in this order. shownIn sets the display unit,
// which may differ from the unit of the report.
struct WindCase
{
   const char* direction;
   const char* speed;
   const char* unit;
   const char* gust;
   const char* from;
   const char* to;
   unit::Key shownIn;
   const char* shortText;
   const char* longText;
};

TEST(MetarWind, Texts)
{
   // Calm needs direction 000 together with speed 00; VRB or 360 with zero speed is written out. A
   // leading P means more than, and 49 m/s becomes 95 kt. In the last row the range has no second
   // end, so nothing is said of varying, and 36 km/h is 19.4 kt.
   const WindCase cases[] = {
      {"240", "12", "KT", "G25", "210", "270", unit::key::kts, "12kt from the SW, gusts 25kt, varying SW to W.",
       "12kt from the South West with gusts up to 25kt. Varying between South West and West."},
      // Kept as reported: 13 kt and 3 kt stay themselves.
      {"090", "13", "KT", "", "", "", unit::key::kts, "13kt from the E", "13kt from the East."},
      {"VRB", "03", "KT", "", "", "", unit::key::kts, "3kt var. dir", "3kt variable directions."},
      {"VRB", "04", "KT", "", "", "", unit::key::kts, "4kt var. dir", "4kt variable directions."},
      {"000", "00", "KT", "", "", "", unit::key::kts, "Calm", "Calm."},
      {"VRB", "00", "KT", "", "", "", unit::key::kts, "0kt var. dir", "0kt variable directions."},
      {"360", "00", "KT", "", "", "", unit::key::kts, "0kt from the N", "0kt from the North."},
      {"270", "P49", "MPS", "", "", "", unit::key::mps, "more than 49m/s from the W", "more than 49m/s from the West."},
      {"270", "P49", "MPS", "", "", "", unit::key::kts, "more than 95kt from the W", "more than 95kt from the West."},
      {"340", "12", "KT", "", "", "", unit::key::mps, "6m/s from the N", "6m/s from the North."},
      {"020", "15", "MPS", "", "", "", unit::key::kts, "29kt from the N", "29kt from the North."},
      {"023", "36", "KPH", "", "350", "", unit::key::kts, "19kt from the NE", "19kt from the North East."},
   };
   for (const WindCase& c : cases) {
      const Wind wind(c.direction, c.speed, c.unit, c.gust, c.from, c.to);
      Units units = Metric();
      units.windSpeed = c.shownIn;
      EXPECT_EQ(wind.GetValue(Length::Short, units), c.shortText) << c.direction << c.speed;
      EXPECT_EQ(wind.GetValue(Length::Long, units), c.longText) << c.direction << c.speed;
   }
   const Wind vrb("VRB", "03", "KT", "", "", "");
   // Variable wind is stored as -1, which MapDegreesToDirection turns into north, so the texts
   // must test for it before they ask for a sector. The speed stays in the reported unit.
   EXPECT_EQ(vrb.direction, -1);
   EXPECT_EQ(vrb.speed, 3.0f);
   EXPECT_EQ(vrb.unit, unit::key::kts);
   EXPECT_EQ(Wind("", "", "", "", "", "").GetValueShort(Metric()), "");
}

TEST(MetarWind, Shear)
{
   const WindShear runway("27", "L", "TKOF", "");
   EXPECT_EQ(runway.GetValueLong(Metric()), "Wind shear on runway 27L take off.");
   EXPECT_EQ(runway.GetValueShort(Metric()), "Wind shear RWY 27L take off");
   EXPECT_EQ(WindShear("27", "", "", "").GetValueLong(Metric()), "Wind shear on runway 27.");
   // ALL wins over the runway, its letter and the landing phase given with it.
   const WindShear all("27", "L", "LDG", "ALL");
   EXPECT_EQ(all.GetValueLong(Metric()), "Wind shear on all runways.");
   EXPECT_EQ(all.GetValueShort(Metric()), "Wind shear all rwys");
}

TEST(MetarVisibility, Texts)
{
   Visibility v;
   // Each Set adds an item. One without a direction is the general visibility; one with a
   // direction covers that sector and gets its own line in the long text.
   v.Set("3000", "");
   v.Set("1500", "NE");
   EXPECT_EQ(v.GetValueShort(Metric()), "3000m, NE vis. 1500m");
   EXPECT_EQ(v.GetValueLong(Metric()), "3000m.\nNorth East visibility 1500m.");

   Visibility unlimited;
   unlimited.Set("9999", "");
   EXPECT_EQ(unlimited.GetValueShort(Metric()), "10km or more");
   EXPECT_EQ(unlimited.GetValueLong(Metric()), "10km or more.");
   // 9999 is the code for 10 km or more, yet the feet come from the number itself: 9999 * 3.28084
   // = 32805, not 32808.
   EXPECT_EQ(unlimited.GetValueShort(Imperial()), "32805ft or more");

   Visibility zero;
   zero.Set("0000", "");
   EXPECT_EQ(zero.GetValueShort(Metric()), "0m");

   struct US
   {
      const char* whole;
      const char* numerator;
      const char* last;
      float metres;
   };
   // Statute miles, stored as whole metres. With a numerator the last part is the denominator,
   // without one it is the whole number: 1 1/2 is 1.5 * 1609.344 = 2414 m, and 10 gives 16093 m.
   for (const US& c : {US{"1 ", "1", "2", 2414.0f}, US{"", "1", "4", 402.0f}, US{"", "", "10", 16093.0f}}) {
      Visibility us;
      us.SetUS(c.whole, c.numerator, c.last);
      ASSERT_EQ(us.items.size(), 1u);
      EXPECT_EQ(us.items[0].distance, c.metres) << c.last;
      EXPECT_EQ(us.items[0].direction, Visibility::NoDirection);
   }
   Visibility ten;
   ten.SetUS("", "", "10");
   EXPECT_EQ(ten.GetValueShort(Metric()), "10km or more");
   // A zero denominator or a number too long to read gives no visibility.
   Visibility broken;
   broken.SetUS("", "1", "0");
   broken.SetUS("", "", "99999999999999999999");
   EXPECT_TRUE(broken.items.empty());

   Visibility km;
   km.SetKM("15");
   EXPECT_EQ(km.items[0].distance, 15000.0f);
   EXPECT_EQ(km.GetValueShort(Metric()), "10km or more");
}

TEST(MetarVisibility, RunwayVisualRange)
{
   RunwayVisualRange rvr;
   // The arguments are runway, range, tendency, designator, second range and unit. The designator
   // stands apart from the runway number it belongs to, and an empty unit means metres.
   rvr.Set("09", "0600", "U", "", "1000", "");
   EXPECT_EQ(rvr.GetValueShort(Metric()), "RVR for R09  between 600 and 1000 m and increasing\n");
   EXPECT_EQ(rvr.GetValueLong(Metric()), "RVR for runway 09 is variable between 600 and 1000 m and increasing.\n");

   RunwayVisualRange more;
   more.Set("27", "P1500", "N", "L", "", "");
   EXPECT_EQ(more.GetValueLong(Metric()), "RVR for runway 27L is more than 1500 m and no change.\n");

   RunwayVisualRange feet;
   // 2000 ft is 609.6 m and shows as 610. The rounded number must not be what is kept, since 610 m
   // would come back as 2001 ft.
   feet.Set("27", "2000", "", "", "", "FT");
   feet.Set("09", "M0600", "D", "", "", "FT");
   EXPECT_EQ(feet.GetValueLong(Metric()), "RVR for runway 27 is 610 m.\nRVR for runway 09 is less than 183 m and "
                                          "decreasing.\n");
   // Shown in feet again, the reported number comes back.
   EXPECT_EQ(feet.GetValueShort(Imperial()), "RVR for R27 2000 feet\nRVR for R09 less than 600 feet and decreasing\n");
   EXPECT_EQ(RunwayVisualRange().GetValueLong(Metric()), "");
}

TEST(MetarRunwayState, Texts)
{
   RunwayState all;
   all.Set("88", "", "2", "1", "01", "95", "");
   EXPECT_EQ(all.GetValueLong(Metric()),
             "All runways: Wet or water patches. Contamination from 10% or less. 1. Braking action: Good.");
   EXPECT_EQ(all.GetValueShort(Metric()),
             "All rwys: Wet or water patches. Contamination from 10% or less. 1. Braking action: Good.");

   RunwayState cleared;
   // The friction code has two readings: 91 to 95 are words for the braking action, while lower
   // codes are hundredths, so 70 gives 0.70.
   cleared.Set("27", "", "", "", "", "70", "CLRD");
   EXPECT_EQ(cleared.GetValueLong(Metric()), "27 cleared. Friction coefficient 0.700000.");

   RunwayState unknown;
   // Slashes mean not reported, and each field has a text for that. A runway of 99 says that the
   // last report is repeated.
   unknown.Set("24", "L", "/", "/", "//", "//", "");
   unknown.Set("99", "", "5", "9", "92", "28", "");
   EXPECT_EQ(unknown.GetValueLong(Metric()),
             "24L: Deposit type not reported. Contamination not reported. Depth of deposit operationally not "
             "significant or measurable. Braking action not reported.\nRepetition: Wet snow. Contamination from 51% "
             "to 100%. 10. Friction coefficient 0.280000.");
   // The item keeps the code as sent; GetDepth turns 92 into 10 when the text is made.
   EXPECT_EQ(unknown.items[1].depth, 92);

   RunwayState rightHand;
   // A right-hand runway may be coded by adding 50: 55 is 5R and 86 is 36R. 88 and 99 lie above 86
   // and have their own meaning, so they must be told apart before 50 is taken off. Slashes are no
   // number and pass unchanged, without a designator.
   rightHand.Set("55", "", "0", "1", "00", "91", "");
   rightHand.Set("86", "", "0", "1", "00", "91", "");
   rightHand.Set("//", "", "0", "1", "00", "91", "");
   EXPECT_EQ(rightHand.items[0].runway, "5");
   EXPECT_EQ(rightHand.items[0].designator, "R");
   EXPECT_EQ(rightHand.items[1].runway, "36");
   EXPECT_EQ(rightHand.items[2].runway, "//");
   EXPECT_EQ(rightHand.items[2].designator, "");

   const RunwayState s;
   const Units metric = Metric();
   const Units inches = Imperial();
   EXPECT_EQ(s.GetDepth(91, metric), "Depth of deposit operationally not significant or measurable");
   // Codes 92 to 98 are steps of 5 cm: (92 - 90) * 5 = 10 and (98 - 90) * 5 = 40. Codes up to 90
   // are plain millimetres.
   EXPECT_EQ(s.GetDepth(92, metric), "10");
   EXPECT_EQ(s.GetDepth(98, metric), "40");
   EXPECT_EQ(s.GetDepth(99, metric), "Runway not operational");
   // 5 mm is 0.2 in and 20 mm is 0.79 in, so they round to 0 and 1.
   EXPECT_EQ(s.GetDepth(5, inches), "0");
   EXPECT_EQ(s.GetDepth(20, inches), "1");
   EXPECT_EQ(s.GetFrictionCoefficient(99), "Figures unreliable");
   EXPECT_EQ(s.GetFrictionCoefficient(96), "Braking action not reported");
   EXPECT_EQ(s.GetFrictionCoefficient(28), "Friction coefficient 0.280000");
   EXPECT_EQ(s.GetFrictionCoefficient(92), "Braking action: Medium/Poor");

   RunwayState closed;
   closed.snowClosed = true;
   EXPECT_EQ(closed.GetValueShort(metric), "");
   EXPECT_EQ(closed.GetValueLong(metric), "");
}

TEST(MetarClouds, LayersAndColourStates)
{
   // Heights are in hundreds of feet, so 020 is 2000 ft. The constructor adds the first layer and
   // Set the next ones, shown in the order of the calls.
   Clouds layers("FEW", "020", "");
   layers.Set("SCT", "045", "CB");
   EXPECT_EQ(layers.GetValueShort(Metric()), "Few 2000ft AGL, Scattered 4500ft AGL, Cumulonimbus");
   EXPECT_EQ(layers.GetValueLong(Metric()), "Few at 2000ft AGL, Scattered at 4500ft AGL, Cumulonimbus formation.");

   // NSC together with a height has its own sentence about the whole sky, so the BKN layer added
   // after it is not shown.
   Clouds cavok("NSC", "50", "");
   cavok.Set("BKN", "010", "");
   EXPECT_EQ(cavok.GetValueShort(Metric()), "No cloud below 5000ft, no CB or TCU");
   EXPECT_EQ(cavok.GetValueLong(Metric()), "No clouds below 5000ft and no Cumulonimbus or Towering Cumulus formation.");

   struct Case
   {
      const char* cover;
      const char* height;
      const char* formation;
      const char* shortText;
      const char* longText;
   };
   for (const Case& c : {Case{"VV", "///", "", "No Vertical visibility", "No Vertical visibility."},
                         Case{"OVC", "///", "", "Overcast", "Overcast."},
                         Case{"VV", "002", "", "Vertical visibility 200ft AGL", "Vertical visibility at 200ft AGL."},
                         Case{"NSC", "", "", "No significant cloud", "No significant cloud."},
                         Case{"SKC", "", "", "No clouds", "No clouds."}}) {
      const Clouds one(c.cover, c.height, c.formation);
      EXPECT_EQ(one.GetValueShort(Metric()), c.shortText) << c.cover;
      EXPECT_EQ(one.GetValueLong(Metric()), c.longText) << c.cover;
   }
   Clouds formation("FEW", "020", "");
   // Slashes for both cover and height leave the formation alone in the text, with no gap where
   // they would stand.
   formation.Set("///", "///", "CB");
   EXPECT_EQ(formation.GetValueShort(Metric()), "Few 2000ft AGL, Cumulonimbus");
   EXPECT_EQ(formation.GetValueLong(Metric()), "Few at 2000ft AGL, Cumulonimbus formation.");
   Clouds vvFirst("VV", "///", "");
   vvFirst.Set("FEW", "020", "");
   EXPECT_EQ(vvFirst.GetValueShort(Metric()), "No Vertical visibilityFew 2000ft AGL");

   Units metresUp = Metric();
   // Layers and colour states use separate units: Metric() shows layers in feet but ceilings in
   // metres. 2000 ft gives 610 m here, and 700 ft gives 213 m below.
   metresUp.altitude = unit::key::m;
   EXPECT_EQ(Clouds("FEW", "020", "").GetValueShort(metresUp), "Few 610m AGL");

   Units baseInFeet = Metric();
   baseInFeet.ceiling = unit::key::feet;
   EXPECT_EQ(NatoColor("GRN").GetValueShort(baseInFeet), "Ceiling at or above 700ft, visibility at or above 3700m.");
   EXPECT_EQ(NatoColor("GRN").GetValueShort(Metric()), "Ceiling at or above 213m, visibility at or above 3700m.");
   EXPECT_EQ(NatoColor("GRN").GetValueLong(Imperial()), "Ceiling at or above 700ft, visibility at or above 12139ft.");
   EXPECT_EQ(NatoColor("RED").GetValueLong(baseInFeet), "Ceiling less than 200ft, visibility less than 800m.");
   EXPECT_EQ(NatoColor("BLACK").GetValueShort(Metric()), "Airfield not useable.");
   EXPECT_EQ(NatoColor("BLACK").GetValueLong(Metric()),
             "Airfield not useable for reasons other than ceiling or visibility.");
   EXPECT_EQ(NatoColor("PINK").GetValueLong(Metric()), "");
}

TEST(MetarWeather, Sentences)
{
   Weather weather;
   // One Set makes one sentence: the intensity, then the two-letter codes in the order given, so
   // SH RA and RA SH read differently.
   weather.Set("+", "TS", "RA", "", "");
   weather.Set("", "BR", "", "", "");
   EXPECT_EQ(weather.GetValueLong(Metric()), "Heavy Thunderstorm Rain. Mist.");
   EXPECT_EQ(weather.GetValueShort(Metric()), weather.GetValueLong(Metric()));

   struct Case
   {
      const char* intensity;
      const char* first;
      const char* second;
      const char* text;
   };
   for (const Case& c : {Case{"-", "RA", "", "Slight Rain."}, Case{"", "VC", "SH", "In the vicinity Showers."},
                         Case{"-", "FZ", "DZ", "Slight Freezing Drizzle."}, Case{"", "SH", "RA", "Showers Rain."},
                         Case{"", "RA", "SH", "Rain Showers."}}) {
      Weather one;
      one.Set(c.intensity, c.first, c.second, "", "");
      EXPECT_EQ(one.GetValueLong(Metric()), c.text);
   }
   EXPECT_EQ(Weather().GetValueLong(Metric()), "");

   RecentWeather recent;
   // There is no intensity here, and Recent is said once in front of all groups, not again for
   // each Set.
   recent.Set("TS", "RA", "");
   recent.Set("SN", "", "");
   EXPECT_EQ(recent.GetValueLong(Metric()), "Recent Thunderstorm Rain. Snow.");
   EXPECT_EQ(recent.GetValueShort(Metric()), recent.GetValueLong(Metric()));
   EXPECT_EQ(RecentWeather().GetValueShort(Metric()), "");
}

TEST(MetarTemperature, TemperaturePressureSea)
{
   const Temperature t("12", "M05");
   EXPECT_EQ(t.GetValueShort(Metric()), "12C; dew pt. -5C");
   EXPECT_EQ(t.GetValueLong(Metric()), "Temperature 12C. Dew point -5C.");
   Units fahrenheit = Metric();
   fahrenheit.temperature = unit::key::F;
   // The results are rounded to whole degrees: 12 C is 53.6 F and shows as 54, while -5 C is
   // exactly 23 F.
   EXPECT_EQ(t.GetValueShort(fahrenheit), "54F; dew pt. 23F");
   // Minus one degree is a temperature, not a missing value.
   EXPECT_EQ(Temperature("M01", "M00").GetValueShort(fahrenheit), "30F; dew pt. 32F");
   // M marks a minus, but M00 must not show as -0C.
   EXPECT_EQ(Temperature("M00", "M01").GetValueShort(Metric()), "0C; dew pt. -1C");
   // Both values are needed; without the dew point even the temperature is left out.
   EXPECT_EQ(Temperature("12", "").GetValueLong(Metric()), "");

   Units inHg = Metric();
   inHg.pressure = unit::key::inHg;
   struct Case
   {
      const char* letter;
      const char* value;
      const char* hPa;
      const char* inches;
   };
   // Q gives hPa, A hundredths of an inch of mercury. 29.92 in is 1013.2 hPa and must show as
   // 29.92 in again; a rounded 1013 would give 29.91, as in the first row, so GetHPa has to keep
   // the fraction.
   for (const Case& c : {Case{"Q", "1013", "1013hPa", "29.91inHg"}, Case{"A", "2992", "1013hPa", "29.92inHg"},
                         Case{"A", "3000", "1016hPa", "30.00inHg"}, Case{"Q", "0998", "998hPa", "29.47inHg"}}) {
      const QNH qnh(c.letter, c.value);
      EXPECT_EQ(qnh.GetValueShort(Metric()), c.hPa) << c.value;
      EXPECT_EQ(qnh.GetValueLong(Metric()), std::string(c.hPa) + ".") << c.value;
      EXPECT_EQ(qnh.GetValueShort(inHg), c.inches) << c.value;
   }
   EXPECT_NEAR(QNH("A", "2992").GetHPa(), 1013.2f, 0.05f);
   EXPECT_EQ(QNH("Q", "").GetValueShort(Metric()), "");

   const SeaSurface state("15", "3", "");
   EXPECT_EQ(state.GetValueShort(Metric()), "Sea surface temp. 15C; Water surface Slight");
   EXPECT_EQ(state.GetValueLong(Metric()), "Sea surface temperature is 15C. State of the water surface is Slight. ");
   // Wave height is in decimetres: 015 is 1.5 m and rounds up to 2. For 005 the feet come from 0.5
   // m, which is 1.64 ft and so 2; the rounded 1 m would give 3.
   const SeaSurface waves("12", "", "015");
   EXPECT_EQ(waves.GetValueShort(Metric()), "Sea surface temp. 12C; Waves 2m");
   EXPECT_EQ(SeaSurface("12", "", "005").GetValueShort(Imperial()), "Sea surface temp. 12C; Waves 2ft");
   EXPECT_EQ(SeaSurface("12", "", "005").GetValueShort(Metric()), "Sea surface temp. 12C; Waves 1m");
   EXPECT_EQ(SeaSurface("12", "", "").GetValueLong(Metric()), "Sea surface temperature is 12C. ");
}

TEST(MetarTime, ReportAndTrendTimes)
{
   // The arguments are hour, minute and day, although a METAR writes the day first.
   const ReportTime time("14", "20", "05");
   EXPECT_EQ(time.GetValueShort(Metric()), "14:20 UTC on the 5th");
   EXPECT_EQ(time.GetValueLong(Metric()), "14:20 UTC on the 5th of this month.");
   const ReportTime noDay("14", "20", "");
   EXPECT_EQ(noDay.GetValueShort(Metric()), "14:20 UTC");
   EXPECT_EQ(noDay.GetValueLong(Metric()), "14:20 UTC.");
   EXPECT_EQ(ReportTime("09", "05", "11").GetValueShort(Metric()), "09:05 UTC on the 11th");

   // The 31st read on the 1st of the next month is yesterday; on the 2nd it
   // has no date.
   const ReportTime late("23", "50", "31");
   const common::DateTime dated = late.GetDateTime(common::JulianDay(2026, 2, 1));
   EXPECT_EQ(dated.date, common::JulianDay(2026, 1, 31));
   // ms counts from midnight: 23:50 is 85800 s, so 85800000.
   EXPECT_EQ(dated.ms, (23u * 3600u + 50u * 60u) * 1000u);
   // A report has a day of the month but no month, so the date is worked out from the day of
   // reading. Where that fails, as here or without a day, the answer is a default DateTime, which
   // a caller must check for.
   EXPECT_EQ(late.GetDateTime(common::JulianDay(2026, 2, 2)), common::DateTime{});
   EXPECT_EQ(noDay.GetDateTime(common::JulianDay(2026, 2, 2)), common::DateTime{});
   EXPECT_EQ(time.GetDateTime(common::JulianDay(2026, 3, 5)).date, common::JulianDay(2026, 3, 5));

   // The constructor and each Set add a part, and UTC is written once, after the last.
   TrendTime trend("FM", "12", "00", "");
   trend.Set("TL", "14", "00", "");
   EXPECT_EQ(trend.GetValueShort(Metric()), "from 12:00 until 14:00 UTC.");
   EXPECT_EQ(TrendTime("AT", "09", "30", "").GetValueLong(Metric()), "at 09:30 UTC.");
   // 24:00 is kept as reported and must not turn into 00:00, which would name the other end of the
   // day.
   EXPECT_EQ(TrendTime("FM", "24", "00", "").GetValueLong(Metric()), "from 24:00 UTC.");
   EXPECT_EQ(TrendTime().GetValueLong(Metric()), "");
}

} // namespace

} // namespace metarelementstest
