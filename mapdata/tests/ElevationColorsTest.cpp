// Colour ramps, the terrain colour table and the relief pixmap; Qt's RGB16
// conversion is the peer for the RGB565 packing.

#include "foundation/parallel/TaskPool.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/elevation/QezWorld.h"
#include "tools/terraingen/TerrainGenerator.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const qez::ColorRamp& Ramp(const qez::ColorRampContainer& ramps, const std::string& name)
{
   const qez::ColorRamp* ramp = ramps.GetColorRamp(name);
   EXPECT_NE(ramp, nullptr) << name;
   static const qez::ColorPoint none{0, 0};
   static const qez::ColorRamp empty(&none, 1);
   return ramp != nullptr ? *ramp : empty;
}

TEST(ElevationColors, RampsInterpolateAndHoldTheirEnds)
{
   const qez::ColorRampContainer ramps;
   // The keys are expected in alphabetical order, and the lookup below is case-sensitive: "white"
   // finds nothing although "White" exists.
   EXPECT_EQ(ramps.GetKeys(),
             (std::vector<std::string>{"ICAO", "Imhof Type 12", "Imhof Type 4", "Imhof Type 7", "Orange", "Orvelant",
                                       "Soar Type 1", "Soar Type 2", "Swiss Atlas", "White"}));
   EXPECT_EQ(ramps.GetColorRamp("white"), nullptr);
   struct Case
   {
      const char* ramp;
      std::int32_t metres;
      std::uint32_t color;
   };
   // Between two points each channel is interpolated alone and truncated: 1500 m is half-way from
   // 0 to 3000, so AA and FF, 170 and 255, give 212.5 and then D4. Outside the points the end
   // colours hold, which is why Orange returns to blue at 9000 m.
   for (const Case& c : {
           Case{"White", -500, 0xFF4682B4},
           Case{"White", -2000, 0xFF4682B4}, // below the first point
           Case{"White", 0, 0xFFAAAAAA},
           Case{"White", 1500, 0xFFD4D4D4}, // half-way AA..FF, truncated
           Case{"White", 3000, 0xFFFFFFFF},
           Case{"White", 9000, 0xFFFFFFFF}, // above the last point
           Case{"Orange", 9000, 0xFF4682B4},
           Case{"Soar Type 2", 8980, 0xFF4682B4},
           Case{"Soar Type 1", -480, 0xFF356A67}, // half-way 4682B4..25521A, truncated
           Case{"ICAO", 199, 0xFFB4CDB5},
           Case{"Orvelant", 6200, 0xFFFEFEFE},
        }) {
      EXPECT_EQ(Ramp(ramps, c.ramp).GetColor(c.metres), c.color) << c.ramp << " " << c.metres;
   }

   // A new world starts with the Soar Type 1 table. Each entry covers 20 m from -500 m up, so
   // entry 25 is 0 m and the last, 474, is 8980 m.
   qez::World world;
   const qez::ElevationColors::Table soar = world.colors.GetTable();
   EXPECT_EQ(soar[25], Ramp(ramps, "Soar Type 1").GetColor(0));
   EXPECT_EQ(soar[474], Ramp(ramps, "Soar Type 1").GetColor(8980));
   // An unknown name must report false and leave the table in use untouched.
   EXPECT_FALSE(world.SetElevationTerrain("Nope"));
   EXPECT_EQ(world.colors.GetTable(), soar);
   EXPECT_TRUE(world.SetElevationTerrain("ICAO"));
   // Entry 35 is 35 * 20 - 500 = 200 m, exactly where ICAO changes colour. The entry before it, at
   // 180 m, still has the lower colour, so a table shifted by one band would fail here.
   EXPECT_EQ(world.colors.GetTable()[25 + 10], 0xFFE1E9C0); // 200 m
}

