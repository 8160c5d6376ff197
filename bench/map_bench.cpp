// The moving map: frames a second of the full-screen chart panel (1024 x
// 600, vsync off: an offscreen framebuffer, each frame finished) with the
// map at tile levels 6 to 13, and the CPU time of a frame as the share of
// the 16.7 ms frame of a 60 Hz display (target below 0.5); and one pass of
// the map thread (terrain patch, vector map, raster chart and the shared
// layers) at each level, as the share of the 1,500 ms by which input
// requests are delayed (target below 1: a pass ends before the next one is
// asked for). The map stands over generated terrain, vector tiles and a
// raster chart around the unit simulator's field. Needs an X server (xcb).

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "bench/RunSeconds.h"
#include "bench/ThreadCpu.h"
#include "bench/WindowApplication.h"
#include "can/DirectNOD.h"
#include "gl/ShaderProgram.h"
#include "gl/tests/support/GlContext.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/geo/Sphere.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/PainterGL.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/chart/map/MapLayers.h"
#include "panel/chart/map/ModelMapSources.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/map/ViewUpdate.h"
#include "panel/panels/PanelChart.h"
#include "services/update/ModelData.h"
#include "tools/chartgen/ChartGenerator.h"
#include "tools/terraingen/TerrainGenerator.h"
#include "tools/vecgen/VectorGenerator.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr double FrameSeconds = 1.0 / 60;
constexpr double DebounceSeconds = 1.5;
const QSize Screen(1024, 600);

using bench::ThreadCpuSeconds;

// The map partition around the simulator's field, made once: terrain,
// vector tiles at levels 4 to 13 and one raster chart.
struct MapFolder
{
   MapFolder()
   {
      const terraingen::Options terrain = terraingen::UnitSimOptions();
      terraingen::MakeTerrain(path, terrain);
      longitude = static_cast<float>((terrain.area.west + terrain.area.east) / 2);
      latitude = static_cast<float>((terrain.area.south + terrain.area.north) / 2);
      const double lonDeg = longitude * 180.0 / M_PI;
      const double latDeg = latitude * 180.0 / M_PI;
      for (unsigned level = 4; level <= 13; ++level) {
         const auto [cx, cy] = vecgen::TileOf(level, lonDeg, latDeg);
         for (std::uint32_t row = cy - 2; row < cy + 2; ++row) {
            for (std::uint32_t column = cx - 2; column < cx + 2; ++column) {
               vecgen::WriteTile(path, level, column, row, vecgen::MakeContent(level, column, row, 4000, level + row));
            }
         }
      }
      std::filesystem::create_directories(path / "Raster");
      chartgen::RasterChart chart;
      chart.SetArea(longitude - 0.01f, latitude - 0.01f, longitude + 0.01f, latitude + 0.01f, 2048, 2048);
      chart.levels.push_back({chartgen::MakeTestImage(2048, 2048), 256, 256, 1.0});
      chart.levels.push_back({chartgen::MakeTestImage(1024, 1024), 256, 256, 0.5});
      chartgen::WriteRasterChart(chart, (path / "Raster" / "Chart.ra").string());
   }
   ~MapFolder()
   {
      std::error_code error;
      std::filesystem::remove_all(path, error);
   }
   const std::filesystem::path path = std::filesystem::temp_directory_path()
                                    / ("map-bench-" + std::to_string(::getpid()));
   float longitude = 0;
   float latitude = 0;
};

const MapFolder& Folder()
{
   static const MapFolder folder;
   return folder;
}

bool EnsureMapApplication()
{
   return bench::EnsureWindowApplication("map_bench", Screen);
}

// A camera height whose view has the tile level, as the map decides it.
float HeightOfLevel(std::uint32_t level, const map::Coordinate2D& c)
{
   const map::Sphere sphere;
   const float aspect = static_cast<float>(Screen.width()) / static_cast<float>(Screen.height());
   for (float h = panel::chart::PanelItemMap::MaxHeight; h > panel::chart::PanelItemMap::MinHeight; h *= 0.97f) {
      const QVector3D eye = sphere.GetCartesianCoordinate(c.longitude, c.latitude, h);
      const map::BoundingRect view(
         sphere.GetGeodeticFrustrumPolyline(eye, panel::chart::ViewUpdate::FieldOfView, aspect));
      if (panel::chart::ViewUpdate::GetLevel(view) == level) {
         return h * 0.95f; // inside the level, not at its edge
      }
   }
   return panel::chart::PanelItemMap::MinHeight;
}

