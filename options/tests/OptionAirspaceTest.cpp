// The airspace style and filter blocks: default styles, the category of a
// zone, the filter's steps, the stored tables as flatc reads them and damaged
// stored forms.

#include "OptionAirspaceStyles_generated.h"
#include "options/OptionAirspaceFilter.h"
#include "options/OptionAirspaceStyles.h"
#include "options/tests/support/StoredForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace optionairspacetest {

namespace {

using namespace testsupport;

// A zone as the airspace database gives it: type code, floor and ceiling in
// metres, each referenced to mean sea level (0) or the ground (1).
struct Zone
{
   // The tests brace-initialise zones in the order of these members, and those left out keep the
   // values given here: Zone{6, 3600.0f} has a ceiling of 10000 and both references at 0.
   // Reordering the members would change what the tests mean.
   std::uint8_t type = 6;
   float floor = 0.0f;
   float ceiling = 10000.0f;
   std::uint8_t floorRef = 0;
   std::uint8_t ceilingRef = 0;
   std::uint8_t GetType() const { return type; }
   // The ground elevation is added only for reference 1, and a ground of 0 leaves the bare value.
   // With floor 3000 and reference 1, a ground of 400 gives 3400.
   float GetFloor(float ground) const { return floorRef == 1 && ground != 0.0f ? floor + ground : floor; }
   float GetCeiling(float ground) const { return ceilingRef == 1 && ground != 0.0f ? ceiling + ground : ceiling; }
};

TEST(OptionAirspaceStyles, CategoryOfTypeAndClass)
{
   struct Case
   {
      std::uint8_t type, airspaceClass, category;
   };
   // The class matters only for some types: type 6 gives 5 with class 4 but 7 with class 5. Class
   // 2 leads to category 0 just as class 1 does, as the row for type 14 shows.
   const Case cases[] = {
      {6, 4, 5},  // TMA D
      {6, 5, 7},  // TMA E
      {1, 1, 0},  // CTR A: class A wins
      {1, 5, 4},  // CTR E
      {22, 3, 6}, // Unknown C
      {30, 7, 7}, // beyond the named types, G
      {2, 7, 2},   {3, 7, 1},   {4, 7, 3},   {8, 7, 9},   {10, 7, 8}, {20, 7, 8}, {12, 7, 12},
      {16, 7, 12}, {13, 7, 15}, {18, 7, 14}, {19, 7, 13}, {14, 2, 0}, {14, 4, 6},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(option::AirspaceStyles::GetCategory(c.type, c.airspaceClass), c.category)
         << "type " << int(c.type) << " class " << int(c.airspaceClass);
   }
   const option::AirspaceStyles s;
   // Addresses are compared, so GetStyle must return a reference into styles and not a copy. Type
   // 6 with class 4 is category 5, as in the first case above.
   EXPECT_EQ(&s.GetStyle(6, 4), &s.styles[5]);
}

// Every type of the airspace database and every class code.
TEST(OptionAirspaceStyles, CategoryTableWhole)
{
   // By type 0 to 22: for class C or D, and for the other classes below A.
   const int classCOrD[23] = {6, 4, 2, 1, 3, 6, 5, 6, 9, 6, 8, 6, 12, 15, 6, 6, 12, 6, 14, 13, 8, 6, 6};
   // The rows differ only where the first one holds 5 or 6, which become 7 here. The remaining
   // types have a category that does not depend on the class once classes 1 and 2 are ruled out.
   const int otherClass[23] = {7, 4, 2, 1, 3, 7, 7, 7, 9, 7, 8, 7, 12, 15, 7, 7, 12, 7, 14, 13, 8, 7, 7};
   // The counters are int because a std::uint8_t would wrap from 255 to 0 and the loop would not
   // end. The values are narrowed only for the call.
   for (int type = 0; type <= 255; ++type) {
      for (int airspaceClass = 0; airspaceClass <= 8; ++airspaceClass) {
         int expected = 0;
         // Classes 1 and 2 give category 0 whatever the type, so they are settled before the rows
         // are consulted. Codes 0 and 8 count among the other classes.
         if (airspaceClass != 1 && airspaceClass != 2) {
            const bool cOrD = airspaceClass == 3 || airspaceClass == 4;
            const int row = type <= 22 ? type : 0; // beyond the named types as "Other"
            expected = cOrD ? classCOrD[row] : otherClass[row];
         }
         EXPECT_EQ(option::AirspaceStyles::GetCategory(static_cast<std::uint8_t>(type),
                                                       static_cast<std::uint8_t>(airspaceClass)),
                   expected)
            << "type " << type << " class " << airspaceClass;
      }
   }
}

TEST(OptionAirspaceStyles, DefaultsAndTheirStoredForm)
{
   const option::AirspaceStyles s;
   EXPECT_EQ(s.styles[0].outline.color, 0xFFFF0000u);
   EXPECT_EQ(s.styles[0].band, 0x78FF0000u);
   EXPECT_EQ(s.styles[0].fill, option::NoColor);
   EXPECT_EQ(s.styles[4].outline.width, 3.0f);
   EXPECT_EQ(s.styles[4].fill, 0x28FFCC00u);
   EXPECT_EQ(s.styles[8].outline.style, 0);
   EXPECT_EQ(s.styles[15].outline.color, 0xFFD2691Eu);

   const Bytes packed = option::serialize::AirspaceStyles().Pack(s);
   EXPECT_EQ(packed.back(), 0x11);
   const QJsonObject json = FlatcJson("OptionAirspaceStyles", packed);
   const QJsonArray styles = json["styles"].toArray();
   ASSERT_EQ(styles.size(), 16);
   // The JSON has colours in decimal: 0xFFFF0000 is 4294901760 and 0x78FF0000 is 2029977600. The
   // pen style is absent because it is 1, the schema default.
   ExpectJson(styles[0].toObject(), R"({"outline": {"color": 4294901760, "width": 2}, "band": {"color": 2029977600},
                                       "fill": {"color": 16777214}})");
   // Pen style 0 and width 0 are written; a band colour 0 would not be.
   ExpectJson(styles[8].toObject(), R"({"outline": {"color": 16777214, "width": 0, "style": 0},
                                       "band": {"color": 16777214}, "fill": {"color": 16777214}})");
   ExpectJson(styles[2].toObject(), R"({"outline": {"color": 4294901760, "width": 2, "style": 2},
                                       "band": {"color": 2029977600}, "fill": {"color": 16777214}})");
}

