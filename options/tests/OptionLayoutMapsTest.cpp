// The layout and map blocks: their edit operations with the dirty rule, the
// stored tables as flatc reads them, schema defaults that differ from the
// constructor's, and damaged stored forms.

#include "OptionMaps_generated.h"
#include "OptionTarvoLayout_generated.h"
#include "options/OptionMaps.h"
#include "options/OptionTarvoLayout.h"
#include "options/tests/support/StoredForm.h"

#include <gtest/gtest.h>

#include <vector>

namespace optionlayoutmapstest {

namespace {

using namespace testsupport;
using option::layout::EngineItemExtra;
using MapType = option::Maps::Type;

TEST(OptionTarvoLayout, EditOperationsAndTheDirtyFlag)
{
   option::TarvoLayout l;
   l.SetKeyString(4, "");
   EXPECT_TRUE(l.IsDirty()); // also for the text already there
   l.SetDirty(false);

   l.EnableEngineExtra(EngineItemExtra::EngineStatus, true);
   EXPECT_TRUE(l.IsDirty());
   l.SetDirty(false);
   l.EnableEngineExtra(EngineItemExtra::EngineStatus, true);
   EXPECT_FALSE(l.IsDirty());
   EXPECT_TRUE(l.IsEngineExtra(EngineItemExtra::EngineStatus));
   EXPECT_FALSE(l.IsEngineExtra(static_cast<EngineItemExtra>(40)));
   l.EnableEngineExtra(static_cast<EngineItemExtra>(40), true);
   EXPECT_EQ(l.engineExtras, 0x10u);

   l.HidePanelRole(5, true);
   l.HidePanelRole(7, true);
   l.SetDirty(false);
   l.HidePanelRole(5, true);
   EXPECT_FALSE(l.IsDirty());
   EXPECT_EQ(l.GetHiddenRoles(), (std::vector<option::layout::Role>{5, 7}));
   l.HidePanelRole(5, false);
   EXPECT_TRUE(l.IsDirty());
   EXPECT_EQ(l.GetHiddenRoles(), (std::vector<option::layout::Role>{7}));
   EXPECT_TRUE(l.IsPanelRoleHidden(7));
   EXPECT_EQ(l.GetKeyString(99), "");
}

TEST(OptionTarvoLayout, DefaultsAndTheirStoredForm)
{
   const option::TarvoLayout l;
   const Bytes packed = option::serialize::TarvoLayout().Pack(l);
   EXPECT_EQ(packed.back(), 0x12);
   ExpectJson(FlatcJson("OptionTarvoLayout", packed), R"({"texts": [], "engine_type": 100, "hidden_screens": []})");
}

TEST(OptionTarvoLayout, TextsAndChoicesSurvive)
{
   option::TarvoLayout l;
   l.SetKeyString(4, "<mini-engine/>");
   l.SetKeyString(0x20003, "<engine><parameter can-id=\"500\"/></engine>");
   l.Set(l.classicCentre, std::uint8_t{2});
   l.Set(l.firstMini, std::uint8_t{0});
   l.Set(l.secondMini, std::uint8_t{5});
   l.Set(l.screenSwipe, std::uint8_t{0});
   l.Set(l.engineType, 0u);
   l.Set(l.startScreen, option::layout::Role{0x10A}); // stored cut to 8 bits
   l.HidePanelRole(3, true);
   l.HidePanelRole(1, true);
   const Bytes packed = option::serialize::TarvoLayout().Pack(l);
   const QJsonObject json = FlatcJson("OptionTarvoLayout", packed);
   EXPECT_EQ(json["texts"].toArray().size(), 2);
   EXPECT_FALSE(json.contains("engine_type")); // 0 is the schema default
   EXPECT_EQ(json["start_screen"].toInt(), 10);
   EXPECT_EQ(json["first_mini"].toInt(), 0);
   EXPECT_EQ(json["screen_swipe"].toInt(), 0);
   ExpectJson(QJsonObject{{"h", json["hidden_screens"]}}, R"({"h": [3, 1]})");

   option::TarvoLayout back;
   back.SetKeyString(77, "gone");
   ASSERT_TRUE(option::serialize::TarvoLayout().Unpack(packed, back));
   EXPECT_EQ(back.GetKeyStrings(), l.GetKeyStrings());
   EXPECT_EQ(back.engineType, 0u); // not the constructor's 100
   EXPECT_EQ(back.startScreen, 10);
   EXPECT_EQ(back.GetHiddenRoles(), (std::vector<option::layout::Role>{3, 1}));
   EXPECT_EQ(back.classicCentre, 2);
   EXPECT_EQ(back.secondMini, 5);
   EXPECT_FALSE(back.IsDirty());
}

TEST(OptionTarvoLayout, TableWithoutTextsAndDamagedFormsKeepTheDefaults)
{
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(option::serialize::fbs::CreateLayoutFB(fbb, 0, 1));
   option::TarvoLayout l;
   CaptureOutput capture;
   EXPECT_FALSE(option::serialize::TarvoLayout().Unpack(Stored(fbb, common::BLOBCompression::LZO), l));
   EXPECT_NE(capture.Err().find("refused"), std::string::npos);
   EXPECT_EQ(l.firstMini, 4);

   option::TarvoLayout changed;
   changed.SetKeyString(1, "<gauge/>");
   changed.engineType = 300;
   ExpectDamagedKeepDefaults<option::TarvoLayout, option::serialize::TarvoLayout>(changed);
}

TEST(OptionMaps, SwitchedOffLists)
{
   option::Maps m;
   m.ToggleDisabled(MapType::Raster, 7);
   EXPECT_EQ(m.GetDisVec(MapType::Raster), (std::vector<std::uint32_t>{7}));
   EXPECT_TRUE(m.IsDirty());
   m.ToggleDisabled(MapType::Raster, 7);
   EXPECT_TRUE(m.GetDisVec(MapType::Raster).empty());
   EXPECT_TRUE(m.IsDirty());

   m.SetDirty(false);
   m.GetDisVec(MapType::Approach) = {3, 9, 4};
   m.ClearDisabledInactive(MapType::Approach, {3, 4, 9});
   EXPECT_FALSE(m.IsDirty());
   m.ClearDisabledInactive(MapType::Approach, {4, 3});
   EXPECT_EQ(m.GetDisVec(MapType::Approach), (std::vector<std::uint32_t>{3, 4}));
   EXPECT_TRUE(m.IsDirty());
   EXPECT_TRUE(m.IsDisabled(MapType::Approach, 4));
   EXPECT_FALSE(m.IsDisabled(MapType::Raster, 4));
}

TEST(OptionMaps, DefaultsAndTheirStoredForm)
{
   const option::Maps m;
   const Bytes packed = option::serialize::Maps().Pack(m);
   EXPECT_EQ(packed.back(), 0x11);
   ExpectJson(FlatcJson("OptionMaps", packed), R"({
      "transit": {"pen": {"color": 65535, "width": 8}, "shown": true},
      "holding": {"pen": {"color": 65535, "width": 5}, "shown": true},
      "traffic_circuit": {"pen": {"color": 255, "width": 5}, "shown": true},
      "arrival": {"pen": {"color": 16711935, "width": 5}},
      "departure": {"pen": {"color": 16763904, "width": 5}},
      "aircraft_symbol": "HighWing-White", "terrain_colours": "Soar Type 1",
      "orientation": 1, "raster_charts": true, "engine_panel": true, "terrain_profile": true,
      "weather_alpha": 0.5, "approach_alpha": 0.6, "approach_off": [], "raster_off": []})");
}

TEST(OptionMaps, SettingsSurviveAndOnlyStoredListsComeBack)
{
   option::Maps m;
   m.layers[3].shown = true;
   m.layers[0].pen = option::Pen{0x123456, 2, 3.5f};
   m.aircraftSymbol = "LowWing-Red";
   m.terrainColours = "ICAO";
   m.Set(m.orientation, std::uint8_t{2});
   m.Set(m.heliports, std::uint8_t{2});
   m.Set(m.showEnginePanel, false);
   m.Set(m.weatherAlpha, 0.0f);
   m.ToggleDisabled(MapType::Raster, 11);
   m.ToggleDisabled(MapType::Approach, 12);
   m.ToggleDisabled(MapType::VectorTerrain, 13);
   m.ToggleDisabled(MapType::Database, 14);
   const Bytes packed = option::serialize::Maps().Pack(m);
   const QJsonObject json = FlatcJson("OptionMaps", packed);
   EXPECT_FALSE(json.contains("engine_panel"));
   EXPECT_FALSE(json.contains("weather_alpha"));
   ExpectJson(QJsonObject{{"a", json["approach_off"]}, {"r", json["raster_off"]}}, R"({"a": [12], "r": [11]})");

   option::Maps back;
   ASSERT_TRUE(option::serialize::Maps().Unpack(packed, back));
   EXPECT_EQ(back.layers, m.layers);
   EXPECT_EQ(back.aircraftSymbol, "LowWing-Red");
   EXPECT_EQ(back.terrainColours, "ICAO");
   EXPECT_EQ(back.orientation, 2);
   EXPECT_FALSE(back.showEnginePanel);
   EXPECT_EQ(back.weatherAlpha, 0.0f);
   EXPECT_EQ(back.GetDisVec(MapType::Raster), (std::vector<std::uint32_t>{11}));
   EXPECT_EQ(back.GetDisVec(MapType::Approach), (std::vector<std::uint32_t>{12}));
   EXPECT_TRUE(back.GetDisVec(MapType::VectorTerrain).empty());
   EXPECT_TRUE(back.GetDisVec(MapType::Database).empty());
}

TEST(OptionMaps, MissingSymbolReadsAsTheDefaultAndDamagedFormsKeepTheDefaults)
{
   namespace fbs = option::serialize::fbs;
   auto build = [](bool withTerrain) {
      flatbuffers::FlatBufferBuilder fbb;
      std::array<flatbuffers::Offset<fbs::OfmLayerFB>, 5> layers;
      for (auto& layer : layers) {
         layer = fbs::CreateOfmLayerFB(fbb, fbs::CreatePenFB(fbb, 1));
      }
      const auto terrain = withTerrain ? fbb.CreateString("White") : 0;
      const auto off = fbb.CreateVector(std::vector<std::uint32_t>{});
      fbb.Finish(fbs::CreateMapFB(fbb, layers[0], layers[1], layers[2], layers[3], layers[4], 0, terrain, 0, 0, false,
                                  false, false, 0.0f, 0.0f, off, off));
      return Stored(fbb, common::BLOBCompression::Zeros);
   };
   option::Maps m;
   m.aircraftSymbol = "Other";
   ASSERT_TRUE(option::serialize::Maps().Unpack(build(true), m));
   EXPECT_EQ(m.aircraftSymbol, "HighWing-White");
   EXPECT_EQ(m.terrainColours, "White");
   EXPECT_FALSE(m.showEnginePanel); // absent field 10 is false

   option::Maps fresh;
   CaptureOutput capture;
   EXPECT_FALSE(option::serialize::Maps().Unpack(build(false), fresh));
   EXPECT_NE(capture.Err().find("refused"), std::string::npos);
   EXPECT_EQ(fresh.terrainColours, "Soar Type 1");

   option::Maps changed;
   changed.terrainColours = "ICAO";
   changed.ToggleDisabled(MapType::Raster, 5);
   ExpectDamagedKeepDefaults<option::Maps, option::serialize::Maps>(changed);
}

} // namespace

} // namespace optionlayoutmapstest
