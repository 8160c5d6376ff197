// The chart panel as scripts/run shows it: the display program on Xvfb with
// the unit simulator flying, the map partition written by the data tools,
// and screen grabs by the X server's own xwd. Generated airfields around the
// flight must appear where a camera above the aircraft projects them, and
// move with it.

#include "app/tests/support/ChildProcess.h"
#include "foundation/file/MemoryFile.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/waypoint/HashContainer.h"
#include "tools/unitsim/FlightScript.h"
#include "tools/wptgen/WaypointGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using apptest::ChildProcess;
using apptest::ReadText;

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 600;

// An X window dump (xwd's format, version 7): a big-endian header of 25
// words and the window name, a colour map, then the pixels.
struct Grab
{
   int width = 0;
   int height = 0;
   std::vector<std::uint32_t> rgb; // 0xRRGGBB
   std::string error;

   std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

Grab ReadXwd(const fs::path& file)
{
   Grab grab;
   const std::string d = ReadText(file);
   const auto word = [&](std::size_t i) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + 4 * i;
      return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
   };
   if (d.size() < 100) {
      grab.error = "short dump";
      return grab;
   }
   const std::uint32_t headerSize = word(0);
   const std::uint32_t width = word(4);
   const std::uint32_t height = word(5);
   const std::uint32_t lsbFirst = word(7) == 0;
   const std::uint32_t bitsPerPixel = word(11);
   const std::uint32_t bytesPerLine = word(12);
   const std::uint32_t masks[3] = {word(14), word(15), word(16)};
   const std::uint32_t colours = word(19);
   const std::size_t pixels = static_cast<std::size_t>(headerSize) + 12u * colours;
   if (word(1) != 7 || word(2) != 2 || bitsPerPixel != 32 || width == 0 || width > 8192 || height > 8192
       || bytesPerLine < 4 * width || pixels + static_cast<std::size_t>(bytesPerLine) * height > d.size()) {
      grab.error = "not a 32-bit ZPixmap dump";
      return grab;
   }
   const auto channel = [](std::uint32_t v, std::uint32_t mask) {
      int shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
         mask >>= 1;
         ++shift;
      }
      return (v >> shift) & 0xFF;
   };
   grab.width = static_cast<int>(width);
   grab.height = static_cast<int>(height);
   grab.rgb.reserve(static_cast<std::size_t>(width) * height);
   for (std::uint32_t y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const unsigned char*>(d.data()) + pixels + std::size_t{bytesPerLine} * y;
      for (std::uint32_t x = 0; x < width; ++x) {
         const unsigned char* p = row + 4 * x;
         const std::uint32_t v = lsbFirst ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24)
                                          : (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
         grab.rgb.push_back(channel(v, masks[0]) << 16 | channel(v, masks[1]) << 8 | channel(v, masks[2]));
      }
   }
   return grab;
}

// The magenta of an airfield symbol's ring.
bool IsAirfieldRing(std::uint32_t c)
{
   const int r = static_cast<int>(c >> 16 & 0xFF);
   const int g = static_cast<int>(c >> 8 & 0xFF);
   const int b = static_cast<int>(c & 0xFF);
   return r >= 150 && g <= 70 && b >= 70 && b <= 190 && r >= b + 30;
}

