// Raster charts: the tiles of a 1024 x 600 map view read from a chart file
// and assembled into the view's image (seek, read, CRC, LZO, copy), printed
// as tiles a second, as views per 50 ms tick, and as a ratio to the bare
// LZO1X decompression of the same tiles' bytes.
// The map layer's raster chart: the largest image the renderer builds
// (2,048 x 2,048 pixels with its mesh) as a share of the 1,500 ms map pass,
// and its upload on the GL thread as a share of a 16.7 ms frame.

#include "foundation/compress/Lzo.h"
#include "gl/RasRenderer.h"
#include "gl/tests/support/OffscreenContext.h"
#include "mapdata/raster/RasFileManager.h"
#include "mapdata/raster/RasReader.h"
#include "tools/chartgen/ChartGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double TickSeconds = 0.050;
constexpr double MapPassSeconds = 1.5;
constexpr double FrameSeconds = 1.0 / 60;
constexpr int ChartSide = 2048;
constexpr int TileSide = 256;
constexpr int ViewWidth = 1024;
constexpr int ViewHeight = 600;
// Every view of the cycle touches 5 x 3 tiles.
constexpr int TilesPerView = 15;

// The chart file, written once.
const std::string& ChartPath()
{
   static const std::string path = [] {
      const auto dir = std::filesystem::path(TARVO_BINARY_DIR) / "bench-tmp";
      std::filesystem::create_directories(dir);
      const std::string file = (dir / ("raster-" + std::to_string(::getpid()) + ".ra")).string();
      chartgen::RasterChart chart;
      chart.SetArea(0.25f, 0.80f, 0.30f, 0.83f, ChartSide, ChartSide);
      chart.levels.push_back({chartgen::MakeTestImage(ChartSide, ChartSide), TileSide, TileSide, 1.0});
      if (!chartgen::WriteRasterChart(chart, file))
         std::fprintf(stderr, "raster_bench: cannot write %s\n", file.c_str());
      return file;
   }();
   return path;
}

gui::Rect ViewAt(int step)
{
   const int left = 128 + TileSide * (step % 4);
   const int top = 100 + TileSide * ((step / 4) % 5);
   return gui::Rect(left, top, left + ViewWidth - 1, top + ViewHeight - 1);
}

void BM_AssembleView(benchmark::State& state)
{
   raster::read::Reader reader;
   if (!reader.Open(ChartPath())) {
      state.SkipWithError("chart did not open");
      return;
   }
   const raster::read::Level& level = *reader.GetLevels().front();
   std::vector<std::uint8_t> scratch(TileSide * TileSide * 3);
   raster::read::Tile tile;
   std::vector<std::uint16_t> view(static_cast<std::size_t>(ViewWidth) * ViewHeight);
   std::vector<std::uint32_t> list;
   int step = 0;
   for (auto _ : state) {
      const gui::Rect rect = ViewAt(step++);
      list.clear();
      level.GetTiles(rect, list);
      for (std::uint32_t index : list) {
         if (!level.LoadTile(tile, static_cast<int>(index), scratch)) {
            state.SkipWithError("tile did not load");
            return;
         }
         // The rows of the tile that fall into the view.
         const int x0 = std::max(tile.rect.left, rect.left);
         const int x1 = std::min(tile.rect.right, rect.right);
         for (int y = std::max(tile.rect.top, rect.top); y <= std::min(tile.rect.bottom, rect.bottom); ++y) {
            std::memcpy(view.data() + static_cast<std::size_t>(y - rect.top) * ViewWidth + (x0 - rect.left),
                        tile.pixels.data() + static_cast<std::size_t>(y - tile.rect.top) * TileSide
                           + (x0 - tile.rect.left),
                        static_cast<std::size_t>(x1 - x0 + 1) * 2);
         }
      }
      benchmark::DoNotOptimize(view.data());
   }
   state.SetItemsProcessed(state.iterations() * TilesPerView);
}

