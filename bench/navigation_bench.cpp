// The navigation core's 50 ms update with a 32-waypoint route, printed as a
// share of the tick against its 1 % budget, and the core's packing and
// unpacking (the BLOB stored and sent to the other display) per second.
// The waypoint database of 50,000 generated waypoints: the nearest-airfield
// search against its share of the tick (it runs once a second on the GUI
// thread), radius and along-path searches per second and per 16.7 ms frame,
// and the start-up load of the file as a ratio to the bare LZO container
// load (read, CRC, decompression) of the same bytes.
// The airspace vicinity with 5,000 zones around the aircraft: its update
// (every zone measured, sorted and the warned zones picked) and its update
// with the zone search of a rebuild, each as a share of its one-second
// period against a 1 % budget.
// The zones a 300 km route crosses, among 5,000 zones along it, as a share of
// the 50 ms tick (the route editor's and the look-ahead's profile jobs run it
// on a worker).

#include "foundation/file/MemoryFile.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/airspace/VicinityZones.h"
#include "navigation/airspace/ZoneIntersection.h"
#include "navigation/core/NavigationCore.h"
#include "navigation/waypoint/HashContainer.h"
#include "options/OptionAirspaceFilter.h"
#include "tools/airgen/AirspaceGenerator.h"
#include "tools/wptgen/WaypointGenerator.h"

#include "bench/RunSeconds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double TickSeconds = 0.050;
constexpr double UpdateBudget = 0.01; // of the tick

namespace nav = vazu::navigation;

const map::FlatEarth g_flat(0.25f, 0.8f);

// 32 waypoints 5 km apart, zigzagging north-east.
nav::Route MakeRoute()
{
   std::vector<nav::Waypoint> points;
   for (int i = 0; i < 32; ++i) {
      const float x = 5000.0f * static_cast<float>(i / 2 + i % 2);
      const float y = 5000.0f * static_cast<float>((i + 1) / 2);
      points.emplace_back("WP" + std::to_string(i), map::Coordinate3D(g_flat.GetWGSFromFlat(x, y), 500));
   }
   return nav::Route("Bench route", std::move(points));
}

void BM_CoreUpdate(benchmark::State& state)
{
   nav::Navigation navigation;
   navigation.GetCoreGuard().SetRoute(MakeRoute());
   // Half way along the first leg, moving 2.5 m per update (50 m/s).
   float y = 2500;
   for (auto _ : state) {
      navigation.Update(g_flat.GetWGSFromFlat(0, y), 50);
      benchmark::DoNotOptimize(navigation.GetResult().distance);
      y = y < 4000 ? y + 2.5f : 2500;
   }
}

void BM_CorePack(benchmark::State& state)
{
   nav::CoreGuard guard;
   guard.SetRoute(MakeRoute());
   for (auto _ : state) {
      benchmark::DoNotOptimize(guard.GetBytes());
   }
}

void BM_CoreUnpack(benchmark::State& state)
{
   nav::CoreGuard source;
   source.SetRoute(MakeRoute());
   const std::vector<std::uint8_t> bytes = source.GetBytes();
   nav::CoreGuard guard;
   for (auto _ : state) {
      benchmark::DoNotOptimize(guard.SetBytes(bytes));
   }
}

BENCHMARK(BM_CoreUpdate);
BENCHMARK(BM_CorePack);
BENCHMARK(BM_CoreUnpack);

// --- the waypoint database ---

constexpr double FrameSeconds = 1.0 / 60;
constexpr std::uint32_t DatabaseWaypoints = 50000;
constexpr std::uint32_t ScratchBytes = 10 * 1024 * 1024;
namespace wp = vazu::waypoint;

// One generated database file, loaded once for the searches.
struct WaypointFixture
{
   WaypointFixture()
   {
      file::SharedMemFile::CreateInstance(ScratchBytes);
      path = std::filesystem::temp_directory_path() / ("navigation-bench-" + std::to_string(::getpid()) + "-V3.wpt");
      {
         wp::HashContainer generated;
         wptgen::Options options;
         options.count = DatabaseWaypoints;
         wptgen::Generate(generated, options);
         generated.Save(path, 2);
      }
      database.Load(path);
   }
   ~WaypointFixture() { std::filesystem::remove(path); }

   std::filesystem::path path;
   wp::HashContainer database;
};

WaypointFixture& Waypoints()
{
   static WaypointFixture fixture;
   return fixture;
}

