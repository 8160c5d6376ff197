// The unit dialogs' live ticks against the simulated units on the
// in-process bus: the longest time the GUI thread goes without handling its
// events during one tuning tick (200 ms loops, 500 ms track) and one
// input/output box status tick (350 ms) and raw-value tick (150 ms), as the
// share of one 50 ms tick of the main window (target below 1: the blocking
// requests let events through while they wait).

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/units/AutopilotTune.h"
#include "dialogs/units/UlvoConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr double TickMs = 50.0;

void EnsureApplication()
{
   if (QApplication::instance() == nullptr) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "units_bench";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
   }
}

// The longest gap between two turns of the event loop while f runs.
template <typename F>
double WorstStallMs(F&& f)
{
   QElapsedTimer clock;
   clock.start();
   qint64 last = clock.elapsed();
   qint64 worst = 0;
   QTimer beat;
   QObject::connect(&beat, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      worst = std::max(worst, now - last);
      last = now;
   });
   beat.start(0);
   last = clock.elapsed();
   f();
   worst = std::max(worst, clock.elapsed() - last);
   return static_cast<double>(worst);
}

dialog::units::Host MakeHost(apptest::UnitBusRig& rig)
{
   dialog::units::Host host;
   host.model = &rig.model;
   host.units = [&rig] { return &rig.display.GetUnitList(); };
   return host;
}

void TuningTick(benchmark::State& state)
{
   EnsureApplication();
   apptest::UnitBusRig rig;
   rig.Add(210, 3, 30001);
   const auto loop = static_cast<vazu::autopilot::Loop>(state.range(0));
   dialog::autopilot::Tune tune(MakeHost(rig), loop, 210, {}, {}, nullptr);
   double worst = 0;
   for (auto _ : state) {
      worst = std::max(worst, WorstStallMs([&] { tune.SetReferenceTimeout(); }));
   }
   state.counters["tick_ms"] = tune.GetTickMs();
   state.counters["worst_stall_tick_share"] = worst / TickMs;
}
BENCHMARK(TuningTick)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void IoBoxTicks(benchmark::State& state)
{
   EnsureApplication();
   apptest::UnitBusRig rig;
   rig.Add(240, 23, 23001, 0x14);
   dialog::ulvo::EditConfig config(MakeHost(rig));
   double worstStatus = 0;
   double worstRaw = 0;
   for (auto _ : state) {
      worstStatus = std::max(worstStatus, WorstStallMs([&] { config.OnReportUpdate(); }));
      worstRaw = std::max(worstRaw, WorstStallMs([&] { benchmark::DoNotOptimize(config.GetRaw(rilo::FunctionType{900})); }));
   }
   state.counters["status_worst_stall_tick_share"] = worstStatus / TickMs;
   state.counters["raw_worst_stall_tick_share"] = worstRaw / TickMs;
}
BENCHMARK(IoBoxTicks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