// The same tiles' compressed bytes through liblzo2 alone.
void BM_LzoSameTiles(benchmark::State& state)
{
   raster::read::Reader reader;
   if (!reader.Open(ChartPath())) {
      state.SkipWithError("chart did not open");
      return;
   }
   std::FILE* f = std::fopen(ChartPath().c_str(), "rb");
   std::vector<std::uint8_t> file;
   if (f != nullptr) {
      std::fseek(f, 0, SEEK_END);
      file.resize(static_cast<std::size_t>(std::ftell(f)));
      std::fseek(f, 0, SEEK_SET);
      file.resize(std::fread(file.data(), 1, file.size(), f));
      std::fclose(f);
   }
   const raster::read::Level& level = *reader.GetLevels().front();
   // The tile records in file order follow the level table.
   std::vector<std::vector<std::uint8_t>> blocks;
   const std::uint32_t levelOffset = reader.GetHead().levelOffsets[0];
   for (std::size_t i = 0; i < level.GetTileCount(); ++i) {
      std::uint32_t at = 0;
      std::memcpy(&at, file.data() + levelOffset + 50 + 4 * i, 4);
      std::uint32_t size = 0;
      std::memcpy(&size, file.data() + at + 4, 4);
      blocks.emplace_back(file.begin() + at + 8, file.begin() + at + 8 + size);
   }
   std::vector<std::uint8_t> pixels(TileSide * TileSide * 2);
   std::vector<std::uint32_t> list;
   int step = 0;
   for (auto _ : state) {
      list.clear();
      level.GetTiles(ViewAt(step++), list);
      for (std::uint32_t index : list)
         benchmark::DoNotOptimize(compress::lzo::DecompressRaw(blocks[index], pixels));
   }
   state.SetItemsProcessed(state.iterations() * TilesPerView);
}

// A renderer with the bench chart open and the view of its whole first
// level: pixels 0 .. 2,047 both ways (a quarter pixel in).
struct RasBenchSetup
{
   raster::FileManager manager;
   opengl::RasRenderer renderer{&manager};
   map::BoundingRect view;

   bool Open()
   {
      manager.Add(ChartPath());
      const float stepX = 0.05f / ChartSide;
      const float stepY = 0.03f / ChartSide;
      view = map::BoundingRect(
         std::vector<map::Coordinate2D>{{0.25f + 0.25f * stepX, 0.83f - 0.25f * stepY},
                                        {0.25f + (ChartSide - 0.75f) * stepX, 0.83f - (ChartSide - 0.75f) * stepY}});
      const auto [rebuild, level] = renderer.TestUpdate(map::Coordinate3D(0.275f, 0.815f, 0.01f), 0.6f, 1.0f, {});
      return rebuild && level == 0;
   }
};

void BM_RasAssemble2048(benchmark::State& state)
{
   RasBenchSetup setup;
   if (!setup.Open()) {
      state.SkipWithError("chart did not open");
      return;
   }
   double seconds = 0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      setup.renderer.Update(setup.view, map::Coordinate3D(), 0);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   if (setup.renderer.GetImage().width() != ChartSide) {
      state.SkipWithError("image not built");
      return;
   }
   state.counters["map_pass_share"] = seconds / static_cast<double>(state.iterations()) / MapPassSeconds;
}

void BM_RasUpload2048(benchmark::State& state)
{
   if (std::getenv("DISPLAY") == nullptr) {
      state.SkipWithError("no X server");
      return;
   }
   gltest::OffscreenContext gl("raster_bench");
   RasBenchSetup setup;
   if (!gl.IsValid() || !setup.Open()) {
      state.SkipWithError("no GL context or chart");
      return;
   }
   setup.renderer.Initialize(nullptr);
   setup.renderer.Update(setup.view, map::Coordinate3D(), 0);
   const QMatrix4x4 matrix;
   double seconds = 0;
   for (auto _ : state) {
      state.PauseTiming();
      setup.renderer.Update(setup.view, map::Coordinate3D(), 0); // marks new data
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      setup.renderer.Render(matrix);
      gl.Gl()->glFinish();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / FrameSeconds;
}

BENCHMARK(BM_AssembleView);
BENCHMARK(BM_LzoSameTiles);
BENCHMARK(BM_RasAssemble2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasUpload2048)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
   RatioReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0 || run.error_occurred)
            continue;
         const double seconds = run.GetAdjustedRealTime() * 1e-9; // per view
         m_seconds[run.benchmark_name()] = seconds;
      }
      if (m_seconds.count("BM_AssembleView") != 0 && m_seconds.count("BM_LzoSameTiles") != 0 && !m_printed) {
         m_printed = true;
         const double view = m_seconds["BM_AssembleView"];
         std::printf("%-18s %10.0f tiles/s of %d x %d (%d a %d x %d view) = %.1f views per 50 ms tick\n",
                     "BM_AssembleView", TilesPerView / view, TileSide, TileSide, TilesPerView, ViewWidth, ViewHeight,
                     TickSeconds / view);
         std::printf("%-18s tiles are assembled at %.3f of the LZO1X rate of the same bytes\n", "BM_AssembleView",
                     m_seconds["BM_LzoSameTiles"] / view);
      }
   }

private:
   std::map<std::string, double> m_seconds;
   bool m_printed = false;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   std::error_code error;
   std::filesystem::remove(ChartPath(), error);
   return 0;
}
