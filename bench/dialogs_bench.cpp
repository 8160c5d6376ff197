// The dialogs against the 50 ms tick of the main window, whose timers keep
// running under a modal dialog (tick_share: below 1 the display keeps its
// tick; the settings dialog aims below 0.5):
// - the settings dialogs declared as tables: building the largest one (its
//   rows read from the option set, units resolved, menu rows made) and
//   closing it untouched;
// - one keystroke of the waypoint name filter over a 50,000-waypoint
//   database (search, name decomposition, the 50 best, the rows refreshed);
// - rebuilding the list of 3,000 user waypoints, which lets the window run
//   every 64 rows: the share of one such step is what the screen feels;
// - extracting one 2-hour flight of the logbook behind the progress window:
//   its longest step between two progress updates (each repaints and serves
//   events; longest_step_tick_share, below 1).
// And opening the logbook on a full 20 MiB log (40,960 pages scanned for
// events, the logbook and its rows built) against reading the same 20 MiB
// from the SD card at about 20 MB/s (sd_read_ratio, below 1).

#include "bench/OffscreenApplication.h"
#include "app/TarvoModel.h"
#include "bench/ThreadCpu.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/navigation/DialogUserWaypointList.h"
#include "dialogs/navigation/DialogWaypoint.h"
#include "dialogs/settings/DialogLogbook.h"
#include "dialogs/settings/SettingsDeclarations.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/time/Clock.h"
#include "logger/logbook/Log2TableExtraction.h"
#include "logger/tests/support/FlightRing.h"
#include "logger/tests/support/LogbookRig.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/UserWaypoints.h"
#include "options/Options.h"
#include "tools/wptgen/WaypointGenerator.h"
#include "ui/menu/TreeMenu.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

constexpr double TickSeconds = 0.050;
// 20 MiB at the SD card's 20 MB/s.
constexpr double SdReadSeconds = 20.0 * 1024 * 1024 / 20e6;

void EnsureApplication()
{
   bench::EnsureOffscreenApplication("dialogs_bench");
}

void SetTickShare(benchmark::State& state, double start)
{
   if (state.iterations() > 0) {
      state.counters["tick_share"] = (bench::ThreadCpuSeconds() - start) / static_cast<double>(state.iterations())
                                   / TickSeconds;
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
   SetTickShare(state, start);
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

// Keystrokes that each change what the filter finds, so every one searches.
void WaypointFilterKeystroke(benchmark::State& state)
{
   EnsureApplication();
   static vazu::waypoint::HashContainer waypoints;
   if (waypoints.GetCount() == 0) {
      wptgen::Options options;
      options.count = 50000;
      wptgen::Generate(waypoints, options);
   }
   dialog::NavigationData data;
   data.waypoints = &waypoints;
   const map::Coordinate2D centre(0.25f, 0.81f);
   dialog::DialogWaypoint list(data, centre, vazu::waypoint::class_type::All, 2500000.0f, false);
   const std::array<QString, 4> keys{QStringLiteral("Z"), QStringLiteral("ZZ"), QStringLiteral("ZZ1"),
                                     QStringLiteral("ZZ")};
   std::size_t key = 0;
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      list.OnFilterChange(keys[key++ % keys.size()]);
      benchmark::DoNotOptimize(list.GetCount());
   }
   state.counters["waypoints"] = static_cast<double>(waypoints.GetCount());
   SetTickShare(state, start);
}
BENCHMARK(WaypointFilterKeystroke)->Unit(benchmark::kMillisecond);

void UserWaypointListRebuild(benchmark::State& state)
{
   EnsureApplication();
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   QTemporaryDir folder;
   can::DirectNOD store;
   tarvo::Model model(111, store, std::filesystem::path(folder.path().toStdString()) / "Tarvo.sqlite");
   for (std::size_t i = 0; i < dialog::DialogUserWaypointList::MaxRecords; ++i) {
      const map::Coordinate3D at(0.2f + 0.00003f * static_cast<float>(i), 0.8f, 300.0f);
      model.GetUserWaypoints().Add(
         vazu::waypoint::User(at, "USER" + std::to_string(i), "", vazu::waypoint::UserType::Imported));
   }
   dialog::DialogUserWaypointList list(model, {});
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      list.Refresh();
   }
   const double rows = static_cast<double>(model.GetUserWaypoints().GetCount());
   state.counters["rows"] = rows;
   SetTickShare(state, start);
   if (state.iterations() > 0) {
      state.counters["step_tick_share"] = state.counters["tick_share"] / std::ceil(rows / 64.0);
   }
}
BENCHMARK(UserWaypointListRebuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