// The ten ramps as the pilot picks them by name: every point, elevation and
// colour, in order (all opaque).
TEST(ElevationColors, EveryRampPointAsListed)
{
   // Inside this test the name means the listed ramp and hides the helper function Ramp above.
   struct Ramp
   {
      const char* name;
      std::vector<std::pair<std::int32_t, std::uint32_t>> points; // m, RRGGBB
   };
   // clang-format off
   const Ramp listed[] = {
      {"Orvelant",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0x5B7155}, {100, 0x648351}, {200, 0x6E954D}, {300, 0x86A65A}, {400, 0x9EB867}, {500, 0xB6C974}, {600, 0xCEDB81}, {700, 0xE6ED8E}, {800, 0xFFFF9C}, {900, 0xF3EC90}, {1000, 0xE7D984}, {1100, 0xDBC678}, {1200, 0xCFB46C}, {1300, 0xC3A160}, {1400, 0xB78F54}, {1500, 0xAB7C48}, {1600, 0x9F6A3C}, {1700, 0xA2744C}, {1800, 0xA67E5C}, {1900, 0xA9886C}, {2000, 0xAD937D}, {2100, 0xB09D8D}, {2200, 0xB4A79E}, {2300, 0xB7B1AE}, {2400, 0xBBBCBE}, {2500, 0xC4C4C4}, {2600, 0xCDCDCD}, {2700, 0xD4D4D4}, {2800, 0xDCDCDC}, {6200, 0xFEFEFE}}},
      {"Imhof Type 4",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0xAFE0CB}, {264, 0xD3EDD3}, {396, 0xFEFEEA}, {594, 0xFCF3D2}, {891, 0xEDDDC3}, {1336, 0xDDC7AF}, {2004, 0xD7AA94}, {3007, 0xFFFFFF}, {4000, 0xFFFFFF}, {5000, 0xFFFFFF}, {6000, 0xFFFFFF}, {7000, 0xFFFFFF}, {8000, 0xFFFFFF}}},
      {"Imhof Type 7",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0x99B2A9}, {368, 0xB4CDB5}, {496, 0xE1E9C0}, {670, 0xFFF9C4}, {905, 0xFFF9C4}, {1222, 0xFFDBAD}, {1650, 0xFEAA88}, {2227, 0xFD6B64}, {3007, 0xFFFFFF}, {5000, 0xFFFFFF}, {6000, 0xFFFFFF}, {7000, 0xFFFFFF}, {8000, 0xFFFFFF}}},
      {"Imhof Type 12",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0xA5DCC9}, {399, 0xDBEFD4}, {558, 0xFEFDE6}, {782, 0xFEF7D3}, {1094, 0xFEEDCA}, {1532, 0xFEE2CF}, {2145, 0xFED1CC}, {3004, 0xFFFFFF}, {4000, 0xFFFFFF}, {5000, 0xFFFFFF}, {6000, 0xFFFFFF}, {7000, 0xFFFFFF}, {8000, 0xFFFFFF}}},
      {"Orange",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0xFFF5EB}, {169, 0xFFF5EB}, {200, 0xFEE6CE}, {469, 0xFEE6CE}, {500, 0xFDAE6B}, {969, 0xFDAE6B}, {1000, 0xFD8D3C}, {1469, 0xFD8D3C}, {1500, 0xF16913}, {1969, 0xF16913}, {2000, 0xD94801}, {2469, 0xD94801}, {2500, 0xA63603}, {2969, 0xA63603}, {3000, 0x7F2704}, {8960, 0x4682B4}, {8992, 0x4682B4}}},
      {"White",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0xAAAAAA}, {3000, 0xFFFFFF}}},
      {"Swiss Atlas",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0x2F6593}, {368, 0x3A8198}, {496, 0x759499}, {670, 0x9BB28C}, {905, 0xC0BE8B}, {1222, 0xD7C789}, {1650, 0xE5CBAB}, {2227, 0xF6CEAB}, {3007, 0xFCF6F4}, {5001, 0xFCF6F4}, {7000, 0xFCF6F4}, {8000, 0xFCF6F4}, {9000, 0xFCF6F4}}},
      {"Soar Type 1",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0x70C0A7}, {250, 0xCAE7B9}, {500, 0xF4EAAF}, {750, 0xDCB282}, {1000, 0xCA8E72}, {1250, 0xDEC8BD}, {1500, 0xE3E4E9}, {1750, 0xDBD9EF}, {2000, 0xCECDF5}, {2250, 0xC2C1FA}, {2500, 0xB7B9FF}, {5000, 0xB7B9FF}, {6000, 0xB7B9FF}}},
      {"Soar Type 2",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0x70C0A7}, {500, 0xCAE7B9}, {1000, 0xF4EAAF}, {1500, 0xDCB282}, {2000, 0xCA8E72}, {2500, 0xDEC8BD}, {3000, 0xE3E4E9}, {3500, 0xDBD9EF}, {4000, 0xCECDF5}, {4500, 0xC2C1FA}, {5000, 0xB7B9FF}, {6000, 0xB7B9FF}, {7000, 0xB7B9FF}, {8960, 0x4682B4}, {8992, 0x4682B4}}},
      {"ICAO",
       {{-500, 0x4682B4}, {-460, 0x25521A}, {0, 0xB4CDB5}, {199, 0xB4CDB5}, {200, 0xE1E9C0}, {499, 0xE1E9C0}, {500, 0xFFF9C4}, {999, 0xFFF9C4}, {1000, 0xFFDBAD}, {1499, 0xFFDBAD}, {1500, 0xFEAA88}, {1999, 0xFEAA88}, {2000, 0xFD6B64}, {2499, 0xFD6B64}, {2500, 0xFFFFFF}}},
   };
   // clang-format on
   const qez::ColorRampContainer ramps;
   // The loop below looks up only listed names, so this count is what catches a built-in ramp that
   // the list lacks.
   EXPECT_EQ(ramps.GetKeys().size(), std::size(listed));
   for (const Ramp& r : listed) {
      const qez::ColorRamp* ramp = ramps.GetColorRamp(r.name);
      // Stops the test here, because the next loop dereferences the pointer.
      ASSERT_NE(ramp, nullptr) << r.name;
      std::vector<std::pair<std::int32_t, std::uint32_t>> have;
      for (const qez::ColorPoint& p : ramp->GetPoints()) {
         have.emplace_back(p.elevation, p.color);
      }
      std::vector<std::pair<std::int32_t, std::uint32_t>> want;
      for (const auto& [metres, rgb] : r.points) {
         // The list leaves out the alpha byte, so full opacity is added before comparing.
         // Comparing whole vectors also checks the order and number of points.
         want.emplace_back(metres, 0xFF000000u | rgb);
      }
      EXPECT_EQ(have, want) << r.name;
   }
}

