// The settings dialogs declared as tables: building the largest one (its
// rows read from the option set, units resolved, menu rows made) and
// closing it untouched, printed as the share of one 50 ms tick of the main
// window, whose timers keep running under a modal dialog (target below
// 0.5: opening must not cost the display a tick).
// The logbook: opening it on a full 20 MiB log (40,960 pages scanned for
// events, the logbook and its rows built) against reading the same 20 MiB
// from the SD card at about 20 MB/s (target below 1); extracting one
// 2-hour flight behind the progress window, its longest step between two
// progress updates (each repaints and serves events) as the share of one
// 50 ms tick (target below 1: the window keeps answering).

#include "bench/ThreadCpu.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/settings/DialogLogbook2.h"
#include "dialogs/settings/SettingsDeclarations.h"
#include "foundation/time/Clock.h"
#include "logger/logbook/Log2TableExtraction.h"
#include "logger/tests/support/FlightRing.h"
#include "logger/tests/support/LogbookRig.h"
#include "options/Options.h"

#include <algorithm>
#include <chrono>

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr double TickSeconds = 0.050;
// 20 MiB at the SD card's 20 MB/s.
constexpr double SdReadSeconds = 20.0 * 1024 * 1024 / 20e6;

void EnsureApplication()
{
   if (QApplication::instance() == nullptr) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "dialogs_bench";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
   }
}

const dialog::settings::Declaration& Largest()
{
   const dialog::settings::Declaration* largest = nullptr;
   for (const dialog::settings::Declaration* d : dialog::settings::Declarations()) {
      if (largest == nullptr || d->rows.size() > largest->rows.size())
         largest = d;
   }
   return *largest;
}

void BuildLargestSettingsDialog(benchmark::State& state)
{
   EnsureApplication();
   tarvo::Options options;
   dialog::settings::Host host;
   host.options = &options;
   host.save = [] { return false; };
   const dialog::settings::Declaration& declaration = Largest();
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      auto d = dialog::DialogSettingsTable::Make(declaration, host);
      benchmark::DoNotOptimize(d.get());
   }
   state.counters["rows"] = static_cast<double>(declaration.rows.size());
   if (state.iterations() > 0) {
      state.counters["tick_share"] = (bench::ThreadCpuSeconds() - start) / static_cast<double>(state.iterations())
                                   / TickSeconds;
   }
}
BENCHMARK(BuildLargestSettingsDialog)->Unit(benchmark::kMicrosecond);

// A full ring: every 32 pages an engine run around a flight of 80 s (pages
// of 10 s), 5,120 events of which the logbook reads the newest 5,000.
void OpenLogbookOnFullLog(benchmark::State& state)
{
   EnsureApplication();
   loggertest::RingRig ring(40960);
   for (std::uint32_t i = 0; i < 40960; ++i) {
      constexpr std::uint32_t bits[] = {0x21, 0x12, 0x24, 0x08};
      ring.Append(i % 8 == 0 ? bits[i / 8 % 4] : (i / 8 % 4 == 1 ? 0x30 : 0x20), {}, std::uint64_t{i} * 10000);
   }
   tarvo::Options options;
   common::Clock clock;
   dialog::LogbookHost host;
   host.logger = &ring.logger;
   host.options = &options;
   host.clock = &clock;
   int rows = 0;
   double seconds = 0.0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const logger2::EventList list = ring.logger.MakeEvents(5000, {});
      const dialog::DialogLogbook2 logbook(host, list.events, list.position);
      rows = logbook.GetTree()->topLevelItemCount();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   state.counters["rows"] = rows;
   if (state.iterations() > 0) {
      state.counters["sd_read_ratio"] = seconds / static_cast<double>(state.iterations()) / SdReadSeconds;
   }
   if (rows == 0) {
      state.SkipWithError("the log made no logbook");
   }
}
BENCHMARK(OpenLogbookOnFullLog)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void ExtractFlightBehindProgress(benchmark::State& state)
{
   EnsureApplication();
   const loggertest::FlightRing ring;
   const logger2::Logbook book(ring.logger.MakeEvents(5000, {}).events, false);
   if (book.GetEntries().size() != 1) {
      state.SkipWithError("the flight makes no single entry");
      return;
   }
   double longest = 0.0;
   int steps = 0;
   for (auto _ : state) {
      // As the dialog's extraction: each update repaints and serves events.
      dialog::DialogProgress progress(QStringLiteral("Logger"), QStringLiteral("Extracting selected flight."));
      progress.show();
      auto last = std::chrono::steady_clock::now();
      const logger2::base::TimeSeriesTable table
         = logger2::ExtractTable(ring.logger, book.GetEntries()[0], 0, [&](int percent) {
              progress.SetProgress(percent);
              const auto now = std::chrono::steady_clock::now();
              longest = std::max(longest, std::chrono::duration<double>(now - last).count());
              last = now;
              ++steps;
           });
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count());
      benchmark::DoNotOptimize(table.IsEmpty());
   }
   state.counters["longest_step_tick_share"] = longest / TickSeconds;
   state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ExtractFlightBehindProgress)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
