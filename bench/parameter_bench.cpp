// Parameter reads per second: served from the 30 ms cache, refreshed from the
// live value store, and refreshed for a value never received (a store miss).
// Printed against the budget of one 60 Hz frame: how many reads of every CAN
// parameter (107 of them) fit into 16.7 ms.

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionUnits.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double FrameSeconds = 1.0 / 60.0;

struct Fixture
{
   common::FakeMonotonicClock clock{100000};
   can::DirectNOD store;
   option::Units units;
   parameter::ParamStorage storage;
   std::unique_ptr<parameter::ParameterContainer> container;

   Fixture()
   {
      container = std::make_unique<parameter::ParameterContainer>();
      parameter::ParameterLoaderBase::CreateNODs(*container, storage, units, store);
      store.Store(can::Id(532), 0, can::StampedRegister(can::Register::FromFloat(3.5f), clock.Now()));
   }
};

// One store and container for every run, so that the loader runs once.
Fixture& Shared()
{
   static Fixture fixture;
   return fixture;
}

void Report(benchmark::State& state, const char* what)
{
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
   state.SetLabel(what);
}

void BM_ReadCached(benchmark::State& state)
{
   Fixture& f = Shared();
   const parameter::Parameter* oil = f.container->Find(can::Id(532));
   oil->GetValueSystem();
   for (auto _ : state)
      benchmark::DoNotOptimize(oil->GetValueSystem());
   Report(state, "cached");
}

void BM_ReadRefreshed(benchmark::State& state)
{
   Fixture& f = Shared();
   const parameter::Parameter* oil = f.container->Find(can::Id(532));
   for (auto _ : state) {
      f.clock.Advance(31); // every read finds the cache expired
      benchmark::DoNotOptimize(oil->GetValueSystem());
   }
   Report(state, "refreshed from the store");
}

void BM_ReadMissing(benchmark::State& state)
{
   Fixture& f = Shared();
   const parameter::Parameter* egt = f.container->Find(can::Id(1501)); // never received
   for (auto _ : state) {
      f.clock.Advance(31);
      benchmark::DoNotOptimize(egt->GetValueSystem(3));
   }
   Report(state, "refreshed, never received");
}

BENCHMARK(BM_ReadCached);
BENCHMARK(BM_ReadRefreshed);
BENCHMARK(BM_ReadMissing);

// Prints each result as a share of one frame spent reading every parameter.
class FrameReporter : public benchmark::ConsoleReporter
{
public:
   FrameReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0)
            continue;
         const double secondsPerRead = run.GetAdjustedRealTime() * 1e-9;
         const double readsPerSecond = 1.0 / secondsPerRead;
         const double allParametersShare = 107.0 * secondsPerRead / FrameSeconds;
         std::printf("%-20s %12.0f reads/s; all 107 CAN parameters once = %.5f of a 16.7 ms frame\n",
                     run.benchmark_name().c_str(), readsPerSecond, allParametersShare);
      }
   }
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   FrameReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