TEST(OptionAirspaceStyles, DefaultTableWhole)
{
   // category: outline colour, pen style, width, inner band, fill (AARRGGBB)
   constexpr std::uint32_t N = 0x00FFFFFE;
   const option::AirspaceStyle rows[16] = {
      {{0xFFFF0000, 1, 2.0f}, 0x78FF0000, N},
      {{0xFFFF0000, 1, 2.0f}, N, 0x78FF0000},
      {{0xFFFF0000, 2, 2.0f}, 0x78FF0000, N},
      {{0xFFFFCC00, 2, 2.0f}, 0x78FFCC00, N},
      {{0xFF000086, 2, 3.0f}, 0xFFFF0000, 0x28FFCC00},
      {{0xFF000086, 1, 2.0f}, 0x78000086, N},
      {{0xFF000000, 1, 2.0f}, 0x78000000, N},
      {{0xFF000086, 1, 2.0f}, N, N},
      {{N, 0, 0.0f}, N, N},
      {{N, 0, 0.0f}, N, 0x78FFCC00},
      {{0xFFFFCC00, 1, 2.0f}, 0x78FFCC00, N},
      {{0xFFFFCC00, 2, 2.0f}, 0x78FFCC00, N},
      {{0xFF000000, 1, 2.0f}, 0x78000000, N},
      {{0xFF00FF00, 1, 2.0f}, N, N},
      {{0xFFD2691E, 1, 2.0f}, 0x78D2691E, N},
      {{0xFFD2691E, 2, 2.0f}, N, 0x78D2691E},
   };
   option::AirspaceStyles s;
   // The constructor has already filled in the defaults, so the styles are emptied first;
   // otherwise a UseDefault that did nothing would pass.
   s.styles = {};
   s.SetDirty(true);
   s.UseDefault();
   EXPECT_TRUE(s.IsDirty()); // the dirty flag is not the defaults' business
   for (std::size_t i = 0; i < 16; ++i) {
      EXPECT_EQ(s.styles[i], rows[i]) << "category " << i;
   }
}

