// The CPU side of the GL drawing: wide polylines turned into strips (in the
// plane for panels, on the sphere for the map), text wrapped into lines, and
// a whole panel frame of mixed primitives built through the painter.
// Printed as points or glyphs a second and as the share of the 16.7 ms frame
// of a 60 Hz panel that 1,000 of them take (target for a frame: below 0.1).
// The synthetic-vision terrain: a rebuild for N = 512 as a share of the
// 1,500 ms map pass, a frame's level-of-detail update and triangle
// collection as a share of 16.7 ms, and the upload of its 512 x 512 RGB565
// texture (ms and share of a frame).

#include "bench/ThreadCpu.h"
#include "gl/FontRenderer.h"
#include "gl/TriangulatePolyline.h"
#include "gl/terrain/Map3DImage.h"
#include "gl/terrain/SyntheticHeights.h"
#include "gl/tests/support/OffscreenContext.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"

#include <QDeadlineTimer>
#include <QOpenGLFunctions>

#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double FrameSeconds = 1.0 / 60;

using bench::ThreadCpuSeconds;

// The CPU time of the timed loop, per 1,000 items, as a share of a frame.
class FrameShare
{
public:
   FrameShare() : m_start(ThreadCpuSeconds()) {}
   void Report(benchmark::State& state, const char* name, double itemsPerIteration) const
   {
      const double seconds = ThreadCpuSeconds() - m_start;
      const double iterations = static_cast<double>(state.iterations());
      if (iterations > 0 && itemsPerIteration > 0) {
         state.counters[name] = seconds / iterations * (1000.0 / itemsPerIteration) / FrameSeconds;
      }
   }

private:
   double m_start;
};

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
   const FrameShare share;
   for (auto _ : state) {
      benchmark::DoNotOptimize(t.Triangulate(points, 4, true));
   }
   share.Report(state, "frame_share_1000pts", static_cast<double>(state.range(0)));
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(PlanePolyline)->Arg(100)->Arg(1000);

void SpherePolyline(benchmark::State& state)
{
   std::vector<map::Coordinate2D> points;
   for (const auto& p : Zigzag(static_cast<int>(state.range(0)))) {
      points.push_back({p.x * 1e-5f, 0.8f + p.y * 1e-5f});
   }
   opengl::TriangulateSpherePolyline t;
   const FrameShare share;
   for (auto _ : state) {
      benchmark::DoNotOptimize(t.Triangulate(points, 1e-6f, true));
   }
   share.Report(state, "frame_share_1000pts", static_cast<double>(state.range(0)));
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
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
   const FrameShare share;
   for (auto _ : state) {
      benchmark::DoNotOptimize(font.Layout(text, 300));
   }
   share.Report(state, "frame_share_1000glyphs", static_cast<double>(text.size()));
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(LayoutGlyphs);

// One panel frame of 1,000 primitives in the mix of an instrument panel:
// backgrounds and scales as atlas images, filled bars and polygons, needles
// and ticks as lines, arcs and rings, values as text, stale-value crosses.
// Timed: Begin, the adds, and the hand-over of both layers (Done, Clear);
// the GL upload and draw are not.
void PainterFrame(benchmark::State& state)
{
   if (std::getenv("DISPLAY") == nullptr) {
      state.SkipWithError("no X server (scripts/test starts one)");
      return;
   }
   // The painter's layers own GL buffers.
   static gltest::OffscreenContext context("gl_bench");
   if (!context.IsValid()) {
      state.SkipWithError("no GL context");
      return;
   }
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   painter.SetScreenHeight(600);
   QImage tile(32, 32, QImage::Format_RGBA8888);
   tile.fill(Qt::gray);
   const int image = painter.GetAtlas().AddImage(tile, "tile");
   const int pen = painter.GetRedDotId();
   const QPolygonF triangle(QVector<QPointF>{{0, 0}, {12, 0}, {6, 10}});
   const std::vector<unsigned int> triangleIndices = panel::PainterGL::Triangulate(triangle);
   const std::vector<QPointF> polygon(triangle.begin(), triangle.end());
   constexpr int Primitives = 1000;
   const FrameShare share;
   for (auto _ : state) {
      painter.Begin();
      panel::Commons::UseFont(&painter, panel::FontSize::Normal, panel::Color::White, 1.2f, panel::Color::Black, 0.2f);
      for (int i = 0; i < Primitives; ++i) {
         const auto x = static_cast<float>((i * 37) % 760);
         const auto y = static_cast<float>((i * 53) % 560);
         painter.PushMatrix();
         painter.GetMatrix().translate(x, y, 0);
         switch (i % 10) {
         case 0:
         case 1: painter.AddImage(QRectF(0, 0, 40, 40), image); break;
         case 2: painter.AddArea(QRectF(0, 0, 30, 8), 0xff00ff00u); break;
         case 3: painter.AddArea(polygon, triangleIndices, 0xff0000ffu); break;
         case 4:
         case 5: painter.AddLine(0, 0, 25, 12, pen, 3, 0); break;
         case 6: painter.AddArc(QPointF(20, 20), 20, 20, 135, 270, pen, 3, false, 0); break;
         case 7: painter.AddEllipse(QPointF(10, 10), 10, 10, pen, 2, 0); break;
         case 8: painter.AddText("1234", QPointF(0, 0), 0.5f, 0.5f); break;
         default: painter.AddCross(QRectF(0, 0, 20, 10)); break;
         }
         painter.PopMatrix();
      }
      for (const int layer : {painter.GetLayerPair().first, painter.GetLayerPair().second}) {
         painter.SetLayer(layer);
         painter.Done();
         painter.Clear();
      }
   }
   share.Report(state, "frame_share", Primitives);
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Primitives);
}
BENCHMARK(PainterFrame);

