// The settings backup and restore through tar and gzip against the USB
// stick's own write rate, measured by a plain copy of the same bytes into
// the same folder, run in the same process so the ratio holds on any
// machine. The database is 6 MiB of settings-like rows (option blocks,
// parameter settings, waypoints: repeated structure with varying values).
// The stick is ./bench-tmp below the working directory.

#include "dialogs/service/SettingsBackup.h"
#include "foundation/parallel/Wait.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace backup = dialog::service::backup;

// 6 MiB is a whole multiple of the 256-byte row, so the fill loop writes exactly 24576 rows and
// the file has the size that Measure reports as bytes processed.
constexpr std::size_t DatabaseBytes = 6u << 20;

struct Folders
{
   Folders()
   {
      // Clears what an interrupted run left behind. The path members already have their values,
      // since they are initialised before this body runs.
      fs::remove_all(root);
      fs::create_directories(staging / backup::Folder);
      fs::create_directories(stick);
      // A fixed seed gives the same bytes in every run, so the compressor's work stays comparable.
      std::mt19937 random(7);
      std::ofstream out(staging / backup::Folder / backup::Database, std::ios::binary);
      std::string row(256, '\0');
      for (std::size_t written = 0; written < DatabaseBytes; written += row.size()) {
         // In each group of 16 bytes the first six hold their own index in the row, the same in
         // every row, and the other ten a random value from 0 to 63. Bytes 16 to 21, for example,
         // are 16 to 21.
         for (std::size_t i = 0; i < row.size(); ++i) {
            // Field tags and small numbers, as flatbuffers of settings are.
            row[i] = static_cast<char>(i % 16 < 6 ? i : random() % 64);
         }
         out.write(row.data(), static_cast<std::streamsize>(row.size()));
      }
   }
   ~Folders()
   {
      // The error_code overload keeps a failed removal from throwing out of the destructor.
      std::error_code ec;
      fs::remove_all(root, ec);
   }
   // Must stay declared before staging and stick, whose initialisers read it.
   fs::path root = fs::current_path() / "bench-tmp" / "service";
   fs::path staging = root / "tmp";
   fs::path stick = root / "sda1";
};

// Builds the folders on the first call. The benchmarks call it before Measure, so writing the
// database is not timed.
Folders& Get()
{
   static Folders folders;
   return folders;
}

std::map<std::string, double> g_seconds; // per run, by benchmark

// Times each call of run with its own clock and stores the mean under name for Ratio. When run
// returns false, it leaves before storing anything.
template <typename F>
void Measure(benchmark::State& state, const char* name, F&& run)
{
   double total = 0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      if (!run()) {
         state.SkipWithError("failed");
         return;
      }
      total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DatabaseBytes));
   g_seconds[name] = total / static_cast<double>(state.iterations());
}

void BM_PlainCopyToStick(benchmark::State& state)
{
   Folders& f = Get();
   Measure(state, "copy", [&f] {
      std::error_code ec;
      // Without overwrite_existing the copy would fail from the second iteration on, when copy.bin
      // is already there.
      return fs::copy_file(f.staging / backup::Folder / backup::Database, f.stick / "copy.bin",
                           fs::copy_options::overwrite_existing, ec);
   });
}

void BM_BackupArchive(benchmark::State& state)
{
   Folders& f = Get();
   Measure(state, "backup", [&f] {
      std::error_code ec;
      fs::remove(f.stick / "Bench.1-001.tgz", ec);
      return backup::Write(f.staging, f.stick / "Bench.1-001.tgz", common::Wait::None());
   });
}

void BM_RestoreArchive(benchmark::State& state)
{
   Folders& f = Get();
   // When a filter selects only the restore, no backup has run before, so the archive is made
   // here, outside the timing.
   if (!fs::exists(f.stick / "Bench.1-001.tgz")) {
      backup::Write(f.staging, f.stick / "Bench.1-001.tgz", common::Wait::None());
   }
   Measure(state, "restore", [&f] {
      std::error_code ec;
      // Empties the target so that each iteration unpacks into a new folder. This removal counts
      // in the measured time.
      fs::remove_all(f.root / "into", ec);
      fs::create_directories(f.root / "into");
      return backup::Extract(f.stick / "Bench.1-001.tgz", f.root / "into", common::Wait::None()).has_value();
   });
}

BENCHMARK(BM_PlainCopyToStick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackupArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestoreArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// Divides the mean of ours by that of the copy: 300 ms against 100 ms prints 3.00, three times as
// slow. A run that was filtered out or failed has no entry and prints as not measured.
void Ratio(const char* label, const char* ours)
{
   const auto a = g_seconds.find(ours);
   const auto b = g_seconds.find("copy");
   if (a == g_seconds.end() || b == g_seconds.end() || b->second <= 0) {
      std::printf("  %-36s (not measured)\n", label);
      return;
   }
   std::printf("  %-36s %8.1f ms vs %8.1f ms plain copy  ratio %.2f\n", label, a->second * 1e3, b->second * 1e3,
               a->second / b->second);
}

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
   }
   benchmark::RunSpecifiedBenchmarks();
   std::printf("\nthe settings archive against a plain copy of the database to the stick (1.00 = as fast):\n");
   Ratio("backup (tar | gzip, listed back)", "backup");
   Ratio("restore (listed, unpacked)", "restore");
   benchmark::Shutdown();
   return 0;
}
