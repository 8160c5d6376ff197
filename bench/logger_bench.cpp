// The flight log's costs against the limits they serve, on a 20 MiB page
// file in ./bench-tmp below the working directory:
// - pages a second appended through the ring with their CRC and fdatasync,
//   against the 20 a second the 50 ms update could ask at most (the logger
//   writes one page every 1.5 to 2 s);
// - the longest slice of the start-page search over 40,960 pages, against
//   the 5 ms it may take of an update;
// - the reset of all 40,960 pages, in seconds (it runs off the GUI thread);
// - the table extraction of a 2-hour flight (about 4,000 pages, in memory)
//   with its KML and TAB exports, against one second;
// - the event walk over a full 40,960-page ring with 5,000 events, against
//   one second.

#include "logger/Log2CircularPages.h"
#include "logger/Log2Logger.h"
#include "logger/TarvoLogger2.h"
#include "logger/export/Log2ExportKML.h"
#include "logger/export/Log2ExportTab.h"
#include "logger/logbook/Log2TableExtraction.h"
#include "logger/tests/support/FlightRing.h"
#include "logger/tests/support/LogbookRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using logger2::base::Page;
using tarvo::logger2::Storage;

constexpr std::uint32_t Pages = 40960;
constexpr double MostPagesPerSecond = 20.0; // one an update
constexpr double SliceLimitMs = 5.0;
constexpr double ExtractLimitSeconds = 1.0;
constexpr double EventsLimitSeconds = 1.0;

fs::path Scratch()
{
   static const fs::path dir = [] {
      fs::path d = fs::current_path() / "bench-tmp";
      fs::create_directories(d);
      return d;
   }();
   return dir;
}

// A page file of the second pass: pages 0 .. newest - 1 with 0x0701, the
// rest with 0x0700, written without a sync each (only the search reads it).
fs::path MakeLog(const char* name, std::uint32_t newest)
{
   const fs::path path = Scratch() / name;
   fs::remove(path);
   const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
   if (fd < 0) {
      return {};
   }
   std::vector<std::uint8_t> all(std::size_t{Pages} * 512);
   Page page(512);
   for (std::uint32_t i = 0; i < Pages; ++i) {
      page.Fill(0);
      page.SetMagic(i < newest ? 0x0701 : 0x0700);
      page.SetHead(logger2::base::Head(0, 0, {}, i));
      page.Sign();
      std::copy(page.GetBytes().begin(), page.GetBytes().end(), all.begin() + std::ptrdiff_t{i} * 512);
   }
   const bool ok = ::pwrite(fd, all.data(), all.size(), 0) == static_cast<ssize_t>(all.size()) && ::fsync(fd) == 0;
   ::close(fd);
   return ok ? path : fs::path();
}

void BM_PageAppend(benchmark::State& state)
{
   const fs::path path = MakeLog("append.raw", 0);
   logger2::base::CircularPages ring(std::make_unique<Storage>(path, Storage::Medium::RegularFile));
   if (!ring.IsSystemReady()) {
      state.SkipWithError("cannot make the page file");
      return;
   }
   ring.SetStart(0, 0x0700, 0);
   Page page(512);
   std::uint64_t total = 0;
   for (auto _ : state) {
      page.SetHead(logger2::base::Head(0, 0, {}, total += 250));
      if (!ring.Append(page)) {
         state.SkipWithError("a page write failed");
         break;
      }
   }
   state.SetItemsProcessed(state.iterations());
}

// Each iteration is one whole search; the counter is its longest slice.
void BM_SearchSlices(benchmark::State& state)
{
   const fs::path path = MakeLog("search.raw", 30000);
   logger2::base::CircularPages ring(std::make_unique<Storage>(path, Storage::Medium::RegularFile));
   double longest = 0.0;
   std::uint32_t slices = 0;
   for (auto _ : state) {
      logger2::base::StartPageFinder finder(512, ring.GetPageCount());
      do {
         const auto t0 = std::chrono::steady_clock::now();
         finder.DoSome(ring, logger2::Logger::SearchBudgetMs);
         const std::chrono::duration<double, std::milli> slice = std::chrono::steady_clock::now() - t0;
         longest = std::max(longest, slice.count());
         ++slices;
      } while (finder.GetState() != logger2::base::StartPageFinder::State::Done
               && finder.GetState() != logger2::base::StartPageFinder::State::Failed);
      if (finder.GetLow() != 29999) {
         state.SkipWithError("the search missed the last page");
         break;
      }
   }
   state.counters["longest_slice_ms"] = longest;
   state.counters["slices"] = benchmark::Counter(slices, benchmark::Counter::kAvgIterations);
}

