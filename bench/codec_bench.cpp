// Checksum and LZO speed on a 1 MiB block, each against the library it sits
// on (zlib's crc32, liblzo2's own compressor and bounded decompressor), run in
// the same process so the ratios hold on any machine. A ratio near 1 means our
// interface costs nothing; the LZO block adds a CRC pass and one allocation.

#include "foundation/checksum/Crc.h"
#include "foundation/compress/Lzo.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

// Leaves out zlib's global compress(), which clashes with our namespace.
#define Z_SOLO
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// 1,048,576 bytes. The generated data, the output buffers and the byte counts all use this one
// size, so the speeds compare directly.
constexpr std::size_t BlockSize = 1 << 20;

// Engine-log-like data: repeats with some noise, so LZO has work to do.
const std::vector<std::uint8_t>& Block()
{
   // Built on the first call and shared by reference from then on. The fixed seed gives each
   // benchmark the same bytes, which the ratios depend on.
   static const std::vector<std::uint8_t> block = [] {
      std::mt19937 rng(42);
      std::vector<std::uint8_t> b;
      const char* words[] = {"RPM 5500 ", "EGT1 742 ", "OIL 4.2 ", "\n", "0000000000 ", "FUEL 61.5 "};
      while (b.size() < BlockSize) {
         const std::string w = words[rng() % 6];
         b.insert(b.end(), w.begin(), w.end());
         // About one word in three is followed by a random byte, which breaks up the otherwise
         // highly repetitive text.
         if (rng() % 3 == 0)
            b.push_back(static_cast<std::uint8_t>(rng()));
      }
      // The last word and its noise byte may overshoot by up to 11 bytes, so the tail is cut to
      // the exact size.
      b.resize(BlockSize);
      return b;
   }();
   return block;
}

void SetBytes(benchmark::State& state)
{
   // Called after the timing loop, when the iteration count is final. It yields the
   // bytes_per_second counter that RatioReporter looks up. Decompression is counted in unpacked
   // bytes too.
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BlockSize));
}

void BM_CRC32(benchmark::State& state)
{
   const auto& b = Block();
   for (auto _ : state)
      benchmark::DoNotOptimize(common::CRC32::Calc(b));
   SetBytes(state);
}

void BM_StandardCRC32(benchmark::State& state)
{
   const auto& b = Block();
   for (auto _ : state)
      benchmark::DoNotOptimize(common::StandardCRC32::Calc(b));
   SetBytes(state);
}

void BM_ZlibCrc32(benchmark::State& state)
{
   const auto& b = Block();
   for (auto _ : state)
      benchmark::DoNotOptimize(::crc32_z(0, b.data(), b.size()));
   SetBytes(state);
}

void BM_LzoCompress(benchmark::State& state)
{
   const auto& b = Block();
   for (auto _ : state)
      benchmark::DoNotOptimize(compress::lzo::Compress(b));
   SetBytes(state);
}

void BM_LiblzoCompress(benchmark::State& state)
{
   const auto& b = Block();
   // LZO's worst case for data that doesn't shrink: 1,048,576 + 65,536 + 67 = 1,114,179 bytes. The
   // compressor doesn't check the output's bounds, so a smaller buffer could be overrun.
   std::vector<std::uint8_t> out(BlockSize + BlockSize / 16 + 67);
   std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
   for (auto _ : state) {
      lzo_uint n = out.size();
      benchmark::DoNotOptimize(::lzo1x_1_compress(b.data(), b.size(), out.data(), &n, work.data()));
   }
   SetBytes(state);
}

void BM_LzoDecompress(benchmark::State& state)
{
   // Compressed once outside the loop, so only unpacking is timed.
   const auto block = compress::lzo::Compress(Block());
   for (auto _ : state)
      benchmark::DoNotOptimize(compress::lzo::Decompress(block));
   SetBytes(state);
}

void BM_LzoDecompressInto(benchmark::State& state)
{
   const auto block = compress::lzo::Compress(Block());
   // One buffer serves all iterations, unlike the vector variant, which returns its output anew
   // each time.
   std::vector<std::uint8_t> out(BlockSize);
   for (auto _ : state)
      benchmark::DoNotOptimize(compress::lzo::Decompress(block.data(), block.size(), out.data(), out.size()));
   SetBytes(state);
}

void BM_LiblzoDecompress(benchmark::State& state)
{
   const auto block = compress::lzo::Compress(Block());
   std::vector<std::uint8_t> out(BlockSize);
   for (auto _ : state) {
      // Goes in as the buffer's capacity and comes back as the length written, so it is set again
      // for each pass.
      lzo_uint n = out.size();
      // The raw decompressor gets only what follows the first 12 bytes of the block; this offset
      // must follow any change to the layout Compress writes.
      benchmark::DoNotOptimize(::lzo1x_decompress_safe(block.data() + 12, block.size() - 12, out.data(), &n, nullptr));
   }
   SetBytes(state);
}

BENCHMARK(BM_CRC32);
BENCHMARK(BM_StandardCRC32);
BENCHMARK(BM_ZlibCrc32);
BENCHMARK(BM_LzoCompress);
BENCHMARK(BM_LiblzoCompress);
BENCHMARK(BM_LzoDecompress);
BENCHMARK(BM_LzoDecompressInto);
BENCHMARK(BM_LiblzoDecompress);

// Prints the usual table, then each of ours as a ratio of the library's speed.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         const auto it = run.counters.find("bytes_per_second");
         // Skips aggregates such as mean or deviation, and failed runs. With repetitions the last
         // one overwrites the earlier ones.
         if (run.run_type == Run::RT_Iteration && !run.error_occurred && it != run.counters.end())
            m_speed[run.benchmark_name()] = it->second.value;
      }
   }

   void Finalize() override
   {
      ConsoleReporter::Finalize();
      std::printf("\nspeed on a 1 MiB block (MB/s) and ratio to the library in this run:\n");
      // The names must match the registered functions exactly, or the row is silently left out.
      Ratio("CRC32", "BM_CRC32", "BM_ZlibCrc32");
      Ratio("StandardCRC32", "BM_StandardCRC32", "BM_ZlibCrc32");
      Ratio("lzo::Compress", "BM_LzoCompress", "BM_LiblzoCompress");
      Ratio("lzo::Decompress (vector)", "BM_LzoDecompress", "BM_LiblzoDecompress");
      Ratio("lzo::Decompress (into)", "BM_LzoDecompressInto", "BM_LiblzoDecompress");
   }

private:
   void Ratio(const char* label, const std::string& ours, const std::string& library) const
   {
      const auto a = m_speed.find(ours);
      const auto b = m_speed.find(library);
      // A benchmark filter can leave either side unmeasured; the row is then dropped, which also
      // avoids dividing by zero.
      if (a == m_speed.end() || b == m_speed.end() || b->second <= 0)
         return;
      // Skips the "BM_" prefix of the library's name. Speeds of 1e9 and 2e9 bytes/s print as
      // 1000.0 and 2000.0 MB/s, ratio 0.50.
      std::printf("  %-26s %9.1f MB/s  %9.1f MB/s (%s)  ratio %.2f\n", label, a->second / 1e6, b->second / 1e6,
                  library.c_str() + 3, a->second / b->second);
   }

   std::map<std::string, double> m_speed;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
   // Has to succeed before the benchmarks run, as some call liblzo2 directly.
   if (::lzo_init() != LZO_E_OK)
      return 1;
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