const map::Coordinate2D g_centre{0.25f, 0.81f};

void BM_NearestAirfields(benchmark::State& state)
{
   const wp::HashContainer& db = Waypoints().database;
   for (auto _ : state) {
      benchmark::DoNotOptimize(db.Search(g_centre, 50000, "", wp::class_type::Airfield,
                                         wp::HashContainer::SortType::Distance, nullptr, true));
   }
}

void BM_RadiusSearch(benchmark::State& state)
{
   const wp::HashContainer& db = Waypoints().database;
   for (auto _ : state) {
      benchmark::DoNotOptimize(
         db.Search(g_centre, 30000, "", wp::class_type::All, wp::HashContainer::SortType::Distance, nullptr, true));
   }
}

void BM_SearchAlong300km(benchmark::State& state)
{
   const wp::HashContainer& db = Waypoints().database;
   const map::FlatEarth flat(0.23f, 0.79f);
   const std::vector<map::Coordinate3D> path = {map::Coordinate3D(flat.GetWGSFromFlat(0, 0), 500),
                                                map::Coordinate3D(flat.GetWGSFromFlat(170000, 60000), 500),
                                                map::Coordinate3D(flat.GetWGSFromFlat(230000, 160000), 500)};
   for (auto _ : state) {
      benchmark::DoNotOptimize(db.SearchAlong(path, 10000, 11661.904f, wp::class_type::All));
   }
}

void BM_LoadDatabaseFile(benchmark::State& state)
{
   const std::filesystem::path& path = Waypoints().path;
   for (auto _ : state) {
      wp::HashContainer db;
      benchmark::DoNotOptimize(db.Load(path));
   }
}

void BM_LzoContainerLoad(benchmark::State& state)
{
   const std::string path = Waypoints().path.string();
   file::SharedMemFile* memory = file::SharedMemFile::GetInstance();
   for (auto _ : state) {
      benchmark::DoNotOptimize(memory->LoadCompressed(path, wp::HashContainer::Magic));
      memory->Close();
   }
}

constexpr double SecondSeconds = 1.0;
constexpr double VicinityBudget = 0.01; // of the second
constexpr std::uint32_t VicinityZoneCount = 5000;

// 5,000 zones of 5 to 40 corners, 1 to 5 km across, all within the search
// box of the aircraft's position.
const vazu::airspace::Airspace& GetVicinityAirspace()
{
   static const auto* airspace = [] {
      auto* db = new vazu::airspace::Airspace();
      airgen::Options options;
      options.count = VicinityZoneCount;
      options.southWest = g_flat.GetWGSFromFlat(-8000, -8000);
      options.northEast = g_flat.GetWGSFromFlat(8000, 8000);
      options.radiusMin = 500;
      options.radiusMax = 2500;
      for (vazu::airspace::Zone& zone : airgen::MakeRandomZones(options)) {
         db->Add(std::move(zone));
      }
      return db;
   }();
   return *airspace;
}

void BM_AirspaceVicinity(benchmark::State& state)
{
   const bool rebuild = state.range(0) != 0;
   vazu::airspace::VicinityZones vicinity(GetVicinityAirspace());
   vicinity.SetGroundSource([](const map::Coordinate2D&) { return vazu::airspace::GroundElevation{400, true}; });
   const common::DateTime time{common::JulianDay(2026, 6, 16), 12 * 3600000};
   // Flying east at 50 m/s.
   float x = 0;
   vicinity.Update({g_flat.GetWGSFromFlat(x, 0), 1000}, time, true);
   for (auto _ : state) {
      x = x < 2000 ? x + 50 : 0;
      vicinity.Update({g_flat.GetWGSFromFlat(x, 0), 1000}, time, rebuild);
      benchmark::DoNotOptimize(vicinity.GetWarnedZones().data());
   }
   state.counters["zones"] = static_cast<double>(vicinity.GetItems().size());
}