TEST(ElevationColors, SampleIndexShadeAndPacking)
{
   // Codes of 9,000 m and more index past the table: the last band.
   struct Case
   {
      qez::EleShade sample;
      std::size_t index;
   };
   // The low 12 bits are the elevation code and eight codes share one 20 m band: 200 / 8 = 25 and
   // 3799 / 8 = 474. 3800 would give 475 and is held at 474. The top four bits are the shade and
   // must not affect the index, as the first and last cases show.
   for (const Case& c :
        {Case{0xF000, 0}, Case{200, 25}, Case{3799, 474}, Case{3800, 474}, Case{4095, 474}, Case{0xF000 | 3999, 474}}) {
      EXPECT_EQ(qez::ElevationColors::GetIndex(c.sample), c.index) << c.sample;
   }
   // No data is the -500 m steel blue at full brightness: 0x4416 in every
   // built-in ramp.
   const qez::ColorRampContainer ramps;
   qez::ElevationColors colors;
   for (const std::string& name : ramps.GetKeys()) {
      colors.ApplyRamp(*ramps.GetColorRamp(name));
      // Packing 4682B4 gives red 70 >> 3 = 8, green 130 >> 2 = 32 and blue 180 >> 3 = 22, which
      // together are 0x4416. Every ramp starts with this colour at -500 m, so the value is the
      // same for all of them.
      EXPECT_EQ(qez::ElevationColors::ToRGB565(colors.GetTable(), qez::NoDataSample), 0x4416) << name;
      EXPECT_EQ(qez::ElevationColors::GetColor(colors.GetTable(), 0xF000 | 4095), colors.GetTable()[474]) << name;
   }

   // Shade level s keeps (s + 1) / 16 of each channel; Qt's RGB16
   // conversion packs the shaded colour the same way.
   colors.ApplyRamp(*ramps.GetColorRamp("Orvelant"));
   // A copy of the table serves both sides of the comparison, so a difference can come only from
   // shading or packing.
   const qez::ElevationColors::Table table = colors.GetTable();
   std::vector<qez::EleShade> samples;
   // All 16 shades are combined with every 37th code, 111 codes each. As 37 shares no factor with
   // the eight codes of a band, the samples fall at every place within a band.
   for (std::uint32_t shade = 0; shade < 16; ++shade) {
      for (std::uint32_t code = 0; code < 4096; code += 37) {
         samples.push_back(static_cast<qez::EleShade>(shade << 12 | code));
      }
   }
   QImage shaded(static_cast<int>(samples.size()), 1, QImage::Format_RGB32);
   for (std::size_t i = 0; i < samples.size(); ++i) {
      const std::uint32_t c = table[qez::ElevationColors::GetIndex(samples[i])];
      // The multiplier runs from 1 to 16 and the shift by 4 divides by 16, so shade 15 keeps the
      // colour whole and shade 0 turns 255 into 15, never fully black for a bright channel.
      const std::uint32_t m = (samples[i] >> 12) + 1;
      shaded.setPixel(static_cast<int>(i), 0,
                      qRgb(static_cast<int>(((c >> 16 & 0xFF) * m) >> 4), static_cast<int>(((c >> 8 & 0xFF) * m) >> 4),
                           static_cast<int>(((c & 0xFF) * m) >> 4)));
   }
   const QImage packed = shaded.convertToFormat(QImage::Format_RGB16);
   // RGB16 holds one 16-bit value per pixel and the image has a single row, so its scan line can
   // be indexed like the sample list. The pointer is valid only as long as the packed image lives.
   const auto* peer = reinterpret_cast<const std::uint16_t*>(packed.constScanLine(0));
   for (std::size_t i = 0; i < samples.size(); ++i) {
      ASSERT_EQ(qez::ElevationColors::ToRGB565(table, samples[i]), peer[i]) << std::hex << samples[i];
   }
   // Worked by hand without Qt for shade 0 and code 3000, which is band 375 or 7000 m. Orvelant
   // holds FEFEFE there; 254 / 16 = 15 leaves 1 in red, 3 in green and 1 in blue, so a swap of red
   // and blue would not show in this one value, but the peer loop covers it.
   EXPECT_EQ(qez::ElevationColors::ToRGB565(table, 0x0000 | 3000), ((table[375] & 0xFF) / 16 >> 3)
                                                                      | (((table[375] >> 8 & 0xFF) / 16 >> 2) << 5)
                                                                      | (((table[375] >> 16 & 0xFF) / 16 >> 3) << 11));
}

