// The top status bar's decisions: its size, the steering needle, the
// battery, GNSS and traffic icons and the waypoint names.

#include "panel/items/status/StatusTop.h"
#include "app/base/Pixmaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace statustoptest {

using panel::item::StatusTop;

std::string IconFile(int id)
{
   return id < 0 ? std::string("none")
                 : pixmap::Pixmaps::GetFileName(pixmap::Id{static_cast<std::uint32_t>(id)}).toStdString();
}

float Degrees(float d)
{
   return d * std::numbers::pi_v<float> / 180.0f;
}

TEST(StatusTop, BarHeightIsWidthOver23Rounded)
{
   for (const auto& [width, height] : {std::pair{800, 35}, {1024, 45}, {1280, 56}}) {
      EXPECT_EQ(StatusTop::BarHeight(width), height) << width;
   }
   EXPECT_EQ(StatusTop::Shift(StatusTop::AzimuthPosition::Left, 800), -120);
   EXPECT_EQ(StatusTop::Shift(StatusTop::AzimuthPosition::Centre, 800), 0);
}

TEST(StatusTop, SteeringNeedleSteadyInsideNineAndAHalfDegrees)
{
   struct Case
   {
      float degrees;
      bool blinkOn;
      bool drawn;
      float x; // in a bar from 0 to 100
   };
   const Case cases[] = {
      {9.4f, false, true, 50.0f + 9.4f / 10.0f * 50.0f},
      {9.4f, true, true, 50.0f + 9.4f / 10.0f * 50.0f},
      {9.6f, false, false, 50.0f + 9.6f / 10.0f * 50.0f},
      {9.6f, true, true, 50.0f + 9.6f / 10.0f * 50.0f},
      {30.0f, true, true, 100.0f},
      {30.0f, false, false, 100.0f},
      {-30.0f, true, true, 0.0f},
      {0.0f, false, true, 50.0f},
      {360.0f + 5.0f, false, true, 75.0f}, // reduced to 5 degrees
   };
   for (const Case& c : cases) {
      const StatusTop::Needle n = StatusTop::PlaceNeedle(Degrees(c.degrees), 0.0f, 100.0f, c.blinkOn);
      EXPECT_EQ(n.drawn, c.drawn) << c.degrees << " " << c.blinkOn;
      EXPECT_NEAR(n.x, c.x, 0.01f) << c.degrees;
   }
}

TEST(StatusTop, BatteryLevelStaysOnItsFourIcons)
{
   // A capacity of -0.25 or less must not index before the first icon.
   for (const auto& [capacity, level] : {std::pair{1.0f, 3},
                                         {0.24f, 0},
                                         {0.25f, 1},
                                         {0.5f, 2},
                                         {0.99f, 3},
                                         {-0.01f, 0},
                                         {-0.25f, 0},
                                         {-3.0f, 0},
                                         {5.0f, 3}}) {
      EXPECT_EQ(StatusTop::BatteryLevel(capacity), level) << capacity;
   }
}

TEST(StatusTop, TrafficIconByStatusWordAndAge)
{
   constexpr std::uint32_t Now = 100000;
   struct Case
   {
      std::uint16_t status;
      std::uint32_t age;
      bool errors;
      bool blinkOn;
      const char* file;
   };
   const Case cases[] = {
      {0x8100, 3001, false, true, "none"},
      {0x8100, 3000, false, true, "Status/Gdl90OK.png"},
      {0x0100, 0, false, true, "Status/Gdl90None.png"},
      {0x000C, 0, false, true, "Status/FlarmOK.png"},
      {0x0004, 0, false, true, "Status/FlarmG.png"},
      {0x0008, 0, false, true, "Status/FlarmR.png"},
      {0x0000, 0, false, true, "Status/FlarmNone.png"},
      {0x000C, 0, true, false, "Status/FlarmErr.png"},
      {0x000C, 0, true, true, "Status/FlarmOK.png"},
   };
   for (const Case& c : cases) {
      const common::StampedValue<std::uint16_t> status(c.status, Now - c.age);
      EXPECT_EQ(IconFile(StatusTop::TrafficIcon(status, c.errors, c.blinkOn, Now)), c.file) << c.status << " " << c.age;
   }
}

TEST(StatusTop, GnssIconByFixAndAge)
{
   constexpr std::uint32_t Now = 100000;
   struct Case
   {
      std::uint32_t word;
      std::uint32_t age;
      bool primary;
      bool blinkOn;
      const char* file;
   };
   const Case cases[] = {
      {3u << 16 | 9, 0, true, true, "Status/GPS-3D.png"},
      {2u << 16, 0, true, false, "Status/GPS-2D.png"},
      {4u << 16, 0, true, false, "Status/GPS-4D.png"},
      {1u << 16, 0, true, false, "Status/GPS-Err.png"},
      {5u << 16, 0, true, false, "Status/GPS-Err.png"},
      {3, 0, true, true, "Status/GPS-None.png"}, // three satellites, no fix
      {3, 0, true, false, "Status/GPS-2D.png"},
      {3u << 16, 2600, true, true, "Status/GPS-None.png"},
      {3u << 16, 2600, true, false, "Status/GPS-Err.png"},
      {3u << 16, 0, false, true, "Status/Warning.png"},
      {3u << 16, 0, false, false, "Status/GPS-3D.png"},
   };
   for (const Case& c : cases) {
      const common::StampedValue<std::uint32_t> status(c.word, Now - c.age);
      EXPECT_EQ(IconFile(StatusTop::GnssIcon(status, c.primary, c.blinkOn, Now)), c.file) << c.word << " " << c.age;
   }
}

TEST(StatusTop, NamesCutOnCharacters)
{
   for (const auto& [name, shown] : {std::pair<std::string, std::string>{"ABCDEFG", "ABCDEFG"},
                                     {"ABCDEFGH", "ABCDEFG.."},
                                     {"", ""},
                                     {"\xC3\x96STERSUND", "\xC3\x96STERSU.."},
                                     {"\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96",
                                      "\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96"}}) {
      EXPECT_EQ(StatusTop::CutName(name), shown) << name;
   }
}

} // namespace statustoptest