// Where a camera `height` earth radii above the aircraft, looking down with
// a 45-degree vertical field of view, turned so that `up` (radians from
// true north) points up and the aircraft sits at 65 % of the height, puts a
// ground point. Doubles throughout, from the geometry alone.
struct Projected
{
   double x = 0;
   double y = 0;
};
Projected Project(double aircraftLon, double aircraftLat, double up, double height, double lon, double lat)
{
   const double ux = std::cos(aircraftLat) * std::cos(aircraftLon);
   const double uy = std::cos(aircraftLat) * std::sin(aircraftLon);
   const double uz = std::sin(aircraftLat);
   const double east[3] = {-std::sin(aircraftLon), std::cos(aircraftLon), 0};
   const double north[3] = {-std::sin(aircraftLat) * std::cos(aircraftLon),
                            -std::sin(aircraftLat) * std::sin(aircraftLon), std::cos(aircraftLat)};
   const double p[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
   const double e = p[0] * east[0] + p[1] * east[1] + p[2] * east[2];
   const double n = p[0] * north[0] + p[1] * north[1] + p[2] * north[2];
   const double depth = 1.0 + height - (p[0] * ux + p[1] * uy + p[2] * uz);
   const double right = e * std::cos(up) - n * std::sin(up);
   const double ahead = e * std::sin(up) + n * std::cos(up);
   const double t = std::tan(22.5 * std::numbers::pi / 180.0);
   const double aspect = static_cast<double>(ScreenWidth) / ScreenHeight;
   const double xNdc = right / depth / (t * aspect);
   const double yNdc = ahead / depth / t;
   return {ScreenWidth * 0.5 * (1 + xNdc), ScreenHeight * 0.5 * (1 - yNdc) + 0.15 * ScreenHeight};
}

// The simulated aircraft at a time of the simulator's clock: position and
// ground track, from the same script the simulator flies.
struct AircraftAt
{
   double longitude = 0;
   double latitude = 0;
   double track = 0;
};
AircraftAt FlyTo(double seconds)
{
   unitsim::FlightScript script(true, true);
   while (script.GetState().timeS < seconds) {
      script.Advance(10);
   }
   const unitsim::FlightState& s = script.GetState();
   return {s.longitude, s.latitude, s.track};
}

struct RingFound
{
   int pixels = 0;
   double x = 0;
   double y = 0;
};
RingFound FindRing(const Grab& grab, const Projected& at, int reach)
{
   RingFound found;
   const int cx = static_cast<int>(std::lround(at.x));
   const int cy = static_cast<int>(std::lround(at.y));
   for (int y = std::max(0, cy - reach); y <= std::min(grab.height - 1, cy + reach); ++y) {
      for (int x = std::max(0, cx - reach); x <= std::min(grab.width - 1, cx + reach); ++x) {
         if (IsAirfieldRing(grab.At(x, y))) {
            ++found.pixels;
            found.x += x;
            found.y += y;
         }
      }
   }
   if (found.pixels > 0) {
      found.x /= found.pixels;
      found.y /= found.pixels;
   }
   return found;
}

// The part of the panel where the map shows between the panel's boxes.
bool InOpenMap(const Projected& p)
{
   return p.x > 200 && p.x < 930 && p.y > 60 && p.y < 480;
}

class ChartPanelScreenTest : public testing::Test
{
protected:
   void SetUp() override
   {
      bin = fs::path(TARVO_BINARY_DIR);
      for (const char* program :
           {"program/tarvo", "tools/unitsim/unitsim", "tools/terraingen/terraingen", "tools/mapgen/mapgen"}) {
         if (!fs::exists(bin / program)) {
            GTEST_SKIP() << program << " not built";
         }
      }
      const char* display = std::getenv("DISPLAY");
      ASSERT_TRUE(display != nullptr && *display != '\0') << "the chart panel needs an X server (DISPLAY)";
      // Short: the virtual bus's socket paths must fit.
      root = bin / "test-tmp" / ("cp-" + std::to_string(::getpid()));
      fs::remove_all(root);
      fs::create_directories(root);
   }
   void TearDown() override
   {
      display.Kill();
      sim.Kill();
      if (!HasFailure()) {
         fs::remove_all(root);
      }
   }

   // Runs one of our tools or xwd to its end; its exit code.
   int Run(std::vector<std::string> args, const std::string& log)
   {
      ChildProcess tool;
      if (!tool.Start(std::move(args), root, root / log)) {
         return -1;
      }
      return tool.Wait();
   }

   Grab GrabWindow(const std::string& name)
   {
      const fs::path file = root / (name + ".xwd");
      Grab grab;
      if (Run({"/usr/bin/xwd", "-name", "Tarvo", "-silent", "-out", file.string()}, name + ".log") != 0) {
         grab.error = "xwd failed: " + ReadText(root / (name + ".log"));
         return grab;
      }
      return ReadXwd(file);
   }

   // The simulator's clock reports ("unitsim: t= 70 s climb ..."), in order.
   std::vector<double> SimTimes()
   {
      std::vector<double> times;
      const std::string log = ReadText(root / "unitsim.log");
      for (std::size_t at = log.find("unitsim: t="); at != std::string::npos; at = log.find("unitsim: t=", at + 1)) {
         times.push_back(std::strtod(log.c_str() + at + 11, nullptr));
      }
      return times;
   }
   // Waits for a report of the clock past `after`; its time.
   double WaitForSimTimeAfter(double after)
   {
      double reached = -1;
      EXPECT_TRUE(apptest::WaitUntil([&] {
         const std::vector<double> times = SimTimes();
         if (!times.empty() && times.back() > after) {
            reached = times.back();
            return true;
         }
         return false;
      })) << ReadText(root / "unitsim.log");
      return reached;
   }

   fs::path bin;
   fs::path root;
   ChildProcess sim;
   ChildProcess display;
};

TEST_F(ChartPanelScreenTest, GeneratedAirfieldsStandWhereTheCameraAboveTheAircraftPutsThemAndMoveWithIt)
{
   ASSERT_TRUE(fs::exists("/usr/bin/xwd")) << "xwd (Debian package x11-apps) grabs the screen";
   // The map partition as scripts/run writes it (no made-up raster chart
   // over the vector map), and generated airfields on a grid over the
   // flight's area, far enough apart on the screen to be told apart.
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   std::vector<map::Coordinate2D> airfields;
   for (double lat = 46.05; lat < 46.46; lat += 0.04) {
      for (double lon = 14.20; lon < 14.86; lon += 0.06) {
         airfields.emplace_back(static_cast<float>(lon * std::numbers::pi / 180),
                                static_cast<float>(lat * std::numbers::pi / 180));
      }
   }
   {
      vazu::waypoint::HashContainer waypoints;
      wptgen::AddAirfieldsAlong(waypoints, airfields, 0.0f);
      fs::create_directories(root / "db/waypoint");
      ASSERT_TRUE(waypoints.Save(root / "db/waypoint/Generated-V3.wpt", 2));
   }
   ASSERT_EQ(Run({(bin / "tools/terraingen/terraingen").string(), "--out", (root / "map").string(), "--cube", "0"},
                 "terraingen.log"),
             0)
      << ReadText(root / "terraingen.log");
   ASSERT_EQ(
      Run({(bin / "tools/mapgen/mapgen").string(), "--unitsim", "--out", (root / "map").string(), "--levels", "4-11"},
          "mapgen.log"),
      0)
      << ReadText(root / "mapgen.log");

   ASSERT_TRUE(
      sim.Start({(bin / "tools/unitsim/unitsim").string(), "--loop", "--overheat"}, root, root / "unitsim.log"));
   // The display asks its start-up questions (QNH, fuel) on the ground and
   // never in flight: started once the aircraft climbs out, it shows the
   // map alone.
   ASSERT_TRUE(apptest::WaitForText(root / "unitsim.log", " climb ")) << ReadText(root / "unitsim.log");
   // On the X server (the tests' offscreen platform would run it without a
   // window).
   ASSERT_TRUE(display.Start({(bin / "program/tarvo").string(), "--screen", "1024x600", "--panel", "chart"}, root,
                             root / "tarvo.log", {}, {"QT_QPA_PLATFORM"}));
   ASSERT_TRUE(apptest::WaitForText(root / "tarvo.log", "tarvo: starts on the panel \"Chart\""))
      << ReadText(root / "tarvo.log");
   ASSERT_TRUE(apptest::WaitForText(root / "tarvo.log", "| flying |")) << ReadText(root / "tarvo.log");

   // A grab at a report of the simulator's clock: every airfield standing
   // alone in the open map must show its ring where the camera puts it.
   constexpr double MapHeight = 0.012; // earth radii: the map's first zoom
   struct Check
   {
      int checked = 0;
      std::string failures;
      std::vector<Projected> places;
   };
   const auto check = [&](const Grab& grab, double simTime) {
      Check result;
      const AircraftAt aircraft = FlyTo(simTime);
      for (const map::Coordinate2D& a : airfields) {
         result.places.push_back(
            Project(aircraft.longitude, aircraft.latitude, aircraft.track, MapHeight, a.longitude, a.latitude));
      }
      for (std::size_t i = 0; i < airfields.size(); ++i) {
         const Projected& at = result.places[i];
         const double fromAircraft = std::hypot(at.x - 0.5 * ScreenWidth, at.y - 0.65 * ScreenHeight);
         bool alone = true;
         for (std::size_t j = 0; j < airfields.size(); ++j) {
            alone = alone && (i == j || std::hypot(at.x - result.places[j].x, at.y - result.places[j].y) > 36);
         }
         // Clear of the aircraft symbol, the compass ring with its letters
         // and the predicted path straight ahead, which draw over the map.
         const bool ahead = std::abs(at.x - 0.5 * ScreenWidth) < 40 && at.y < 0.65 * ScreenHeight;
         if (!InOpenMap(at) || !alone || fromAircraft < 40 || (fromAircraft > 190 && fromAircraft < 280) || ahead) {
            continue;
         }
         ++result.checked;
         const RingFound ring = FindRing(grab, at, 14);
         if (ring.pixels < 20 || std::hypot(ring.x - at.x, ring.y - at.y) > 4) {
            result.failures += "airfield " + std::to_string(i) + " expected at " + std::to_string(at.x) + ","
                             + std::to_string(at.y) + ": " + std::to_string(ring.pixels) + " ring pixels around "
                             + std::to_string(ring.x) + "," + std::to_string(ring.y) + "\n";
         }
      }
      return result;
   };

   // The first grab that shows them (the map builds its layers after the
   // start), then one at least twenty seconds of flight later. A grab is
   // taken at a report of the simulator's clock; the display draws the
   // aircraft where its last report had it, which on a busy machine may lag
   // behind: each check waits for the grab that shows the position it
   // compares (a map that stands still never shows it).
   double simTime = SimTimes().empty() ? 0 : SimTimes().back();
   const auto grabAtReport = [&](const std::string& name, double notBefore, Check& result, Grab& grabbed) {
      std::string tried;
      const bool shown = apptest::WaitUntil([&] {
         simTime = WaitForSimTimeAfter(std::max(simTime, notBefore));
         const Grab grab = GrabWindow(name);
         if (!grab.error.empty() || grab.width != ScreenWidth || grab.height != ScreenHeight) {
            tried = grab.error;
            return false;
         }
         result = check(grab, simTime);
         grabbed = grab;
         tried = "t=" + std::to_string(simTime) + ": " + std::to_string(result.checked) + " airfields checked\n"
               + result.failures;
         return result.checked >= 2 && result.failures.empty();
      });
      EXPECT_TRUE(shown) << name << ": " << tried;
   };
   Check first;
   Grab firstGrab;
   grabAtReport("first", simTime, first, firstGrab);
   ASSERT_GE(first.checked, 2);
   ASSERT_EQ(first.failures, "");

   Check second;
   Grab later;
   grabAtReport("later", simTime + 20, second, later);
   EXPECT_GE(second.checked, 2);
   EXPECT_EQ(second.failures, "") << "t=" << simTime;
   // The aircraft moved: so did the airfields on the screen.
   double moved = 0;
   for (std::size_t i = 0; i < airfields.size(); ++i) {
      moved = std::max(moved,
                       std::hypot(second.places[i].x - first.places[i].x, second.places[i].y - first.places[i].y));
   }
   EXPECT_GT(moved, 5.0);
   int changed = 0;
   for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
         const std::uint32_t a = firstGrab.At(x, y);
         const std::uint32_t b = later.At(x, y);
         const int d = std::max({std::abs(static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF)),
                                 std::abs(static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF)),
                                 std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF))});
         changed += InOpenMap({static_cast<double>(x), static_cast<double>(y)}) && d > 30 ? 1 : 0;
      }
   }
   EXPECT_GT(changed, 1000);

   // The own aircraft stays at the orientation's point, 65 % of the height
   // down the middle in track up, while the map moves under it: the centre
   // of the symbol's near-white pixels around that point. (Its white sits a
   // little ahead of its middle, hence the wider vertical allowance.)
   const auto symbol = [](const Grab& grab) {
      const int px = ScreenWidth / 2;
      const int py = static_cast<int>(ScreenHeight * 0.65);
      int count = 0;
      double sx = 0;
      double sy = 0;
      for (int y = py - 24; y <= py + 24; ++y) {
         for (int x = px - 24; x <= px + 24; ++x) {
            const std::uint32_t c = grab.At(x, y);
            if ((c >> 16 & 0xFF) > 225 && (c >> 8 & 0xFF) > 225 && (c & 0xFF) > 225) {
               ++count;
               sx += x;
               sy += y;
            }
         }
      }
      return std::tuple<int, double, double>(count, count > 0 ? sx / count - px : 1e9,
                                             count > 0 ? sy / count - py : 1e9);
   };
   const auto [count1, dx1, dy1] = symbol(firstGrab);
   const auto [count2, dx2, dy2] = symbol(later);
   EXPECT_GE(count1, 60);
   EXPECT_GE(count2, 60);
   EXPECT_LE(std::abs(dx1), 4.0);
   EXPECT_LE(std::abs(dy1), 8.0);
   EXPECT_LE(std::abs(dx2 - dx1), 2.0);
   EXPECT_LE(std::abs(dy2 - dy1), 2.0);

   display.Signal(SIGINT);
   EXPECT_EQ(display.Wait(), 0) << ReadText(root / "tarvo.log");
   sim.Signal(SIGTERM);
   EXPECT_EQ(sim.Wait(), 0);
}

} // namespace
