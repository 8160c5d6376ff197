// The settings dialogs declared as tables: building the largest one (its
// rows read from the option set, units resolved, menu rows made) and
// closing it untouched, printed as the share of one 50 ms tick of the main
// window, whose timers keep running under a modal dialog (target below
// 0.5: opening must not cost the display a tick).

#include "bench/ThreadCpu.h"
#include "dialogs/settings/SettingsDeclarations.h"
#include "options/Options.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr double TickSeconds = 0.050;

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

} // namespace

BENCHMARK_MAIN();