// 5,000 zones of 1 to 15 km radius over a 300 km by 60 km box around the
// route; the route's three points cross it diagonally.
void BM_ZoneIntersections300km(benchmark::State& state)
{
   static const auto* airspace = [] {
      auto* db = new vazu::airspace::Airspace();
      const map::FlatEarth flat(0.23f, 0.79f);
      airgen::Options options;
      options.count = VicinityZoneCount;
      options.seed = 3;
      options.southWest = flat.GetWGSFromFlat(-10000, -30000);
      options.northEast = flat.GetWGSFromFlat(250000, 190000);
      options.radiusMin = 1000;
      options.radiusMax = 15000;
      for (vazu::airspace::Zone& zone : airgen::MakeRandomZones(options)) {
         db->Add(std::move(zone));
      }
      return db;
   }();
   const map::FlatEarth flat(0.23f, 0.79f);
   const std::vector<map::Coordinate3D> path = {map::Coordinate3D(flat.GetWGSFromFlat(0, 0), 500),
                                                map::Coordinate3D(flat.GetWGSFromFlat(170000, 60000), 500),
                                                map::Coordinate3D(flat.GetWGSFromFlat(230000, 160000), 500)};
   std::vector<float> distances = {0};
   for (std::size_t i = 1; i < path.size(); ++i) {
      distances.push_back(distances.back() + map::GetDistanceFlat(path[i - 1], path[i]));
   }
   option::AirspaceFilter filter;
   filter.floorLimit = 0; // every zone drawn
   std::size_t crossed = 0;
   for (auto _ : state) {
      const auto result = vazu::airspace::BuildZoneIntersections(*airspace, filter, 0, false, path, distances);
      crossed = result.size();
      benchmark::DoNotOptimize(result.data());
   }
   state.counters["crossed"] = static_cast<double>(crossed);
}

BENCHMARK(BM_AirspaceVicinity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoneIntersections300km)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestAirfields);
BENCHMARK(BM_RadiusSearch);
BENCHMARK(BM_SearchAlong300km);
BENCHMARK(BM_LoadDatabaseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoContainerLoad)->Unit(benchmark::kMillisecond);

class TickReporter : public benchmark::ConsoleReporter
{
public:
   TickReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0) {
            continue;
         }
         const std::string name = run.benchmark_name();
         const double seconds = bench::RunSeconds(run);
         m_seconds[name] = seconds;
         if (name == "BM_NearestAirfields") {
            const double share = seconds / TickSeconds;
            std::printf("%-20s %.6f of the 50 ms tick (50,000 waypoints, once a second) = %.4f of its 1 %% budget\n",
                        name.c_str(), share, share / UpdateBudget);
         } else if (name == "BM_RadiusSearch" || name == "BM_SearchAlong300km") {
            std::printf("%-20s %10.0f searches/s (50,000 waypoints) = %.1f per 16.7 ms frame\n", name.c_str(),
                        1.0 / seconds, FrameSeconds / seconds);
         } else if (name == "BM_LzoContainerLoad" && m_seconds.count("BM_LoadDatabaseFile") != 0) {
            std::printf("%-20s the database loads at %.3f of the LZO container rate (%.1f ms for 50,000 waypoints)\n",
                        "BM_LoadDatabaseFile", seconds / m_seconds["BM_LoadDatabaseFile"],
                        m_seconds["BM_LoadDatabaseFile"] * 1e3);
         } else if (name == "BM_LoadDatabaseFile") {
            continue;
         } else if (name.starts_with("BM_AirspaceVicinity")) {
            const double share = seconds / SecondSeconds;
            const auto zones = run.counters.find("zones");
            std::printf("%-22s %.6f of its 1 s period (%.0f zones watched%s) = %.4f of its 1 %% budget\n", name.c_str(),
                        share, zones != run.counters.end() ? double(zones->second) : 0.0,
                        name.ends_with("/1") ? ", rebuilt every second" : "", share / VicinityBudget);
         } else if (name == "BM_ZoneIntersections300km") {
            const auto crossed = run.counters.find("crossed");
            std::printf("%-26s %.4f of the 50 ms tick (5,000 zones, %.0f crossed; on a worker)\n", name.c_str(),
                        seconds / TickSeconds, crossed != run.counters.end() ? double(crossed->second) : 0.0);
         } else if (name == "BM_CoreUpdate") {
            const double share = seconds / TickSeconds;
            std::printf("%-16s %.6f of the 50 ms tick (32 waypoints) = %.4f of its 1 %% budget\n",
                        run.benchmark_name().c_str(), share, share / UpdateBudget);
         } else {
            std::printf("%-16s %12.0f cores/s (32 waypoints) = %.1f per 50 ms tick\n", run.benchmark_name().c_str(),
                        1.0 / seconds, TickSeconds / seconds);
         }
      }
   }

private:
   std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   TickReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
