// The moving map's path profile: one 600 px profile image of a 300 km route
// (terrain sampled from the elevation world, 5,000 airspace zones along the
// route, altitude lines, waypoint names), and one look-ahead image of the
// chart panel's large strip (the aircraft over that terrain, 30 km ahead
// along its track), each as a share of the 50 ms tick; the route editor and
// the look-ahead draw them on a task-pool worker.

#include "app/TarvoModel.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/tiles/TileId.h"
#include "panel/chart/lookahead/LookAhead.h"
#include "panel/chart/profile/PathProfileImage.h"
#include "tools/airgen/AirspaceGenerator.h"
#include "tools/terraingen/TerrainGenerator.h"

#include "bench/RunSeconds.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double TickSeconds = 0.050;

// The ground both benchmarks draw: terrain and airspace files written to a temporary folder, then
// loaded into a model the way the display loads them. The files must exist before the model loads,
// so the constructor writes first and loads last.
struct ProfileFixture
{
   ProfileFixture()
   {
      root = std::filesystem::temp_directory_path() / ("chart-bench-" + std::to_string(::getpid()));
      const map::FlatEarth flat(0.23f, 0.79f);
      // Legs of about 180 km (170 east, 60 north) and 117 km (60 and 100) make up the 300 km
      // route, flown at 500.
      path = {map::Coordinate3D(flat.GetWGSFromFlat(0, 0), 500),
              map::Coordinate3D(flat.GetWGSFromFlat(170000, 60000), 500),
              map::Coordinate3D(flat.GetWGSFromFlat(230000, 160000), 500)};
      terraingen::Options terrain;
      // The heights swing between 100 and 500, so the ground never rises above the route's own
      // altitude.
      terrain.relief = [](double lon, double lat) {
         return static_cast<float>(300 + 200 * std::sin(lon * 300) * std::cos(lat * 200));
      };
      // The corners leave 10 km around the route on each side; terrain and zones share this
      // rectangle, so the profile does not run off the data.
      const map::Coordinate2D sw = flat.GetWGSFromFlat(-10000, -10000);
      const map::Coordinate2D ne = flat.GetWGSFromFlat(240000, 170000);
      terrain.area = {sw.longitude, sw.latitude, ne.longitude, ne.latitude};
      terrain.minLevel = 8;
      terraingen::MakeTerrain(root, terrain);
      // A static path shared by the whole process, set before the elevation world loads below.
      qxz::Id::s_ssPath = root.string();

      airgen::Options zones;
      zones.count = 5000;
      // A fixed seed keeps the zones the same from run to run, so timings can be compared.
      zones.seed = 3;
      zones.southWest = sw;
      zones.northEast = ne;
      zones.radiusMax = 15000;
      const std::vector<std::uint8_t> bytes = airgen::MakeFile(airgen::MakeRandomZones(zones));
      std::filesystem::create_directories(root / "air");
      std::filesystem::create_directories(root / "wpt");
      // The stream is a temporary: it closes at the end of this statement, so the file is complete
      // before the navigation store reads it.
      std::ofstream(root / "air" / "All-V3.asp", std::ios::binary)
         .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

      model = std::make_unique<tarvo::Model>(1, store);
      model->GetElevationWorld().Load();
      model->GetNavigationStore().Load(root / "air", root / "wpt", [](const std::string&) {});
   }
   ~ProfileFixture()
   {
      // The model goes first, while the files it loaded from still exist.
      model.reset();
      std::error_code error;
      // With the error code a failed removal does not throw, which in a destructor would end the
      // program.
      std::filesystem::remove_all(root, error);
   }

   // The pointers lead into the model and hold only as long as the fixture lives.
   map::path_profile::ProfileStores Stores() const
   {
      return {&model->GetAirspace(), &model->GetWaypoints(), &model->GetElevationWorld()};
   }

   std::filesystem::path root;
   std::vector<map::Coordinate3D> path;
   // Declared before the model that is built on it, so it is destroyed after it.
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
};

ProfileFixture& Fixture()
{
   // Built on the first call and then shared, since the library may call a benchmark function
   // several times to settle its iteration count.
   static ProfileFixture fixture;
   return fixture;
}

void BM_PathProfileImage600(benchmark::State& state)
{
   ProfileFixture& f = Fixture();
   QImage image(600, 150, QImage::Format_RGBA8888);
   for (auto _ : state) {
      // One image serves every pass, so the last drawing is cleared first; the clearing counts in
      // the time.
      image.fill(Qt::transparent);
      QPainter painter(&image);
      map::path_profile::PathProfileImage profile(painter, f.Stores(), {}, f.path, -500, 3000);
      profile.DrawProfile(painter);
      profile.DrawAirspace(painter, false);
      profile.DrawAltitudeLines(painter);
      profile.DrawPOI(painter);
      benchmark::DoNotOptimize(image.constBits());
   }
   state.SetLabel("600 x 150 px, 300 km, 5,000 zones");
}

BENCHMARK(BM_PathProfileImage600)->Unit(benchmark::kMillisecond);

void BM_LookAheadImage(benchmark::State& state)
{
   namespace la = panel::chart::lookahead;
   ProfileFixture& f = Fixture();
   // The strip's large rectangle of the 1024 x 600 chart panel, the
   // aircraft 1000 m up at the route's first turn, heading along its
   // second leg.
   QImage image(756, 220, QImage::Format_RGBA8888);
   const map::Coordinate3D aircraft(f.path[1].longitude, f.path[1].latitude, 1000);
   const map::FlatEarth at(aircraft);
   la::CriteriaNewImage criteria;
   criteria.Update(aircraft, at.GetBearingFromWGS(f.path[2].longitude, f.path[2].latitude), 30000);
   const auto [behind, ahead] = la::GetSpan(30000);
   // The flight line is worked out once, outside the loop: only the drawing is timed.
   const std::vector<map::Coordinate3D> path = criteria.GetFlightLineCoordinates(behind, ahead);
   map::path_profile::ProfileInputs inputs;
   inputs.aircraft = aircraft;
   for (auto _ : state) {
      la::DrawLookAhead(image, f.Stores(), inputs, path);
      benchmark::DoNotOptimize(image.constBits());
   }
   state.SetLabel("756 x 220 px, 33 km, 5,000 zones");
}

BENCHMARK(BM_LookAheadImage)->Unit(benchmark::kMillisecond);

class ProfileReporter : public benchmark::ConsoleReporter
{
public:
   ProfileReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0) {
            continue;
         }
         // A run of 5 ms gives 0.005 s, printed as 0.1000 of the tick.
         const double seconds = bench::RunSeconds(run);
         std::printf("%-24s %.4f of the 50 ms tick (%s; on a worker)\n", run.benchmark_name().c_str(),
                     seconds / TickSeconds, run.report_label.c_str());
      }
   }
};

} // namespace

int main(int argc, char** argv)
{
   // Qt picks its platform when the application is constructed, so this has to come before it.
   qputenv("QT_QPA_PLATFORM", "offscreen");
   QGuiApplication app(argc, argv);                                        // text needs an application
   pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images")); // the aircraft's side view
   benchmark::Initialize(&argc, argv);
   ProfileReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
