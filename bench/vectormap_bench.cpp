// The vector map's rebuild on the map worker: a 4 x 4 window of generated
// level-8 tiles with 400 airspace zones over it (many past 60 corners), once
// with the zone-fill cache cold (every fill ear-clipped) and then warm. Each
// is printed as a share of the map pass, a debounce period of 1,500 ms
// (target: well below 1).

#include "app/TarvoModel.h"
#include "bench/ThreadCpu.h"
#include "can/DirectNOD.h"
#include "foundation/file/MemoryFile.h"
#include "gl/tests/support/OffscreenContext.h"
#include "mapdata/tiles/TileId.h"
#include "mapdata/vector/TileArea4x4.h"
#include "mapdata/vector/TileCache.h"
#include "navigation/airspace/Airspace.h"
#include "panel/chart/layers/VectorRenderer.h"
#include "panel/chart/tests/support/PlainVectorSymbols.h"
#include "tools/airgen/AirspaceGenerator.h"
#include "tools/vecgen/VectorGenerator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr double MapPassSeconds = 1.5;
constexpr unsigned BenchLevel = 8;

// The map folder, the airspace database, the model and the renderer, made
// once for both measurements.
struct Scene
{
   Scene()
   {
      file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
      const std::filesystem::path root = folder.path().toStdString();
      qxz::Id::s_ssPath = root.string();
      const map::Coordinate2D centre(0.25f, 0.81f);
      window.Set(qxz::Level(BenchLevel), centre);
      for (int j = 0; j < window.GetRowCount(); ++j) {
         for (int i = 0; i < 4; ++i) {
            const qxz::Id id = window.GetId(i, j);
            ok = ok
              && vecgen::WriteTile(root, BenchLevel, id.GetX(), id.GetY(),
                                   vecgen::MakeContent(BenchLevel, id.GetX(), id.GetY(), 20000, 7 + i + 4 * j));
         }
      }
      airgen::Options zoneOptions;
      zoneOptions.count = 400;
      zoneOptions.pointsMin = 20;
      zoneOptions.pointsMax = 150;
      vazu::airspace::Airspace zones;
      for (vazu::airspace::Zone& z : airgen::MakeRandomZones(zoneOptions)) {
         zones.Add(std::move(z));
      }
      tarvo::Model::DataFolders folders;
      folders.airspace = root / "airspace";
      std::filesystem::create_directories(folders.airspace);
      ok = ok && zones.Save(folders.airspace / "All-V3.asp", vazu::airspace::Airspace::Version);
      model = std::make_unique<tarvo::Model>(111, nod);
      model->Initialize(nullptr, folders);
      renderer = std::make_unique<panel::chart::layers::VectorRenderer>(
         cache, &symbols,
         panel::chart::layers::VectorStores{&model->GetAirspace(), &model->GetWaypoints(), &model->GetTransits(),
                                            &model->GetAirfieldCache()});
      renderer->Initialize(nullptr);
      window.GenerateIds(cache);
      if (!ok) {
         std::fprintf(stderr, "could not write the map or the airspace below %s\n", root.string().c_str());
      }
   }

   void Update()
   {
      // An eye at 0.01 earth radii with 100 m a pixel: zones, waypoints and
      // transits all built.
      renderer->Update(window, {0.25f, 0.81f, 0.01f}, 100.0f);
   }

   gltest::OffscreenContext gl{"vectormap_bench"};
   QTemporaryDir folder;
   bool ok = true;
   can::DirectNOD nod;
   qvz::TileCache cache{1000};
   vectortest::PlainVectorSymbols symbols;
   qvz::TileArea4x4 window;
   std::unique_ptr<tarvo::Model> model;
   std::unique_ptr<panel::chart::layers::VectorRenderer> renderer;
};

Scene& TheScene()
{
   static Scene scene;
   return scene;
}

void Report(benchmark::State& state, double start)
{
   const double iterations = static_cast<double>(state.iterations());
   if (iterations > 0) {
      state.counters["share_of_1500ms"] = (bench::ThreadCpuSeconds() - start) / iterations / MapPassSeconds;
   }
}

// The first rebuild: tiles from the files, every zone fill triangulated.
void VectorUpdateColdZoneCache(benchmark::State& state)
{
   Scene& scene = TheScene();
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      scene.Update();
   }
   Report(state, start);
   state.counters["zone_fills"] = static_cast<double>(panel::chart::layers::VectorRenderer::s_areaCache.GetCount());
}
BENCHMARK(VectorUpdateColdZoneCache)->Unit(benchmark::kMillisecond)->Iterations(1);

// Later rebuilds: tiles from the cache, fills reused.
void VectorUpdateWarmZoneCache(benchmark::State& state)
{
   Scene& scene = TheScene();
   scene.Update();
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      scene.Update();
   }
   Report(state, start);
}
BENCHMARK(VectorUpdateWarmZoneCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