TEST(ElevationColors, ReliefPixmapOfAWindow)
{
   scratch::Folder root("elevation-colors");
   // The path is static and applies to the whole process, so it is set before terrain is made or
   // loaded and cleared at the end of the test.
   qxz::Id::s_ssPath = root.Path();
   // Level-8 tiles of the unit simulator's area; the window reaches past
   // them, where it holds no data.
   terraingen::Options options = terraingen::UnitSimOptions();
   options.minLevel = 8;
   options.cubeSide = 0;
   // The options hold radians. The area is cut to a square of 0.8 degrees around its centre, which
   // keeps the terrain smaller than the window placed on the same centre.
   const double half = 0.4 * map::DegToRad;
   const double lon0 = (options.area.west + options.area.east) / 2;
   const double lat0 = (options.area.south + options.area.north) / 2;
   options.area = {lon0 - half, lat0 - half, lon0 + half, lat0 + half};
   ASSERT_GT(terraingen::MakeTerrain(root.Get(), options), 0);
   qez::World world;
   ASSERT_TRUE(world.Load());
   qez::TileArea4x4 window;
   window.Set(qxz::Level(8), map::Coordinate2D(static_cast<float>(lon0), static_cast<float>(lat0)));
   // The ids are generated after the window has its level and position, and from what the loaded
   // world reports as existing, so Load has to come first.
   window.GenerateIds(world.GetExistance());
   qez::Elevations grid;
   ASSERT_TRUE(grid.Create(world, window));
   ASSERT_EQ(grid.GetWidth(), 2048);
   ASSERT_EQ(grid.GetHeight(), 2048);

   parallel::TaskPool pool;
   pool.ConstructThreads(1);
   // The same grid is drawn with a pool and without one. How the work is divided must not change a
   // single pixel.
   const gui::Pixmap16 shared = grid.CreatePixmap(world.colors, &pool);
   const gui::Pixmap16 alone = grid.CreatePixmap(world.colors);
   ASSERT_EQ(shared.GetWidth(), 2048);
   ASSERT_EQ(shared.GetHeight(), 2048);
   EXPECT_EQ(shared.GetPixels(), alone.GetPixels());
   const qez::ElevationColors::Table table = world.colors.GetTable();
   std::size_t noData = 0;
   // Checking every 997th sample keeps the test quick, with about 4200 of the 4 million compared.
   // The step does not divide the row length of 2048, so the checks wander over the columns.
   for (std::size_t i = 0; i < grid.GetSamples().size(); i += 997) {
      ASSERT_EQ(shared.GetPixels()[i], qez::ElevationColors::ToRGB565(table, grid.GetSamples()[i])) << i;
      noData += grid.GetSamples()[i] == qez::NoDataSample;
   }
   // Shows that the sampled pixels include places beyond the terrain, so the colour for missing
   // data was really compared.
   EXPECT_GT(noData, 0u);
   // The field lies in the grid at its 300 m.
   const qxz::TilePoint field = qxz::Level(8).GetTilePoint(
      map::Coordinate2D(static_cast<float>(14.4576 * map::DegToRad), static_cast<float>(46.2237 * map::DegToRad)));
   const gui::Point local = window.GetLocalPoint(field);
   // The tolerance equals one elevation code: codes 200 and 3800 stand for 0 and 9000 m, which
   // makes 2.5 m a step.
   EXPECT_NEAR(qez::DecodeElevation(grid.GetSample(local.x, local.y)), 300.0f, 2.5f);

   // A window without rows: no grid, an empty pixmap.
   qez::Elevations empty;
   // A default window must make Create return false, and drawing the grid that was never filled
   // must still work, even with a pool, and give no pixels.
   EXPECT_FALSE(empty.Create(world, qez::TileArea4x4()));
   EXPECT_EQ(empty.CreatePixmap(world.colors, &pool).GetPixels().size(), 0u);
   qxz::Id::s_ssPath.clear();
}

} // namespace
