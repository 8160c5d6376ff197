// Vector tiles decoded a second, against the raw speed underneath, in the
// same process so the ratio holds on any machine: a whole tile load (file
// read, container checks, CRC, in-place LZO1X decompression and every
// record parsed into the tile's maps), and the decompression followed by
// the records alone, each against liblzo2's bounded decompressor on the
// same tiles' bytes. The target is at least 0.8: decoding must cost little
// beside the decompression itself.
// The tiles live in ./bench-tmp below the working directory.

#include "mapdata/vector/Tile.h"
#include "tools/vecgen/VectorGenerator.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned TileLevel = 9;
constexpr std::uint32_t TileCount = 16; // one 4 x 4 window
// Points per tile: about 160 KB of content, a busy tile of the base map.
constexpr std::uint32_t TilePoints = 20000;
constexpr double TargetRatio = 0.8;

struct Fixture
{
   fs::path root;
   std::vector<qxz::Id> ids;
   std::vector<std::vector<std::uint8_t>> files;
   std::vector<std::vector<std::uint8_t>> contents;
   std::size_t contentBytes = 0;
};

const Fixture& Tiles()
{
   static const Fixture fixture = [] {
      Fixture f;
      f.root = fs::current_path() / "bench-tmp" / "vector";
      fs::remove_all(f.root);
      const auto [cx, cy] = vecgen::TileOf(TileLevel, 14.5, 46.0);
      for (std::uint32_t i = 0; i < TileCount; ++i) {
         const std::uint32_t x = cx - 2 + i % 4;
         const std::uint32_t y = cy - 2 + i / 4;
         const vecgen::Content content = vecgen::MakeContent(TileLevel, x, y, TilePoints, i + 1);
         f.contents.push_back(vecgen::EncodeContent(content));
         f.contentBytes = f.contents.back().size();
         if (!vecgen::WriteTile(f.root, TileLevel, x, y, content)) {
            std::fprintf(stderr, "could not write the tiles below %s\n", f.root.string().c_str());
            std::exit(1);
         }
         f.ids.emplace_back(TileLevel, x, y);
         std::ifstream in(vecgen::TilePath(f.root, TileLevel, x, y), std::ios::binary);
         f.files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      qxz::Id::s_ssPath = f.root.string();
      return f;
   }();
   return fixture;
}

void BM_DecodeVectorTile(benchmark::State& state)
{
   const Fixture& f = Tiles();
   std::size_t i = 0;
   for (auto _ : state) {
      qvz::Tile tile;
      if (!tile.Load(f.ids[i++ % TileCount])) {
         state.SkipWithError("Tile::Load failed");
         break;
      }
      benchmark::DoNotOptimize(tile.GetPolylines().GetCount());
   }
   state.SetItemsProcessed(state.iterations());
}

// The records alone, parsed from the decompressed content into the tile's
// lists (what decoding adds to the decompression).
void BM_ParseTileRecords(benchmark::State& state)
{
   const Fixture& f = Tiles();
   std::size_t i = 0;
   for (auto _ : state) {
      qvz::records::Reader r(f.contents[i++ % TileCount]);
      qvz::Drawing drawing;
      if (!r.Version("qvz::Tile") || !drawing.Read(r)) {
         state.SkipWithError("the records did not read");
         break;
      }
      benchmark::DoNotOptimize(drawing.GetPolylines().GetCount());
   }
   state.SetItemsProcessed(state.iterations());
}

void BM_RawLzoDecompressTile(benchmark::State& state)
{
   const Fixture& f = Tiles();
   std::vector<std::uint8_t> out(f.contentBytes * 2);
   std::size_t i = 0;
   for (auto _ : state) {
      const std::vector<std::uint8_t>& bytes = f.files[i++ % TileCount];
      lzo_uint n = out.size();
      benchmark::DoNotOptimize(::lzo1x_decompress_safe(bytes.data() + 20, bytes.size() - 20, out.data(), &n, nullptr));
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DecodeVectorTile);
BENCHMARK(BM_ParseTileRecords);
BENCHMARK(BM_RawLzoDecompressTile);

// Prints the usual table, then the decoding rate as a ratio to the raw
// decompression and to its target.
class VectorRatioReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.run_type != Run::RT_Iteration || run.error_occurred) {
            continue;
         }
         const auto it = run.counters.find("items_per_second");
         if (it != run.counters.end()) {
            m_rate[run.run_name.function_name] = it->second.value;
         }
      }
   }

   void Finalize() override
   {
      ConsoleReporter::Finalize();
      const auto ours = m_rate.find("BM_DecodeVectorTile");
      const auto records = m_rate.find("BM_ParseTileRecords");
      const auto raw = m_rate.find("BM_RawLzoDecompressTile");
      std::printf("\nvector tiles of %zu bytes of content, against LZO1X decompression alone (target at least %.2f):\n",
                  Tiles().contentBytes, TargetRatio);
      if (ours == m_rate.end() || records == m_rate.end() || raw == m_rate.end() || raw->second <= 0) {
         std::printf("  (not measured)\n");
         return;
      }
      const double load = ours->second / raw->second;
      std::printf("  whole load from the file      %8.0f tiles/s vs %8.0f raw  ratio %.2f (%.0f%% of the target)\n",
                  ours->second, raw->second, load, 100.0 * load / TargetRatio);
      // Decompression followed by the records, without the file read and
      // the container's CRC (zlib's, about as costly as LZO1X itself).
      const double decode = 1.0 / (1.0 + raw->second / records->second);
      std::printf("  decompression + records       %8.0f tiles/s vs %8.0f raw  ratio %.2f (%.0f%% of the target)\n",
                  decode * raw->second, raw->second, decode, 100.0 * decode / TargetRatio);
   }

private:
   std::map<std::string, double> m_rate;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
   }
   if (::lzo_init() != LZO_E_OK) {
      return 1;
   }
   VectorRatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   std::error_code ec;
   fs::remove_all(fs::current_path() / "bench-tmp" / "vector", ec);
   return 0;
}
