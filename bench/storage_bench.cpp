// Storage speed, each against the raw calls underneath, run in the same
// process so the ratios hold on any machine:
// - synchronised 512-byte block writes a second (the flight log's bound:
//   every block waits for the medium) against plain pwrite + fdatasync;
// - in-place loading of a 9 MiB LZO container into a memory file (header
//   checks, CRC, bounded decompression) against liblzo2's bounded
//   decompressor alone.
// The block file lives in ./bench-tmp below the working directory.

#include "foundation/file/BlockFile.h"
#include "foundation/file/MemoryFile.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t ContainerSize = 9u << 20;
constexpr std::uint32_t SharedSize = 0xA00000; // the application's scratch file
constexpr std::uint32_t LogBlocks = 2048;      // cycled through, as the log does

fs::path Scratch()
{
   static const fs::path dir = [] {
      fs::path d = fs::current_path() / "bench-tmp";
      fs::create_directories(d);
      return d;
   }();
   return dir;
}

// A 20 MiB file whose first LogBlocks blocks were written once, so both block
// benchmarks measure steady overwrites of allocated blocks, as the log does
// after its first pass. Returns an open descriptor, or -1.
int PrepareFile(const fs::path& path)
{
   fs::remove(path);
   const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
   if (fd < 0) {
      return -1;
   }
   const std::vector<std::uint8_t> zeros(std::size_t{LogBlocks} * 512);
   if (::posix_fallocate(fd, 0, file::MasterBlock::NewFileSize) != 0
       || ::pwrite(fd, zeros.data(), zeros.size(), 0) != static_cast<ssize_t>(zeros.size()) || ::fsync(fd) != 0) {
      ::close(fd);
      return -1;
   }
   return fd;
}

// Map-tile-like content: runs, repeated records and noise, so LZO has work.
const std::vector<std::uint8_t>& Content()
{
   static const std::vector<std::uint8_t> content = [] {
      std::mt19937 rng(7);
      std::vector<std::uint8_t> b;
      b.reserve(ContainerSize);
      while (b.size() < ContainerSize) {
         switch (rng() % 4) {
         case 0: b.insert(b.end(), 16 + rng() % 64, 0); break;
         case 1:
            for (int i = 0; i < 24; ++i) {
               b.push_back(static_cast<std::uint8_t>(rng()));
            }
            break;
         default: {
            const std::uint32_t x = rng() % 4096;
            for (int i = 0; i < 8; ++i) {
               b.push_back(static_cast<std::uint8_t>(x >> (i % 2 * 8)));
               b.push_back(static_cast<std::uint8_t>(i));
            }
         }
         }
      }
      b.resize(ContainerSize);
      return b;
   }();
   return content;
}

// The container as saved by a memory file, held in memory so the load
// measures the work on the bytes, not the disk.
const std::vector<std::uint8_t>& Container()
{
   static const std::vector<std::uint8_t> container = [] {
      const auto& c = Content();
      file::MemoryFile work(ContainerSize * 2 + (1u << 21));
      work.Write(c.data(), ContainerSize);
      file::MemoryFile out(ContainerSize + (1u << 20));
      out.Close();
      if (!work.SaveCompressed(out, "BENCHLZO")) {
         std::fprintf(stderr, "could not build the container\n");
         std::exit(1);
      }
      return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
   }();
   return container;
}

void BM_MasterBlockWrite(benchmark::State& state)
{
   const fs::path path = Scratch() / "master.bin";
   const int fd = PrepareFile(path);
   if (fd < 0) {
      state.SkipWithError("cannot make the block file");
      return;
   }
   ::close(fd);
   file::MasterBlock mb(path);
   std::array<std::uint8_t, 512> block{};
   std::uint32_t i = 0;
   for (auto _ : state) {
      block[0] = static_cast<std::uint8_t>(i);
      if (!mb.WriteBlock(block.data(), i++ % LogBlocks)) {
         state.SkipWithError("WriteBlock failed");
         break;
      }
   }
   state.SetItemsProcessed(state.iterations());
}

void BM_RawWriteFdatasync(benchmark::State& state)
{
   const int fd = PrepareFile(Scratch() / "raw.bin");
   if (fd < 0) {
      state.SkipWithError("cannot make the raw file");
      return;
   }
   std::array<std::uint8_t, 512> block{};
   std::uint32_t i = 0;
   for (auto _ : state) {
      block[0] = static_cast<std::uint8_t>(i);
      const off_t off = static_cast<off_t>(i++ % LogBlocks) * 512;
      if (::pwrite(fd, block.data(), block.size(), off) != 512 || ::fdatasync(fd) != 0) {
         state.SkipWithError("write failed");
         break;
      }
   }
   ::close(fd);
   state.SetItemsProcessed(state.iterations());
}

void BM_LoadCompressed9MiB(benchmark::State& state)
{
   auto& bytes = const_cast<std::vector<std::uint8_t>&>(Container());
   file::MemoryFile source(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   file::MemoryFile shared(SharedSize);
   for (auto _ : state) {
      if (shared.LoadCompressed(source, "BENCHLZO") != ContainerSize) {
         state.SkipWithError("LoadCompressed failed");
         break;
      }
      shared.Close();
   }
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ContainerSize);
}

void BM_RawLzoDecompress9MiB(benchmark::State& state)
{
   const auto& bytes = Container();
   std::vector<std::uint8_t> out(ContainerSize);
   for (auto _ : state) {
      lzo_uint n = out.size();
      benchmark::DoNotOptimize(::lzo1x_decompress_safe(bytes.data() + 20, bytes.size() - 20, out.data(), &n, nullptr));
      benchmark::ClobberMemory();
   }
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ContainerSize);
}

BENCHMARK(BM_MasterBlockWrite)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_RawWriteFdatasync)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_LoadCompressed9MiB);
BENCHMARK(BM_RawLzoDecompress9MiB);

// Prints the usual table, then each of ours as a ratio to the raw calls.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.run_type != Run::RT_Iteration || run.error_occurred) {
            continue;
         }
         for (const char* counter : {"items_per_second", "bytes_per_second"}) {
            const auto it = run.counters.find(counter);
            if (it != run.counters.end()) {
               m_rate[run.run_name.function_name] = it->second.value;
            }
         }
      }
   }

   void Finalize() override
   {
      ConsoleReporter::Finalize();
      std::printf("\nratios to the raw calls in this run (1.00 = no cost of our own):\n");
      Ratio("synchronised 512-byte block writes", "BM_MasterBlockWrite", "BM_RawWriteFdatasync", 1.0, "blocks/s");
      Ratio("in-place load of a 9 MiB LZO container", "BM_LoadCompressed9MiB", "BM_RawLzoDecompress9MiB", 1e6, "MB/s");
   }

private:
   void Ratio(const char* label, const std::string& ours, const std::string& raw, double scale, const char* unit) const
   {
      const auto a = m_rate.find(ours);
      const auto b = m_rate.find(raw);
      if (a == m_rate.end() || b == m_rate.end() || b->second <= 0) {
         std::printf("  %-40s (not measured)\n", label);
         return;
      }
      std::printf("  %-40s %10.1f %s vs %10.1f %s raw  ratio %.2f\n", label, a->second / scale, unit, b->second / scale,
                  unit, a->second / b->second);
   }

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
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   std::error_code ec;
   fs::remove_all(Scratch(), ec);
   return 0;
}