TEST(OptionAirspaceStyles, StylesSurviveAndAShortListTouchesOnlyItsCategories)
{
   option::AirspaceStyles s;
   // The band colour 0 is left out of the table and must still read back as 0, not as this
   // category's default 0x78FFCC00.
   s.styles[3] = option::AirspaceStyle{option::Pen{0xFF123456, 3, 1.5f}, 0, 0x11223344};
   s.SetDirty(true);
   const auto back = RoundTrip<option::AirspaceStyles, option::serialize::AirspaceStyles>(s);
   EXPECT_EQ(back.styles[3], s.styles[3]);

   namespace fbs = option::serialize::fbs;
   flatbuffers::FlatBufferBuilder fbb;
   std::vector<flatbuffers::Offset<fbs::AirspaceStyleFB>> list;
   for (int i = 0; i < 12; ++i) {
      // FlatBuffers cannot nest tables while building: pen, band and fill must be finished before
      // the style that points to them is begun, and the styles before their vector.
      const auto pen = fbs::CreatePenFB(fbb, 0xFF000000u + i, 4.0f);
      const auto band = fbs::CreateColorFB(fbb, 1);
      const auto fill = fbs::CreateColorFB(fbb, 2);
      list.push_back(fbs::CreateAirspaceStyleFB(fbb, pen, band, fill));
   }
   fbb.Finish(fbs::CreateAirspaceStylesFB(fbb, fbb.CreateVector(list)));
   option::AirspaceStyles read;
   ASSERT_TRUE(option::serialize::AirspaceStyles().Unpack(Stored(fbb, common::BLOBCompression::Zeros), read));
   EXPECT_EQ(read.styles[11].outline, (option::Pen{0xFF00000Bu, 1, 4.0f})); // omitted style reads as 1
   EXPECT_EQ(read.styles[11].band, 1u);
   // The list holds categories 0 to 11, so 12 is the first one that keeps its default.
   EXPECT_EQ(read.styles[12], option::AirspaceStyles().styles[12]);
}

TEST(OptionAirspaceStyles, StyleWithoutItsPartsAndDamagedFormsKeepTheDefaults)
{
   namespace fbs = option::serialize::fbs;
   flatbuffers::FlatBufferBuilder fbb;
   // A style with neither pen nor colours is not filled up from the defaults. The whole form is
   // refused and the block keeps the styles it had.
   const std::vector<flatbuffers::Offset<fbs::AirspaceStyleFB>> list{fbs::CreateAirspaceStyleFB(fbb)};
   fbb.Finish(fbs::CreateAirspaceStylesFB(fbb, fbb.CreateVector(list)));
   option::AirspaceStyles read;
   CaptureOutput capture;
   EXPECT_FALSE(option::serialize::AirspaceStyles().Unpack(Stored(fbb, common::BLOBCompression::Zeros), read));
   EXPECT_NE(capture.Err().find("refused"), std::string::npos);
   EXPECT_EQ(read.styles, option::AirspaceStyles().styles);

   option::AirspaceStyles changed;
   changed.styles[0].fill = 0x12345678;
   ExpectDamagedKeepDefaults<option::AirspaceStyles, option::serialize::AirspaceStyles>(changed);
}