// The display with the chart panel, drawn into a GL context of the
// screen's size with a painter of its own; the window is never shown.
struct ChartDisplay
{
   ChartDisplay() : gl(std::make_unique<gltest::GlContext>(Screen.width(), Screen.height()))
   {
      const MapFolder& folder = Folder();
      tarvo::Model::DataFolders folders;
      folders.mapRoot = folder.path;
      folders.raster = folder.path / "Raster";
      model.Initialize(nullptr, folders);
      model.GetOptions().maps.orientation = 2;
      Place();
      panel::MainPanel::Environment env;
      env.model = &model;
      env.displayUnit = &unit;
      env.board = &board;
      window = std::make_unique<panel::MainPanel>(Screen, std::move(env));
      window->SetTicking(false);
      if (!gl->IsValid()) {
         return;
      }
      painter = std::make_unique<panel::PainterGL>(nullptr, QStringLiteral("images"));
      painter->SetScreenHeight(Screen.height());
      auto global = std::make_unique<panel::chart::layers::ChartItemGlobal>(panel::ChartSources(&model),
                                                                            QStringLiteral("images"));
      global->Initialize(painter.get());
      window->SetChartGlobal(std::move(global));
      auto chart = std::make_unique<panel::PanelChart>(Screen, window->MakeHost());
      panelChart = chart.get();
      window->AppendPanel(std::move(chart));
      window->ActivatePanel(panel::Role::Chart);
   }
   ~ChartDisplay()
   {
      window.reset();
      painter.reset();
   }

   // The aircraft over the field, its values fresh.
   void Place()
   {
      const MapFolder& folder = Folder();
      const std::uint32_t now = common::GetTime();
      auto put = [&](can::Id id, float v) {
         store.Store(id, 0, can::StampedRegister(can::Register::FromFloat(v), now));
      };
      put(can::Id::InsLongitude, folder.longitude);
      put(can::Id::InsLatitude, folder.latitude);
      put(can::Id::BaroCorrectedAltitude, 600.0f);
   }

   void Frame()
   {
      Place();
      painter->Begin();
      panelChart->Draw(painter.get());
      panelChart->RenderLocal(painter.get(), panel::PainterGL::Local::BeforeGlobal);
      gl->Gl()->glViewport(0, 0, Screen.width(), Screen.height());
      QMatrix4x4 projection;
      projection.ortho(0, static_cast<float>(Screen.width()), 0, static_cast<float>(Screen.height()), -1, 1);
      painter->RenderGlobal(projection);
      gl->Gl()->glFinish();
   }

   // Frames until the camera has come down to the height and the map
   // thread has built the view.
   bool Settle(float height)
   {
      panel::chart::PanelItemMap& map = *panelChart->GetMap();
      map.SetAltitude(height);
      map.RequestUpdateView(0);
      QElapsedTimer timer;
      timer.start();
      while (timer.elapsed() < 120000) {
         Frame();
         if (std::abs(map.GetCurrentCamera().altitude - height) < height * 1e-3f && !map.IsPassRunning()
             && !map.GetViewUpdate().IsPending()) {
            for (int i = 0; i < 4; ++i) {
               Frame(); // the renderers take the new data over
            }
            return true;
         }
      }
      return false;
   }

   can::DirectNOD store;
   tarvo::Model model{111, store};
   TarvoUnitCAN unit;
   update::ModelData board;
   std::unique_ptr<gltest::GlContext> gl;
   std::unique_ptr<panel::PainterGL> painter;
   std::unique_ptr<panel::MainPanel> window;
   panel::PanelChart* panelChart = nullptr;
};

// The display, or null with the reason given to the benchmark.
std::unique_ptr<ChartDisplay> MakeDisplay(benchmark::State& state)
{
   if (!EnsureMapApplication()) {
      state.SkipWithError("no X server");
      return nullptr;
   }
   auto display = std::make_unique<ChartDisplay>();
   if (display->panelChart == nullptr) {
      state.SkipWithError("no GL context");
      return nullptr;
   }
   return display;
}

// Timed: one frame of the chart panel with its map at the level.
void ChartFrame(benchmark::State& state)
{
   const std::unique_ptr<ChartDisplay> made = MakeDisplay(state);
   if (made == nullptr) {
      return;
   }
   ChartDisplay& display = *made;
   const auto level = static_cast<std::uint32_t>(state.range(0));
   if (!display.Settle(HeightOfLevel(level, {Folder().longitude, Folder().latitude}))) {
      state.SkipWithError("the map did not settle");
      return;
   }
   QElapsedTimer wall;
   wall.start();
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      display.Frame();
   }
   const double cpu = ThreadCpuSeconds() - start;
   const double seconds = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
   if (state.iterations() > 0) {
      state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
      state.counters["frame_share"] = cpu / static_cast<double>(state.iterations()) / FrameSeconds;
   }
}
BENCHMARK(ChartFrame)->DenseRange(6, 13)->Unit(benchmark::kMillisecond);

// The map layers timed step by step.
class TimedLayers final : public panel::chart::AbstractMapLayers
{
public:
   explicit TimedLayers(panel::chart::MapLayers& layers) : m_layers(layers) {}