constexpr double MapPassSeconds = 1.5;
const map::Coordinate3D g_terrainAt(14.5f * 3.1415927f / 180, 46.0f * 3.1415927f / 180, 1500);

// A worker with its first mesh built.
std::unique_ptr<map::Map3DImage> BuiltTerrain()
{
   auto worker = std::make_unique<map::Map3DImage>(512, map::MakeSyntheticHeights());
   QPointF viewer;
   worker->AcuireTerrain(g_terrainAt, viewer);
   worker->GetMutex().unlock();
   worker->wait(QDeadlineTimer(QDeadlineTimer::Forever));
   return worker;
}

// The whole rebuild on the worker thread (wall time: it runs at idle
// priority beside the display).
void TerrainBuild(benchmark::State& state)
{
   gltest::OffscreenContext gl("gl_bench"); // the application the thread needs
   double seconds = 0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const auto worker = BuiltTerrain();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(worker->HasMesh());
   }
   if (state.iterations() > 0) {
      state.counters["build_share"] = seconds / static_cast<double>(state.iterations()) / MapPassSeconds;
   }
}
BENCHMARK(TerrainBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// A frame's work on the mesh: the detail update (every 32nd frame in the
// display; every frame here, the worst case) and the triangles collected,
// the viewer flying east at 60 m/s.
void TerrainFrame(benchmark::State& state)
{
   gltest::OffscreenContext gl("gl_bench");
   const auto worker = BuiltTerrain();
   QPointF viewer;
   map::QuadTree* tree = worker->AcuireTerrain(g_terrainAt, viewer);
   float x = static_cast<float>(viewer.x());
   int triangles = 0;
   const map::MeshSink sink = [](const map::MeshBatch& b) { benchmark::DoNotOptimize(b.indices.data()); };
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      x += 1.0f;
      tree->GetRoot().Update(tree->GetRootData(), QVector3D(x, 1500, static_cast<float>(viewer.y())), 90);
      triangles = tree->GetRoot().CollectTriangles(tree->GetRootData(), *tree, sink);
   }
   worker->GetMutex().unlock();
   if (state.iterations() > 0) {
      state.counters["frame_share"] = (ThreadCpuSeconds() - start) / static_cast<double>(state.iterations())
                                    / FrameSeconds;
      state.counters["triangles"] = triangles;
   }
}
BENCHMARK(TerrainFrame)->Unit(benchmark::kMicrosecond);

// The texture upload after a rebuild, finished by the driver.
void TerrainTextureUpload(benchmark::State& state)
{
   gltest::OffscreenContext gl("gl_bench");
   if (!gl.IsValid()) {
      state.SkipWithError("no GL context (no X server?)");
      return;
   }
   const auto worker = BuiltTerrain();
   const QImage texture = worker->GetTexture();
   QOpenGLFunctions* f = gl.Gl();
   GLuint name = 0;
   f->glGenTextures(1, &name);
   f->glBindTexture(GL_TEXTURE_2D, name);
   f->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
   double seconds = 0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, texture.width(), texture.height(), 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                      texture.constBits());
      f->glFinish();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   f->glDeleteTextures(1, &name);
   if (state.iterations() > 0) {
      const double each = seconds / static_cast<double>(state.iterations());
      state.counters["upload_ms"] = each * 1000.0;
      state.counters["upload_share"] = each / FrameSeconds;
   }
}
BENCHMARK(TerrainTextureUpload)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
