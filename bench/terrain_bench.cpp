// The terrain of the map data: elevation tiles read a second (file, CRC,
// LZO1X) against the bare LZO1X decompression rate of the same bytes, and
// one relief window (Elevations::Create from cached tiles plus the RGB565
// pixmap, with one pool worker as on the display) against the memory
// bandwidth of a plain copy of the same bytes (the grid and the pixmap).

#include "foundation/compress/Lzo.h"
#include "foundation/parallel/TaskPool.h"
#include "mapdata/elevation/QezWorld.h"
#include "tools/terraingen/TerrainGenerator.h"

#include "bench/RunSeconds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The unit simulator's terrain around its field, level 8 only.
struct TerrainFixture
{
   TerrainFixture()
   {
      // The process id keeps two runs at the same time from sharing, and deleting, one folder.
      root = std::filesystem::temp_directory_path() / ("terrain-bench-" + std::to_string(::getpid()));
      terraingen::Options options = terraingen::UnitSimOptions();
      options.minLevel = 8;
      options.cubeSide = 0;
      tiles = terraingen::MakeTerrain(root, options);
      // This path is static and so shared by the whole process. It is set before the world loads
      // and before the tile's file name is asked for.
      qxz::Id::s_ssPath = root.string();
      world = std::make_unique<qez::World>();
      world->Load();
      // The middle of the generated area: west 10 and east 12 would give 11. The relief window is
      // set around the same point.
      centre = map::Coordinate2D(static_cast<float>((options.area.west + options.area.east) / 2),
                                 static_cast<float>((options.area.south + options.area.north) / 2));
      tile = qxz::Id(8, centre);
      path = tile.GetTileFileName(qxz::TileType::Elevation, true);
      std::ifstream in(path, std::ios::binary);
      // Stream buffer iterators take every byte as it is, whereas formatted reading would skip
      // those that look like white space. A file that cannot be opened gives an empty vector, and
      // block then stays empty.
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      // The LZO block behind the 8-byte magic.
      if (bytes.size() > 8) {
         block.assign(bytes.begin() + 8, bytes.end());
      }
   }
   ~TerrainFixture()
   {
      // Lets go of the world before the files it was loaded from are deleted.
      world.reset();
      std::error_code error;
      std::filesystem::remove_all(root, error);
   }

   std::filesystem::path root;
   int tiles = 0;
   std::unique_ptr<qez::World> world;
   map::Coordinate2D centre;
   qxz::Id tile;
   std::string path;
   std::vector<std::uint8_t> block;
};

// Generates the terrain on the first call, ahead of any timed loop, and shares it between the
// benchmarks. It is destroyed after main returns, which removes the folder.
TerrainFixture& Fixture()
{
   static TerrainFixture fixture;
   return fixture;
}

void BM_ElevationTileLoad(benchmark::State& state)
{
   TerrainFixture& f = Fixture();
   // One tile object is reused, so its allocation stays out of the time. The same file is read in
   // every iteration, so later reads can come from the system's file cache.
   auto tile = std::make_unique<qez::Tile>();
   for (auto _ : state) {
      if (!tile->Load(f.path)) {
         state.SkipWithError("the tile does not load");
         break;
      }
      benchmark::DoNotOptimize(tile->GetSample(7, 7));
   }
}

void BM_LzoDecompressTile(benchmark::State& state)
{
   TerrainFixture& f = Fixture();
   // Allocated once outside the loop. It has to hold TileBytes bytes, the output size given to
   // Decompress.
   std::vector<qez::EleShade> samples(qez::TileSampleCount);
   for (auto _ : state) {
      if (!compress::lzo::Decompress(f.block.data(), f.block.size(), samples.data(), qez::TileBytes)) {
         state.SkipWithError("the block does not decompress");
         break;
      }
      benchmark::DoNotOptimize(samples[7]);
   }
}

void BM_ReliefWindow(benchmark::State& state)
{
   TerrainFixture& f = Fixture();
   parallel::TaskPool pool;
   pool.ConstructThreads(1);
   qez::TileArea4x4 window;
   window.Set(qxz::Level(8), f.centre);
   window.GenerateIds(f.world->GetExistance());
   qez::Elevations grid;
   grid.Create(*f.world, window); // the tiles come from the cache from here on
   for (auto _ : state) {
      grid.Create(*f.world, window);
      // The pixmap is made and released within each iteration, so its allocation is part of the
      // window's time.
      const gui::Pixmap16 relief = grid.CreatePixmap(f.world->colors, &pool);
      benchmark::DoNotOptimize(relief.GetPixels().data());
   }
}

void BM_CopyReliefBytes(benchmark::State& state)
{
   // The grid's samples and the pixmap's pixels: 2 x 2048 x 2048 x 2 bytes.
   const std::size_t bytes = std::size_t{2} * 2048 * 2048 * 2;
   // Both buffers are filled on construction, so their memory pages are already in place when
   // timing starts.
   std::vector<std::uint8_t> from(bytes, 1);
   std::vector<std::uint8_t> to(bytes);
   for (auto _ : state) {
      std::memcpy(to.data(), from.data(), bytes);
      // Nothing reads the target, so this tells the compiler that memory may be observed and the
      // copy has to be carried out.
      benchmark::ClobberMemory();
   }
}

// The order matters: each measured benchmark stands before its baseline, because the reporter
// prints a ratio when the baseline arrives and needs the other time by then.
BENCHMARK(BM_ElevationTileLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzoDecompressTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReliefWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyReliefBytes)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
   RatioReporter() : ConsoleReporter(OO_Tabular) {}

   // Prints the usual table row, stores the time of each run that succeeded, and adds a ratio line
   // once both halves of a pair are known. If a filter or an error leaves one half out, that line
   // is not printed.
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0 || run.error_occurred) {
            continue;
         }
         // The comparisons below need the bare function name. Registering a benchmark with an
         // argument or UseRealTime adds a suffix to the name, and its ratio would no longer
         // appear.
         const std::string name = run.benchmark_name();
         const double seconds = bench::RunSeconds(run);
         m_seconds[name] = seconds;
         if (name == "BM_LzoDecompressTile" && m_seconds.count("BM_ElevationTileLoad") != 0) {
            const double load = m_seconds["BM_ElevationTileLoad"];
            // Rates are the inverse of times, so the ratio of rates is baseline time over load
            // time. With 200 us a load and 150 us a decompression this prints 5000 tiles/s = 0.750
            // of 6667 tiles/s.
            std::printf("%-22s %8.0f tiles/s = %.3f of the LZO1X rate of the same bytes (%.0f tiles/s)\n",
                        "BM_ElevationTileLoad", 1.0 / load, seconds / load, 1.0 / seconds);
         } else if (name == "BM_CopyReliefBytes" && m_seconds.count("BM_ReliefWindow") != 0) {
            // Here too the baseline time is divided by the measured one: a 4 ms copy against a 40
            // ms window gives 0.100.
            const double relief = m_seconds["BM_ReliefWindow"];
            std::printf("%-22s %.1f ms a window = %.3f of the memory bandwidth (a copy of its 16 MiB: %.2f ms)\n",
                        "BM_ReliefWindow", relief * 1e3, seconds / relief, seconds * 1e3);
         }
      }
   }

private:
   // Seconds by benchmark name, kept between calls because the two halves of a pair arrive in
   // separate reports.
   std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