void BM_ResetStorage(benchmark::State& state)
{
   const fs::path path = MakeLog("reset.raw", 1000);
   for (auto _ : state) {
      logger2::Logger logger(512, std::make_unique<Storage>(path, Storage::Medium::RegularFile), nullptr);
      const auto t0 = std::chrono::steady_clock::now();
      logger.ResetStorage({});
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
      state.counters["seconds"] = took.count();
   }
}

void BM_ExtractTableAndExports(benchmark::State& state)
{
   const loggertest::FlightRing ring;
   const logger2::Logbook book(ring.logger.MakeEvents(5000, {}).events, false);
   if (book.GetEntries().size() != 1) {
      state.SkipWithError("the flight makes no single entry");
      return;
   }
   const logger2::LogbookEntry& entry = book.GetEntries()[0];
   std::size_t bytes = 0;
   for (auto _ : state) {
      const logger2::base::TimeSeriesTable table = logger2::ExtractTable(ring.logger, entry, 0, {});
      loggertest::StringFile kml;
      loggertest::StringFile tab;
      if (!logger2::exprt::ExportKML(kml, entry, table).Process()
          || !logger2::exprt::ExportTab(tab, entry, table).Process()) {
         state.SkipWithError("an export failed");
         break;
      }
      bytes = kml.text.size() + tab.text.size();
   }
   state.counters["pages"] = ring.written;
   state.counters["export_bytes"] = static_cast<double>(bytes);
}

// Event pages every 8 pages around a full ring: 5,000 events.
void BM_MakeEvents(benchmark::State& state)
{
   loggertest::RingRig ring(Pages);
   for (std::uint32_t i = 0; i < Pages + 100; ++i) {
      ring.Append(i % 8 == 0 ? 0x100 : 0x10, {}, std::uint64_t{i} * 1800);
   }
   std::size_t events = 0;
   for (auto _ : state) {
      events = ring.logger.MakeEvents(5000, {}).events.size();
   }
   if (events != 5000) {
      state.SkipWithError("the walk did not find 5,000 events");
   }
}

BENCHMARK(BM_PageAppend)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SearchSlices)->Iterations(20)->UseRealTime();
BENCHMARK(BM_ResetStorage)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ExtractTableAndExports)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeEvents)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints the usual table, then each result against its limit.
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
         m_values[run.run_name.function_name + "/seconds_per_iteration"] = run.GetAdjustedRealTime()
                                                                         / benchmark::GetTimeUnitMultiplier(
                                                                              run.time_unit);
         for (const auto& [name, counter] : run.counters) {
            m_values[run.run_name.function_name + "/" + name] = counter.value;
         }
      }
   }

   void Finalize() override
   {
      ConsoleReporter::Finalize();
      std::printf("\nagainst the limits they serve:\n");
      if (const double* rate = Find("BM_PageAppend/items_per_second")) {
         std::printf(
            "  page writes with fdatasync        %8.1f pages/s vs %4.0f/s at most  ratio %.1f (above 1: room)\n", *rate,
            MostPagesPerSecond, *rate / MostPagesPerSecond);
      }
      if (const double* slice = Find("BM_SearchSlices/longest_slice_ms")) {
         std::printf(
            "  longest search slice, 40,960 pages %7.3f ms vs %4.1f ms            ratio %.2f (below 1: within)\n",
            *slice, SliceLimitMs, *slice / SliceLimitMs);
      }
      if (const double* seconds = Find("BM_ResetStorage/seconds")) {
         std::printf("  reset of 40,960 pages              %8.1f s (off the GUI thread)\n", *seconds);
      }
      if (const double* took = Find("BM_ExtractTableAndExports/seconds_per_iteration")) {
         std::printf(
            "  2-hour flight: table, KML and TAB  %8.3f s vs %4.1f s              ratio %.2f (below 1: within)\n",
            *took, ExtractLimitSeconds, *took / ExtractLimitSeconds);
      }
      if (const double* took = Find("BM_MakeEvents/seconds_per_iteration")) {
         std::printf(
            "  5,000 events of 40,960 pages       %8.3f s vs %4.1f s              ratio %.2f (below 1: within)\n",
            *took, EventsLimitSeconds, *took / EventsLimitSeconds);
      }
   }

private:
   const double* Find(const std::string& key) const
   {
      const auto it = m_values.find(key);
      return it == m_values.end() ? nullptr : &it->second;
   }

   std::map<std::string, double> m_values;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
   }
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   std::error_code ec;
   fs::remove_all(Scratch(), ec);
   return 0;
}