   std::uint32_t GenerateTerrainIds(qez::TileArea4x4& area) override { return m_layers.GenerateTerrainIds(area); }
   std::uint32_t GenerateVectorIds(qvz::TileArea4x4& area) override { return m_layers.GenerateVectorIds(area); }
   std::pair<bool, int> TestRaster(const map::Coordinate3D& camera, float fieldOfView, float aspect) override
   {
      return m_layers.TestRaster(camera, fieldOfView, aspect);
   }
   bool CheckGlobal() override { return m_layers.CheckGlobal(); }
   void TakeInputs() override { m_layers.TakeInputs(); }
   void UpdateSphere(const qez::TileArea4x4& area) override
   {
      Time(sphere, [&] { m_layers.UpdateSphere(area); });
   }
   void UpdateVector(const qvz::TileArea4x4& area, const map::Coordinate3D& camera, float mpp) override
   {
      Time(vector, [&] { m_layers.UpdateVector(area, camera, mpp); });
   }
   void UpdateRaster(const map::BoundingRect& view, const map::Coordinate3D& camera, int argument) override
   {
      Time(raster, [&] { m_layers.UpdateRaster(view, camera, argument); });
   }
   void UpdateGlobal(const map::Coordinate3D& camera) override
   {
      Time(global, [&] { m_layers.UpdateGlobal(camera); });
   }

   double sphere = 0;
   double vector = 0;
   double raster = 0;
   double global = 0;

private:
   template <typename Step>
   static void Time(double& sum, Step step)
   {
      QElapsedTimer t;
      t.start();
      step();
      sum += static_cast<double>(t.nsecsElapsed()) * 1e-9;
   }

   panel::chart::MapLayers& m_layers;
};

// Timed: one full pass (every layer rebuilt) for the view at the level.
void MapPass(benchmark::State& state)
{
   const std::unique_ptr<ChartDisplay> made = MakeDisplay(state);
   if (made == nullptr) {
      return;
   }
   ChartDisplay& display = *made;
   auto* global = dynamic_cast<panel::chart::layers::ChartItemGlobal*>(display.window->GetChartGlobal());
   panel::chart::MapLayers layers(
      panel::chart::MakeMapStores(panel::ChartSources(&display.model)),
      [sources = panel::ChartSources(&display.model)] { return panel::chart::TakeMapInputs(sources); }, global,
      nullptr);
   TimedLayers timed(layers);
   const map::Coordinate3D aircraft(Folder().longitude, Folder().latitude, 600.0f);
   const auto level = static_cast<std::uint32_t>(state.range(0));
   const float height = HeightOfLevel(level, aircraft);
   panel::chart::ViewUpdate update(aircraft);
   const panel::chart::ViewInput input{map::Coordinate3D(aircraft, height), aircraft,
                                       static_cast<float>(Screen.width()) / static_cast<float>(Screen.height()),
                                       height * panel::chart::PanelItemMap::PixelLengthFactor
                                          / static_cast<float>(Screen.height())};
   for (auto _ : state) {
      update.SetRebuildTerrain();
      update.SetRebuildVector();
      update.Request(0);
      update.Decide(input, timed, [&] {
         update.RunPass(timed);
         // The raster chart is rebuilt on every pass here, changed or not.
         if (!update.GetDecision().raster) {
            timed.UpdateRaster(update.GetDecision().view, update.GetDecision().camera,
                               update.GetDecision().rasterArgument);
         }
      });
   }
   const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
   state.counters["sphere_ms"] = timed.sphere / n * 1e3;
   state.counters["vector_ms"] = timed.vector / n * 1e3;
   state.counters["raster_ms"] = timed.raster / n * 1e3;
   state.counters["global_ms"] = timed.global / n * 1e3;
   state.counters["pass_share"] = (timed.sphere + timed.vector + timed.raster + timed.global) / n / DebounceSeconds;
}
BENCHMARK(MapPass)->DenseRange(6, 13)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints each run's ratio against its limit.
class MapReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0 || run.error_occurred) {
            continue;
         }
         auto counter = [&run](const char* name) {
            const auto it = run.counters.find(name);
            return it != run.counters.end() ? static_cast<double>(it->second) : 0.0;
         };
         if (run.counters.count("fps") != 0) {
            std::printf("%-18s %7.1f frames/s, CPU %.3f of the 16.7 ms frame (target below 0.5)\n",
                        run.benchmark_name().c_str(), counter("fps"), counter("frame_share"));
         } else {
            std::printf("%-18s pass %.3f of the 1,500 ms request delay (target below 1): sphere %.1f ms, vector %.1f "
                        "ms, raster %.1f ms, global %.1f ms\n",
                        run.benchmark_name().c_str(), counter("pass_share"), counter("sphere_ms"), counter("vector_ms"),
                        counter("raster_ms"), counter("global_ms"));
         }
      }
   }
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   MapReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