TEST(OptionAirspaceFilter, FloorLimitAndFir)
{
   // Filter returns true for a zone that is to be shown. The default floor limit of 3600 is itself
   // excluded: 3599 passes and 3600 does not. Type 14 is hidden even with its floor at 0.
   const option::AirspaceFilter f;
   EXPECT_FALSE(f.Filter(Zone{6, 3600.0f}, 0.0f, false));
   EXPECT_TRUE(f.Filter(Zone{6, 3599.0f}, 0.0f, false));
   EXPECT_FALSE(f.Filter(Zone{14, 0.0f}, 0.0f, false)); // FIR
   // A ground-referenced floor counts as its bare value.
   EXPECT_TRUE(f.Filter(Zone{6, 3000.0f, 10000.0f, 1, 0}, 0.0f, false));

   option::AirspaceFilter off;
   off.floorLimit = 5000.0f;
   // A margin of 0 switches its half of the altitude test off. Taken as a real margin, it would
   // hide a floor of 4999 at altitude 100. The floor limit is separate from hideFir, so 5000 is
   // still hidden below.
   off.aboveMargin = 0.0f;
   off.belowMargin = 0.0f;
   off.hideFir = false;
   EXPECT_TRUE(off.Filter(Zone{14, 4999.0f, 0.0f}, 100.0f, true));
   EXPECT_FALSE(off.Filter(Zone{14, 5000.0f, 0.0f}, 100.0f, true));
}

// The default margins are 1000 above and 2000 below, both inclusive. At altitude 1000 a floor of
// 2000 is the highest still shown; at 5000 a ceiling of 3000 is the lowest still shown.
TEST(OptionAirspaceFilter, AltitudeTest)
{
   const option::AirspaceFilter f;
   EXPECT_FALSE(f.Filter(Zone{6, 2001.0f}, 1000.0f, true));
   EXPECT_TRUE(f.Filter(Zone{6, 2000.0f}, 1000.0f, true));
   EXPECT_TRUE(f.Filter(Zone{6, 2001.0f}, 1000.0f, false)); // test not asked for
   EXPECT_FALSE(f.Filter(Zone{6, 0.0f, 2999.0f}, 5000.0f, true));
   EXPECT_TRUE(f.Filter(Zone{6, 0.0f, 3000.0f}, 5000.0f, true));
   // A ground-referenced ceiling of 500 m counts as 3000 m.
   EXPECT_TRUE(f.Filter(Zone{6, 0.0f, 500.0f, 0, 1}, 5000.0f, true));
   // The fixed allowance for a ground reference is 2500, so 499 counts as 2999, just under the
   // 3000 needed.
   EXPECT_FALSE(f.Filter(Zone{6, 0.0f, 499.0f, 0, 1}, 5000.0f, true));
   // An altitude that is not a number hides nothing by the altitude test.
   EXPECT_TRUE(f.Filter(Zone{6, 3000.0f, 3100.0f}, std::numeric_limits<float>::quiet_NaN(), true));
}

TEST(OptionAirspaceFilter, StoredForm)
{
   const option::AirspaceFilter d;
   const Bytes defaults = option::serialize::AirspaceFilter().Pack(d);
   EXPECT_EQ(defaults.back(), 0x10);
   ExpectJson(FlatcJson("OptionAirspaceFilter", defaults), "{}");

   option::AirspaceFilter f;
   // The schema defaults are not 0 or false for these fields, so 0 and false are written and stay
   // distinct from an absent field, which would read as the default, such as 3600 for the floor
   // limit.
   f.Set(f.floorLimit, 0.0f);
   f.Set(f.aboveMargin, 500.0f);
   f.Set(f.belowMargin, 0.0f);
   f.Set(f.hideFir, false);
   ExpectJson(FlatcJson("OptionAirspaceFilter", option::serialize::AirspaceFilter().Pack(f)),
              R"({"floor_limit": 0, "above_margin": 500, "below_margin": 0, "hide_fir": false})");
   const auto back = RoundTrip<option::AirspaceFilter, option::serialize::AirspaceFilter>(f);
   EXPECT_FALSE(back.hideFir);
   EXPECT_EQ(back.aboveMargin, 500.0f);
   ExpectDamagedKeepDefaults<option::AirspaceFilter, option::serialize::AirspaceFilter>(f);
}

} // namespace

} // namespace optionairspacetest
