// The navigation core's 50 ms update with a 32-waypoint route, printed as a
// share of the tick against its 1 % budget, and the core's packing and
// unpacking (the BLOB stored and sent to the other display) per second.

#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/NavigationCore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double TickSeconds = 0.050;
constexpr double UpdateBudget = 0.01; // of the tick

namespace nav = vazu::navigation;

const map::FlatEarth g_flat(0.25f, 0.8f);

// 32 waypoints 5 km apart, zigzagging north-east.
nav::Route MakeRoute()
{
   std::vector<nav::Waypoint> points;
   for (int i = 0; i < 32; ++i) {
      const float x = 5000.0f * static_cast<float>(i / 2 + i % 2);
      const float y = 5000.0f * static_cast<float>((i + 1) / 2);
      points.emplace_back("WP" + std::to_string(i), map::Coordinate3D(g_flat.GetWGSFromFlat(x, y), 500));
   }
   return nav::Route("Bench route", std::move(points));
}

void BM_CoreUpdate(benchmark::State& state)
{
   nav::Navigation navigation;
   navigation.GetCoreGuard().SetRoute(MakeRoute());
   // Half way along the first leg, moving 2.5 m per update (50 m/s).
   float y = 2500;
   for (auto _ : state) {
      navigation.Update(g_flat.GetWGSFromFlat(0, y), 50);
      benchmark::DoNotOptimize(navigation.GetResult().distance);
      y = y < 4000 ? y + 2.5f : 2500;
   }
}

void BM_CorePack(benchmark::State& state)
{
   nav::CoreGuard guard;
   guard.SetRoute(MakeRoute());
   for (auto _ : state) {
      benchmark::DoNotOptimize(guard.GetBytes());
   }
}

void BM_CoreUnpack(benchmark::State& state)
{
   nav::CoreGuard source;
   source.SetRoute(MakeRoute());
   const std::vector<std::uint8_t> bytes = source.GetBytes();
   nav::CoreGuard guard;
   for (auto _ : state) {
      benchmark::DoNotOptimize(guard.SetBytes(bytes));
   }
}

BENCHMARK(BM_CoreUpdate);
BENCHMARK(BM_CorePack);
BENCHMARK(BM_CoreUnpack);

class TickReporter : public benchmark::ConsoleReporter
{
public:
   TickReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0) {
            continue;
         }
         const double seconds = run.GetAdjustedRealTime() * 1e-9;
         if (run.benchmark_name() == "BM_CoreUpdate") {
            const double share = seconds / TickSeconds;
            std::printf("%-16s %.6f of the 50 ms tick (32 waypoints) = %.4f of its 1 %% budget\n",
                        run.benchmark_name().c_str(), share, share / UpdateBudget);
         } else {
            std::printf("%-16s %12.0f cores/s (32 waypoints) = %.1f per 50 ms tick\n", run.benchmark_name().c_str(),
                        1.0 / seconds, TickSeconds / seconds);
         }
      }
   }
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   TickReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
