// Whole METAR and SPECI reports cut into their main, trend and remark parts
// and decoded into elements; real report texts as literal cases.

#include "weather/Metar.h"
#include "weather/MetarClouds.h"
#include "weather/MetarRunwayState.h"
#include "weather/MetarTemperature.h"
#include "weather/MetarTime.h"
#include "weather/MetarVisibility.h"
#include "weather/MetarWeather.h"
#include "weather/MetarWind.h"

#include "weather/tests/support/NameFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace metartest {

namespace {

using namespace vazu::metar;
using weathertest::Metric;

// Builds a Metar from each literal text and checks what the constructor has decoded. The elements
// land in a main and a trend list, next to the report type, the trend kind, the remarks and direct
// pointers to the wind and the QNH. Three helpers read the result: one lists the element types in
// list order, one gives the typed fields of an element, and one gives its short text in metric
// units. The later cases cover runway groups, damaged input and the report's age.
std::vector<ElementType> Types(const Metar::Elements& elements)
{
   std::vector<ElementType> types;
   for (const auto& e : elements) {
      types.push_back(e->GetType());
   }
   return types;
}

// Returns a reference to the element found by GetElement, not a copy, so callers keep the Metar in
// a named variable while they use it.
template <typename T>
const T& As(const Metar& metar, ElementType type, MetarSection section = MetarSection::Main)
{
   // The cast gives null both for an absent element and for one of another class, so the
   // expectation below catches either.
   const auto* element = dynamic_cast<const T*>(metar.GetElement(type, section));
   EXPECT_NE(element, nullptr);
   static const T* none = nullptr;
   return element != nullptr ? *element : *none;
}

// The marker text tells an absent element from one whose short text is empty.
std::string Short(const Metar& metar, ElementType type, MetarSection section = MetarSection::Main)
{
   const AbstractElement* e = metar.GetElement(type, section);
   return e != nullptr ? e->GetValueShort(Metric()) : "(none)";
}

TEST(Metar, TheReportIsCutIntoMainTrendAndRemarks)
{
   const Metar m("EDDM 121250Z 24015G25KT 210V270 9999 -RA FEW020 BKN040 12/08 Q1013 TEMPO 4000 RA RMK XYZ");
   using T = ElementType;
   // 210V270 adds no element of its own; its two directions go into the Wind element.
   EXPECT_EQ(Types(m.m_vMain),
             (std::vector<T>{T::ReportTime, T::Wind, T::Visibility, T::Weather, T::Clouds, T::Temperature, T::QNH}));
   EXPECT_EQ(Types(m.m_vTrend), (std::vector<T>{T::Visibility, T::Weather}));
   // The id of TEMPO in the trend table.
   EXPECT_EQ(m.m_eTrend, 2);
   // The id of METAR, which is also the value when the text names no type, as here.
   EXPECT_EQ(m.m_eType, 0);
   // The RMK word itself is not part of the remarks.
   EXPECT_EQ(m.m_sRemarks, "XYZ");
   EXPECT_TRUE(m.IsValid());

   const ReportTime& time = As<ReportTime>(m, T::ReportTime);
   // 121250Z is read as day 12, then 12:50.
   EXPECT_EQ(time.hour, 12);
   EXPECT_EQ(time.minute, 50);
   EXPECT_EQ(time.day, 12);
   const Wind& wind = As<Wind>(m, T::Wind);
   EXPECT_EQ(wind.direction, 240);
   EXPECT_EQ(wind.speed, 15.0f);
   EXPECT_EQ(wind.gust, 25.0f);
   EXPECT_EQ(wind.unit, unit::key::kts);
   EXPECT_EQ(wind.variableFrom, 210);
   EXPECT_EQ(wind.variableTo, 270);
   // The shortcut points at the element in the main list itself, not at a second copy.
   EXPECT_EQ(m.m_pWind, &wind);
   EXPECT_EQ(As<Visibility>(m, T::Visibility).items.at(0).distance, 9999.0f);
   // The intensity sign comes first in the same list as the weather codes: 1 is the minus sign and
   // 21 is RA.
   EXPECT_EQ(As<Weather>(m, T::Weather).items.at(0).types, (std::vector<int>{1, 21}));
   const Clouds& clouds = As<Clouds>(m, T::Clouds);
   ASSERT_EQ(clouds.layers.size(), 2u);
   EXPECT_EQ(clouds.layers[0].cover, 5);
   // Cloud heights are given in hundreds of feet, so 020 is 2000.
   EXPECT_EQ(clouds.layers[0].height, 2000);
   EXPECT_EQ(clouds.layers[1].cover, 7);
   EXPECT_EQ(clouds.layers[1].height, 4000);
   // The dew point is also kept as text, with its leading zero.
   EXPECT_EQ(As<Temperature>(m, T::Temperature).dewPointText, "08");
   EXPECT_EQ(m.GetQNH(), 1013.0f);
   EXPECT_EQ(As<Visibility>(m, T::Visibility, MetarSection::Trend).items.at(0).distance, 4000.0f);
   EXPECT_EQ(Short(m, T::Weather, MetarSection::Trend), "Rain.");
   // Section 2 reads the main list.
   EXPECT_EQ(m.GetElement(T::Weather, MetarSection::Remarks), m.GetElement(T::Weather, MetarSection::Main));
}

TEST(Metar, EmptyAndPlainTexts)
{
   const Metar empty("");
   EXPECT_TRUE(empty.m_vMain.empty());
   EXPECT_TRUE(empty.m_vTrend.empty());
   EXPECT_EQ(empty.m_eType, 0);
   // No trend kind has id 0, so 0 stands for no trend. The type above can't be read this way,
   // since 0 is also a plain METAR.
   EXPECT_EQ(empty.m_eTrend, 0);
   EXPECT_FALSE(empty.IsValid());
   // -1 is the answer when there is no QNH.
   EXPECT_EQ(empty.GetQNH(), -1.0f);

   const Metar plain("LJLJ 121230Z 02004KT 9999 FEW030 08/02 Q1022");
   EXPECT_TRUE(plain.m_vTrend.empty());
   EXPECT_TRUE(plain.m_sRemarks.empty());
   EXPECT_TRUE(plain.IsValid());
}

TEST(Metar, TheReportEndMarkEndsAGroup)
{
   // "=" closes a report: the QNH before it is read and the report is valid.
   const Metar m("EDDF 121250Z 24010KT 9999 SCT030 12/08 Q1013=");
   ASSERT_NE(m.m_pQNH, nullptr);
   EXPECT_EQ(m.GetQNH(), 1013.0f);
   EXPECT_TRUE(m.IsValid());
   // Here the mark closes the remarks and is cut off them.
   const Metar remark("KJFK 121251Z 31012KT 10SM FEW250 M01/M16 A3036 RMK AO2 SLP281=");
   EXPECT_TRUE(remark.IsValid());
   EXPECT_EQ(remark.m_sRemarks, "AO2 SLP281");
}

TEST(Metar, TrendPieces)
{
   const Metar nosig("EGLL 291020Z 24015KT 9999 -SHRA FEW014 SCT025 BKN040 12/08 Q1008 NOSIG");
   // NOSIG sets the trend kind but brings no elements, so an empty trend list doesn't mean that
   // there was no trend.
   EXPECT_EQ(nosig.m_eTrend, 1);
   EXPECT_TRUE(nosig.m_vTrend.empty());
   EXPECT_EQ(Short(nosig, ElementType::Weather), "Slight Showers Rain.");

   // Two trends share one list and one kind: the wind comes from BECMG, the visibility and weather
   // from TEMPO, and the later kind, 2, is the one kept.
   const Metar two("EDDH 121250Z 18005KT 9999 BKN020 05/03 Q1018 BECMG 25015KT TEMPO 3000 RA");
   EXPECT_EQ(two.m_eTrend, 2);
   using T = ElementType;
   EXPECT_EQ(Types(two.m_vTrend), (std::vector<T>{T::Wind, T::Visibility, T::Weather}));
   // The trend's wind is the report's wind now.
   EXPECT_EQ(two.m_pWind->speed, 15.0f);

   // The only wind stands in the trend, and the report still counts as valid.
   const Metar trendWind("EDDH 121250Z 9999 BKN020 05/03 Q1018 BECMG FM1200 TL1400 25015KT BLU");
   EXPECT_TRUE(trendWind.IsValid());
   // The list does not follow the text: BLU is written after the wind but comes before it here.
   EXPECT_EQ(Types(trendWind.m_vTrend), (std::vector<T>{T::TrendTime, T::NatoColor, T::Wind}));
   EXPECT_EQ(Short(trendWind, T::TrendTime, MetarSection::Trend), "from 12:00 until 14:00 UTC.");
   // A colour state in the main part is not decoded.
   const Metar colourMain("ETAR 121250Z 24010KT 9999 FEW030 12/08 Q1013 BLU");
   EXPECT_EQ(colourMain.GetElement(T::NatoColor, MetarSection::Main), nullptr);
}

TEST(Metar, CavokAndStatuteMiles)
{
   // One word, CAVOK, fills two elements, visibility and clouds. The M before a temperature means
   // minus.
   const Metar cavok("LEMD 121300Z 27010KT CAVOK 18/M03 Q1022 NOSIG");
   EXPECT_EQ(Short(cavok, ElementType::Visibility), "10km or more");
   EXPECT_EQ(Short(cavok, ElementType::Clouds), "No cloud below 5000ft, no CB or TCU");
   EXPECT_EQ(Short(cavok, ElementType::Temperature), "18C; dew pt. -3C");

   const Metar speci("SPECI KORD 041656Z 27015G25KT 1 1/2SM +TSRA BR BKN008 OVC015CB 18/17 A2992 RMK AO2");
   EXPECT_EQ(speci.m_eType, 1);
   EXPECT_TRUE(speci.IsValid());
   // The whole number and the fraction are two words but one distance: 1.5 miles * 1609.344 is
   // 2414.016, held as 2414 metres.
   EXPECT_EQ(As<Visibility>(speci, ElementType::Visibility).items.at(0).distance, 2414.0f);
   EXPECT_EQ(Short(speci, ElementType::Visibility), "2414m");
   // +TSRA and BR are separate groups, so each ends with its own full stop.
   EXPECT_EQ(Short(speci, ElementType::Weather), "Heavy Thunderstorm Rain. Mist.");
   EXPECT_EQ(Short(speci, ElementType::Clouds), "Broken 800ft AGL, Overcast 1500ft AGL, Cumulonimbus");
   EXPECT_EQ(Short(speci, ElementType::QNH), "1013hPa");
   EXPECT_EQ(speci.m_sRemarks, "AO2");

   const Metar ten("KJFK 121251Z 31012KT 10SM FEW250 M01/M16 A3036");
   // Ten miles are about 16093 m, which is shown with the same text as 9999.
   EXPECT_EQ(Short(ten, ElementType::Visibility), "10km or more");
   EXPECT_EQ(Short(ten, ElementType::QNH), "1028hPa");
}

TEST(Metar, RunwayGroups)
{
   const Metar m("UUEE 121230Z 33004MPS 0900 R06L/1000VP2000U +SN VV004 M08/M09 Q0999 R88/590594 WS TKOF RWY24L");
   // 4 m/s is about 7.8 knots, rounded to 8; 330 degrees is nearer to NW (315) than to N.
   EXPECT_EQ(Short(m, ElementType::Wind), "8kt from the NW");
   EXPECT_EQ(Short(m, ElementType::RunwayVisualRange),
             "RVR for R06L  between 1000 and more than 2000 m and increasing\n");
   EXPECT_EQ(Short(m, ElementType::Clouds), "Vertical visibility 400ft AGL");
   // 590594 splits into deposit 5, contamination 9, depth 05 and braking 94. Runway number 88
   // stands for all runways.
   EXPECT_EQ(Short(m, ElementType::RunwayState),
             "All rwys: Wet snow. Contamination from 51% to 100%. 5. Braking action: Medium/Good.");
   EXPECT_EQ(Short(m, ElementType::WindShear), "Wind shear RWY 24L take off");

   // The blank at the end of the text matters: the last RVR group is only read when a character
   // follows it. CLRD70 gives a friction of 70 / 100.
   const Metar cleared("ENGM 121250Z 01008KT 4000 -SN BKN012 M05/M07 Q1002 R19/CLRD70 R09/0600V1000U ");
   EXPECT_EQ(Short(cleared, ElementType::RunwayState), "19 cleared. Friction coefficient 0.700000.");
   EXPECT_EQ(Short(cleared, ElementType::RunwayVisualRange), "RVR for R09  between 600 and 1000 m and increasing\n");
   // An RVR group at the very end of the text has no following character.
   const Metar atEnd("ENGM 121250Z 01008KT 4000 Q1002 R09/0600V1000U");
   EXPECT_EQ(atEnd.GetElement(ElementType::RunwayVisualRange, MetarSection::Main), nullptr);

   const Metar closed("UUWW 121230Z 00000MPS 9999 OVC010 M10/M12 Q1010 R/SNOCLO");
   const auto& state = As<RunwayState>(closed, ElementType::RunwayState);
   // SNOCLO sets a flag and adds no runway item, so code that reads the items must allow for an
   // empty list.
   EXPECT_TRUE(state.snowClosed);
   EXPECT_TRUE(state.items.empty());
   EXPECT_EQ(Short(closed, ElementType::Wind), "Calm");

   const Metar sea("LGAV 121250Z 36015KT 9999 FEW030 20/10 Q1015 W18/S4 RERA");
   EXPECT_EQ(Short(sea, ElementType::SeaSurface), "Sea surface temp. 18C; Water surface Moderate");
   // RERA becomes an element of its own, kept apart from the present weather.
   EXPECT_EQ(Short(sea, ElementType::RecentWeather), "Recent Rain.");
}

TEST(Metar, BrokenGroupsReadAsMissing)
{
   // Missing runway digits, an over-long statute-mile number, a zero
   // denominator: decoded where possible, never a crash.
   const Metar m("KXYZ 121250Z 24010KT 99999999999999999999SM 1/0SM R////////// 12/08 A2992");
   EXPECT_TRUE(m.IsValid());
   // Both damaged distances leave no element at all, not one with a distance of zero.
   EXPECT_EQ(m.GetElement(ElementType::Visibility, MetarSection::Main), nullptr);
   const Metar runway("KXYZ 121250Z 24010KT 9999 R//290195 12/08 A2992");
   // The slashes are kept as the runway's name, and the rest of the group is still decoded.
   EXPECT_EQ(As<RunwayState>(runway, ElementType::RunwayState).items.at(0).runway, "//");
   // A text far longer than any report is not decoded.
   const Metar huge("KXYZ 121250Z 24010KT " + std::string(100000, '9') + "SM Q1013");
   EXPECT_FALSE(huge.IsValid());
}

TEST(Metar, ReportAge)
{
   const Metar m("LZIB 312350Z 24010KT 9999 FEW030 02/M01 Q1013");
   // Read at 00:10 on the 1st of the next month.
   EXPECT_EQ(m.GetReportAge({common::JulianDay(2026, 2, 1), 600000}), 1200.0f);
   // One day later the age would be 24 h 20 min, which is over a day and so unknown.
   EXPECT_EQ(m.GetReportAge({common::JulianDay(2026, 2, 2), 600000}), Metar::UnknownAge);
   // The clock is five minutes behind the report. The age stays negative here, unlike in the
   // displayed text.
   EXPECT_EQ(m.GetReportAge({common::JulianDay(2026, 1, 31), 23 * 3600000 + 45 * 60000}), -300.0f);
   // A time group without its day can't be placed on a date, so the age is unknown.
   EXPECT_EQ(Metar("LZIB 2350Z 24010KT Q1013").GetReportAge({common::JulianDay(2026, 1, 31), 0}), Metar::UnknownAge);
   EXPECT_EQ(Metar("").GetReportAge({common::JulianDay(2026, 1, 31), 0}), Metar::UnknownAge);
   EXPECT_EQ(m.GetReportDateTime(common::JulianDay(2026, 2, 1)).date, common::JulianDay(2026, 1, 31));
}

} // namespace

} // namespace metartest
