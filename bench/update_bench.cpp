// Update bundles: verify and extract of the system bundle in MB/s of content
// for stored, LZO1X, zlib and streamed entries, against the SD card's read
// speed of about 20 MB/s, and the longest single step against one 50 ms tick
// (the progress window redraws between steps); the plain bundle's verify
// against MD5's own speed on one core (about 0.5 GB/s). Bundles are made by
// tools/bundlegen.

#include "services/update/UpdateFileExtract.h"
#include "services/update/ZukExtractor.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Generates 8 MiB of number lines, has bundlegen wrap them in one bundle per format and entry
// suffix, and times the update classes on the result. Content() makes the raw file and Bundle()
// calls it when a bundle is missing, so finished bundles carry over to later runs. The system
// benchmark drives ZukExtractor step by step through Verify and then Extract, with its own clock
// around the calls. The plain benchmark times whole Verify calls of UpdateFileExtract and leaves
// the rates to the library.
constexpr double SdMBs = 20.0;
constexpr double Md5MBs = 500.0;
constexpr double TickMs = 50.0;
constexpr std::size_t ContentBytes = 8u << 20;

const fs::path& Dir()
{
   static const fs::path dir = fs::path(TARVO_BINARY_DIR) / "bench-tmp" / "update";
   return dir;
}

// A map-like content: lines of numbers, which compress about 3 to 1.
const fs::path& Content()
{
   static const fs::path file = [] {
      fs::create_directories(Dir());
      const fs::path f = Dir() / "content.bin";
      std::ofstream out(f, std::ios::binary);
      std::size_t written = 0;
      unsigned x = 12345;
      while (written < ContentBytes) {
         // The seed is fixed and unsigned overflow wraps, so the content is the same in each run
         // and a bundle kept from an earlier one still matches. The second number skips the low
         // eight bits, which repeat quickly in a generator of this kind.
         x = x * 1103515245u + 12345u;
         const std::string line = std::to_string(x % 100000) + "," + std::to_string((x >> 8) % 9000) + "\n";
         out << line;
         written += line.size();
      }
      // The stream closes as the lambda returns, so the content is on file before bundlegen reads
      // it.
      return f;
   }();
   return file;
}

// Returns an empty path if the script fails. An existing bundle is reused unchecked: after a
// change to bundlegen or to Content(), delete the folder, or the old bundle is measured.
fs::path Bundle(const std::string& format, const std::string& entry)
{
   const fs::path out = Dir() / (format + "-" + std::to_string(std::hash<std::string>{}(entry)) + ".bin");
   if (!fs::exists(out)) {
      const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
      // Content() also creates the folder the bundle goes into. For the suffix ":0:1" the last
      // argument is data.bin=, the content's path and then :0:1; the quotes keep it one word for
      // the shell.
      const std::string command = python + " " + TARVO_SOURCE_DIR + "/tools/bundlegen/bundlegen.py " + format + " '"
                                + out.string() + "' --type 150 'data.bin=" + Content().string() + entry + "'";
      if (std::system(command.c_str()) != 0) {
         return {};
      }
   }
   return out;
}

void BM_SystemBundle(benchmark::State& state, const std::string& entry)
{
   const fs::path bundle = Bundle("zod", entry);
   if (bundle.empty()) {
      state.SkipWithError("bundlegen failed (python3, python3-lzo)");
      return;
   }
   const fs::path dest = Dir() / "dest";
   double worstMs = 0;
   double seconds = 0;
   for (auto _ : state) {
      fs::remove_all(dest);
      update::ZukExtractor z(131072, update::ModelData::CPU::A20);
      z.SetFilename(bundle.c_str());
      z.SetPath(dest.c_str());
      // Repeats the call while it returns 0 to 100 and hands back the first code outside that
      // range. Just the calls are timed, so clearing the destination stays out of the rate.
      const auto step = [&](auto call) {
         int rc = 0;
         do {
            const auto t0 = std::chrono::steady_clock::now();
            rc = call();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worstMs = std::max(worstMs, ms);
            seconds += ms / 1000.0;
         } while (rc >= 0 && rc <= 100);
         return rc;
      };
      if (step([&] { return z.Verify(); }) != update::ZukExtractor::Finished
          || step([&] { return z.Extract(); }) != update::ZukExtractor::Finished) {
         state.SkipWithError(update::ZukExtractor::GetErrorDescription(z.GetLastError()));
         return;
      }
   }
   // Verify and Extract together count as one pass over the content: 8,388,608 bytes in 0.2 s give
   // 41.9 MB/s, 2.1 times the card.
   const double mbs = static_cast<double>(ContentBytes) * static_cast<double>(state.iterations()) / seconds / 1e6;
   state.counters["MB_per_s"] = mbs;
   state.counters["of_sd_read"] = mbs / SdMBs;
   state.counters["worst_step_of_tick"] = worstMs / TickMs;
}

void BM_PlainBundleVerify(benchmark::State& state)
{
   const fs::path bundle = Bundle("zuk", "");
   if (bundle.empty()) {
      state.SkipWithError("bundlegen failed");
      return;
   }
   update::UpdateFileExtract extract;
   for (auto _ : state) {
      if (extract.Verify(QString::fromStdString(bundle.string()), 2) != update::Error::Success) {
         state.SkipWithError("verify failed");
         return;
      }
   }
   // Rates: the megabytes read in all runs over their time.
   const double mb = static_cast<double>(fs::file_size(bundle)) * static_cast<double>(state.iterations()) / 1e6;
   // kIsRate divides by the run's time, which is wall time because of UseRealTime, so waiting for
   // the disk counts.
   state.counters["MB_per_s"] = benchmark::Counter(mb, benchmark::Counter::kIsRate);
   state.counters["of_md5_speed"] = benchmark::Counter(mb / Md5MBs, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(BM_SystemBundle, stored, std::string(":0:0"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SystemBundle, lzo, std::string(":0:1"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SystemBundle, zlib, std::string(":0:2"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SystemBundle, streamed, std::string(":7"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainBundleVerify)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
