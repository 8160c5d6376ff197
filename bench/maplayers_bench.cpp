// The earth under the moving map. On the map worker: the relief image and
// mesh of the terrain patch for a 4 x 4 elevation window, and the colouring
// of the globe's six 1024 x 1024 sides, each as a share of the 1,500 ms map
// pass. On the GL thread: the patch's one upload (a 2048 x 2048 RGB565
// texture) and the globe's six sides, each as a share of the 16.7 ms frame.

#include "bench/ThreadCpu.h"
#include "gl/map/FullSphereRenderer.h"
#include "gl/map/PartialSphereRenderer.h"
#include "gl/map/WorldEarthSource.h"
#include "gl/tests/support/OffscreenContext.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/tiles/TileArea.h"

#include <QOpenGLFunctions>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr double MapPassSeconds = 1.5;
constexpr double FrameSeconds = 1.0 / 60;

// Sides of a rising relief; the world's own colours.
class BenchEarth : public opengl::WorldEarthSource
{
public:
   using WorldEarthSource::WorldEarthSource;
   bool LoadCubeSide(std::size_t side, std::int32_t n, std::vector<std::uint16_t>& samples) const override
   {
      samples.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
      for (std::size_t i = 0; i < samples.size(); ++i) {
         samples[i] = static_cast<std::uint16_t>(((i + side * 977) % 4000) | 0x8000);
      }
      return true;
   }
};

qxz::TileArea4x4 Window()
{
   qxz::TileArea4x4 w;
   w.Set(qxz::Level(9), map::Coordinate2D(0.26f, 0.81f));
   return w;
}

gltest::OffscreenContext* Context()
{
   if (std::getenv("DISPLAY") == nullptr) {
      return nullptr;
   }
   static gltest::OffscreenContext context("maplayers_bench");
   return context.IsValid() ? &context : nullptr;
}

void PatchUpdate(benchmark::State& state)
{
   const qez::World world;
   const BenchEarth earth(world);
   opengl::PartialSphereRenderer patch(earth);
   const qxz::TileArea4x4 window = Window();
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      benchmark::DoNotOptimize(patch.Update(window));
   }
   const double seconds = (bench::ThreadCpuSeconds() - start) / static_cast<double>(state.iterations());
   state.counters["map_pass_share"] = seconds / MapPassSeconds;
}
BENCHMARK(PatchUpdate)->Unit(benchmark::kMillisecond);

void GlobeSides(benchmark::State& state)
{
   const qez::World world;
   const BenchEarth earth(world);
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      opengl::FullSphereRenderer globe(earth);
      benchmark::DoNotOptimize(globe.Update());
   }
   const double seconds = (bench::ThreadCpuSeconds() - start) / static_cast<double>(state.iterations());
   state.counters["map_pass_share"] = seconds / MapPassSeconds;
}
BENCHMARK(GlobeSides)->Unit(benchmark::kMillisecond);

// Wall time of upload() up to glFinish (the upload is the driver's work),
// after an untimed prepare() each round, as a share of the frame.
template <typename Prepare, typename Upload>
void TimeUploads(benchmark::State& state, Prepare prepare, Upload upload)
{
   gltest::OffscreenContext* context = Context();
   if (context == nullptr) {
      state.SkipWithError("no X server or GL context");
      return;
   }
   double total = 0;
   for (auto _ : state) {
      state.PauseTiming();
      prepare();
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      upload();
      context->Gl()->glFinish();
      total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   state.counters["frame_share"] = total / static_cast<double>(state.iterations()) / FrameSeconds;
}

void PatchUpload(benchmark::State& state)
{
   if (Context() == nullptr) {
      state.SkipWithError("no X server or GL context");
      return;
   }
   const qez::World world;
   const BenchEarth earth(world);
   opengl::PartialSphereRenderer patch(earth);
   patch.Initialize(nullptr);
   const qxz::TileArea4x4 window = Window();
   TimeUploads(
      state, [&] { patch.Update(window); }, [&] { patch.Render(QMatrix4x4()); });
}
BENCHMARK(PatchUpload)->Unit(benchmark::kMillisecond);

void GlobeUpload(benchmark::State& state)
{
   if (Context() == nullptr) {
      state.SkipWithError("no X server or GL context");
      return;
   }
   const qez::World world;
   const BenchEarth earth(world);
   std::unique_ptr<opengl::FullSphereRenderer> globe;
   TimeUploads(
      state,
      [&] {
         globe = std::make_unique<opengl::FullSphereRenderer>(earth);
         globe->Initialize(nullptr);
         globe->Update();
      },
      [&] { globe->UpdateInternal(); });
}
BENCHMARK(GlobeUpload)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
