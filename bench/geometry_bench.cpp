// Triangulation of filled map areas (coastlines, lakes, forests: one outer
// ring with holes) by the map worker. Printed as the share of one 50 ms tick
// that one area of 100, 1,000 and 10,000 points takes, and for comparison
// the classic floating-point ear clipper of the GL painter on the same rings
// (holes bridged first), which is quadratic and meant for screen shapes.

#include "foundation/geometry/Partition.h"
#include "foundation/geometry/Triangulate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double TickSeconds = 0.050;

// A jagged ring around (cx, cy): radii vary from point to point, so about
// half the corners are reflex, as on a coastline.
gui::Polygon Ring(std::mt19937& rng, double cx, double cy, double r, int n, bool reverse)
{
   std::uniform_real_distribution<double> jitter(0.1, 0.9);
   std::uniform_real_distribution<double> radius(0.75 * r, r);
   gui::Polygon ring;
   for (int k = 0; k < n; ++k) {
      const double a = 2 * std::numbers::pi * (k + jitter(rng)) / n;
      const double rr = radius(rng);
      ring.Append({static_cast<std::int32_t>(std::lround(cx + rr * std::cos(a))),
                   static_cast<std::int32_t>(std::lround(cy + rr * std::sin(a)))});
   }
   if (reverse) {
      ring.Reverse();
   }
   return ring;
}

// n points in all: 80 % on the outer ring (about 0.1 degree across, in
// 1e-7 degree), the rest on 1 to 16 lakes.
const std::vector<gui::Polygon>& Area(int n)
{
   static std::map<int, std::vector<gui::Polygon>> cache;
   auto it = cache.find(n);
   if (it != cache.end()) {
      return it->second;
   }
   std::mt19937 rng(static_cast<unsigned>(n));
   const double r = 5e5;
   std::vector<gui::Polygon> rings{Ring(rng, 0, 0, r, n * 8 / 10, false)};
   const int holes = std::max(1, std::min(16, n / 600));
   const int perHole = std::max(3, n * 2 / 10 / holes);
   const int grid = 4;
   const double cell = 0.9 * r / grid;
   for (int h = 0; h < holes; ++h) {
      const double cx = -0.45 * r + (h % grid + 0.5) * cell;
      const double cy = -0.45 * r + (h / grid + 0.5) * cell;
      rings.push_back(Ring(rng, cx, cy, 0.4 * cell, perHole, true));
   }
   return cache.emplace(n, std::move(rings)).first->second;
}

void BM_TriangulateEC(benchmark::State& state)
{
   const auto& rings = Area(static_cast<int>(state.range(0)));
   std::vector<map::Coordinate2D> vertices;
   std::vector<std::uint32_t> indices;
   for (auto _ : state) {
      vertices.clear();
      geometry::TriangulateEC(rings, vertices, indices);
      benchmark::DoNotOptimize(indices.data());
   }
   state.counters["triangles"] = static_cast<double>(indices.size() / 3);
}
BENCHMARK(BM_TriangulateEC)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ClassicEarClipping(benchmark::State& state)
{
   const auto& rings = Area(static_cast<int>(state.range(0)));
   geometry::TPPLPolyList polys;
   int id = 0;
   for (std::size_t r = 0; r < rings.size(); ++r) {
      geometry::TPPLPoly p;
      p.Init(static_cast<long>(rings[r].GetCount()));
      for (std::size_t i = 0; i < rings[r].GetCount(); ++i) {
         p[static_cast<long>(i)] = {static_cast<double>(rings[r][i].x), static_cast<double>(rings[r][i].y), id++};
      }
      p.SetOrientation(r == 0 ? 1 : -1);
      p.SetHole(r != 0);
      polys.push_back(p);
   }
   for (auto _ : state) {
      geometry::TPPLPolyList triangles;
      geometry::TPPLPartition{}.Triangulate_EC(polys, &triangles);
      benchmark::DoNotOptimize(triangles.size());
   }
}
BENCHMARK(BM_ClassicEarClipping)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

class TickReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations > 0) {
            m_seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
         }
      }
   }

   void Finalize() override
   {
      ConsoleReporter::Finalize();
      std::printf("\none map area against the 50 ms tick (target: well below 0.1 of a tick):\n");
      for (int n : {100, 1000, 10000}) {
         const auto ours = m_seconds.find("BM_TriangulateEC/" + std::to_string(n));
         if (ours == m_seconds.end()) {
            continue;
         }
         std::printf("  %6d points  %10.3f ms  %8.4f of a tick", n, ours->second * 1e3, ours->second / TickSeconds);
         const auto classic = m_seconds.find("BM_ClassicEarClipping/" + std::to_string(n));
         if (classic != m_seconds.end()) {
            std::printf("  (classic ear clipping %.1f times slower)", classic->second / ours->second);
         }
         std::printf("\n");
      }
   }

private:
   std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
   TickReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
