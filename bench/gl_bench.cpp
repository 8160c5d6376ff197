// The CPU side of the GL drawing: wide polylines turned into strips (in the
// plane for panels, on the sphere for the map) and text wrapped into lines.
// Printed as points or glyphs a second and as the share of the 16.7 ms frame
// of a 60 Hz panel that 1,000 of them take.

#include "gl/FontRenderer.h"
#include "gl/TriangulatePolyline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double FrameSeconds = 1.0 / 60;

std::vector<opengl::Point2D> Zigzag(int n)
{
   std::mt19937 rng(7);
   std::uniform_real_distribution<float> step(-30, 30);
   std::vector<opengl::Point2D> p;
   float x = 0;
   float y = 0;
   for (int i = 0; i < n; ++i) {
      x += 10 + std::fabs(step(rng));
      y += step(rng);
      p.push_back({x, y});
   }
   return p;
}

void PlanePolyline(benchmark::State& state)
{
   const auto points = Zigzag(static_cast<int>(state.range(0)));
   opengl::TriangulatePolyline2D t;
   for (auto _ : state) {
      benchmark::DoNotOptimize(t.Triangulate(points, 4, true));
   }
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
   state.counters["frame_share_1000pts"] = benchmark::Counter(
      1000.0 / static_cast<double>(state.range(0)) / FrameSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(PlanePolyline)->Arg(100)->Arg(1000);

void SpherePolyline(benchmark::State& state)
{
   std::vector<map::Coordinate2D> points;
   for (const auto& p : Zigzag(static_cast<int>(state.range(0)))) {
      points.push_back({p.x * 1e-5f, 0.8f + p.y * 1e-5f});
   }
   opengl::TriangulateSpherePolyline t;
   for (auto _ : state) {
      benchmark::DoNotOptimize(t.Triangulate(points, 1e-6f, true));
   }
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
   state.counters["frame_share_1000pts"] = benchmark::Counter(
      1000.0 / static_cast<double>(state.range(0)) / FrameSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(SpherePolyline)->Arg(1000);

void LayoutGlyphs(benchmark::State& state)
{
   opengl::FontRenderer font;
   opengl::FontTexture texture;
   for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
      opengl::FontGlyph g;
      g.advance = 140 + static_cast<int>(c % 7) * 10;
      texture.glyphs[opengl::MakeGlyphKey(c)] = g;
   }
   font.SetFont(std::move(texture));
   font.SetPixelSize(16);
   const QString text = QStringLiteral("Traffic 2 NM, 500 ft below, descending; runway 27 left in use. ").repeated(16);
   for (auto _ : state) {
      benchmark::DoNotOptimize(font.Layout(text, 300));
   }
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
   state.counters["frame_share_1000glyphs"] =
      benchmark::Counter(1000.0 / static_cast<double>(text.size()) / FrameSeconds,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(LayoutGlyphs);

} // namespace

BENCHMARK_MAIN();
