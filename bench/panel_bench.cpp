// The main window's costs: the 50 ms tick with the product model running on
// the unit simulator's values (printed as the share of the 50 ms tick its
// CPU time takes; target below 0.01), and the CPU build of one frame of the
// panel that exists (printed as the share of the 16.7 ms frame of a 60 Hz
// display; target below 0.1); the same for the full modern AHRS panel at
// 1024 x 600 and 1280 x 800 with the synthetic terrain off and on (the
// terrain's pass included, with its triangles a frame). Needs an X server
// (xcb), as under scripts/test.

#include "app/ConsoleStatus.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "bench/ThreadCpu.h"
#include "bench/WindowApplication.h"
#include "can/DirectNOD.h"
#include "gl/ShaderProgram.h"
#include "gl/terrain/Map3DImage.h"
#include "gl/tests/support/GlContext.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/PainterGL.h"
#include "panel/PanelBasic.h"
#include "panel/items/attitude/AHRS.h"
#include "panel/panels/PanelModern.h"
#include "panel/panels/modern/ModernBase.h"
#include "services/update/ModelData.h"
#include "tools/terraingen/TerrainGenerator.h"
#include "tools/unitsim/Simulator.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double TickSeconds = 0.050;
constexpr double FrameSeconds = 1.0 / 60;
const QSize Screen(1024, 600);

using bench::ThreadCpuSeconds;

// The map folder with the terrain around the simulator's field, made once:
// the attitude display's terrain stands on the installed elevation data.
struct TerrainFolder
{
   TerrainFolder() { terraingen::MakeTerrain(path, terraingen::UnitSimOptions()); }
   ~TerrainFolder()
   {
      std::error_code error;
      std::filesystem::remove_all(path, error);
   }
   const std::filesystem::path path = std::filesystem::temp_directory_path()
                                    / ("panel-bench-terrain-" + std::to_string(::getpid()));
};

const std::filesystem::path& TerrainRoot()
{
   static const TerrainFolder folder;
   return folder.path;
}

bool EnsureApplication()
{
   return bench::EnsureWindowApplication("panel_bench", Screen);
}

// The display as the program builds it, its values from the simulated units:
// the panel that exists, or the modern AHRS panel (attitude display, tapes,
// scales, status bar) at the screen given.
struct Display
{
   explicit Display(QSize screen = Screen, bool modern = false)
      : modern(modern), simulator([this](const can::Message& m) {
           const auto id = static_cast<std::uint16_t>(m.GetId());
           if (id >= 300 && id < 1800) {
              store.Store(m.GetValueKey(), can::StampedRegister(m.GetRegister(), common::GetTime()));
           }
           return true;
        })
   {
      panel::Commons::SetScreenSize(screen);
      model.Initialize(nullptr);
      if (modern) {
         qxz::Id::s_ssPath = TerrainRoot().string();
         model.GetElevationWorld().Load();
      }
      model.LoadPredefinedParameters(static_cast<rilo::EngineType>(300));
      panel::MainPanel::Environment env;
      env.model = &model;
      env.displayUnit = &unit;
      env.board = &board;
      window = std::make_unique<panel::MainPanel>(screen, std::move(env));
      window->SetTicking(false);
      if (modern) {
         window->AppendPanel(std::make_unique<panel::PanelModernEngineHor>(
            panel::AbstractPanelModern::Variant::WithoutStrip, screen, window->MakeHost()));
         window->ActivatePanel(panel::Role::ModernAhrs);
      } else {
         tarvo::Model* m = &model;
         window->AppendPanel(std::make_unique<panel::PanelBasic>(
            panel::Role::ComboAhrs, screen, [m] { return std::vector<std::string>{tarvo::FormatInstruments(*m)}; }));
         window->ActivatePanel(panel::Role::ComboAhrs);
      }
      // A minute into the flight: the engine runs, the aircraft moves.
      Fly(1200);
   }

   // Steps of 50 ms of the flight, stamped now (the modern panel's model
   // takes the GNSS position once a second).
   void Fly(int steps)
   {
      for (int i = 0; i < steps; ++i, ++flown) {
         simulator.Step(50);
         if (modern && flown % 20 == 0) {
            window->Tick();
         }
      }
   }

   bool modern;
   int flown = 0;
   can::DirectNOD store;
   tarvo::Model model{111, store};
   TarvoUnitCAN unit;
   update::ModelData board;
   unitsim::Simulator simulator;
   std::unique_ptr<panel::MainPanel> window;
};

void Tick(benchmark::State& state)
{
   if (!EnsureApplication()) {
      state.SkipWithError("no X server");
      return;
   }
   Display display;
   double cpu = 0;
   for (auto _ : state) {
      state.PauseTiming();
      display.simulator.Step(50); // the bus side, not the display's
      state.ResumeTiming();
      const double start = ThreadCpuSeconds();
      display.window->Tick();
      cpu += ThreadCpuSeconds() - start;
   }
   if (state.iterations() > 0) {
      state.counters["tick_share"] = cpu / static_cast<double>(state.iterations()) / TickSeconds;
   }
}
BENCHMARK(Tick)->Unit(benchmark::kMicrosecond);

// A GL context of the screen's size current, with a painter of its own
// (whose GL objects go while the context is still current). The window is
// never shown: its panel's items are made with this painter, as the
// window's own would make them.
struct FrameRig
{
   explicit FrameRig(QSize screen) : gl(std::make_unique<gltest::GlContext>(screen.width(), screen.height()))
   {
      shown = gl->IsValid();
      if (shown) {
         painter = std::make_unique<panel::PainterGL>(nullptr, QStringLiteral("images"));
         painter->SetScreenHeight(screen.height());
      }
   }
   ~FrameRig() { painter.reset(); }
   FrameRig(const FrameRig&) = delete;
   FrameRig& operator=(const FrameRig&) = delete;

   // The CPU time of the timed loop since start as a share of a frame.
   static void Report(benchmark::State& state, double start)
   {
      if (state.iterations() > 0) {
         state.counters["frame_share"] = (ThreadCpuSeconds() - start) / static_cast<double>(state.iterations())
                                       / FrameSeconds;
      }
   }

   std::unique_ptr<gltest::GlContext> gl;
   bool shown = false;
   std::unique_ptr<panel::PainterGL> painter;
};

// Timed: Begin, the panel's Draw and the hand-over of the layers.
void Frame(benchmark::State& state)
{
   if (!EnsureApplication()) {
      state.SkipWithError("no X server");
      return;
   }
   Display display;
   FrameRig rig(Screen);
   if (!rig.shown) {
      state.SkipWithError("no GL context");
      return;
   }
   panel::PainterGL& painter = *rig.painter;
   panel::AbstractPanel* active = display.window->GetActivePanel();
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      painter.Begin();
      active->Draw(&painter);
      painter.Done();
      painter.Clear();
   }
   FrameRig::Report(state, start);
}
BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);

// The attitude display of the modern panel.
panel::item::AHRS* GetAttitude(const Display& display)
{
   auto* group = dynamic_cast<panel::modern::ModernBase*>(
      display.window->GetActivePanel()->FindItem(QStringLiteral("Modern-base")));
   return group != nullptr ? dynamic_cast<panel::item::AHRS*>(group->GetCentre()) : nullptr;
}

// Timed: Begin, the panel's Draw, its local passes (the attitude display's
// bands, terrain and ladder) and the hand-over of the layers. Arguments:
// screen width (1024 or 1280) and terrain (0 off, 1 on).
void ModernAhrsFrame(benchmark::State& state)
{
   if (!EnsureApplication()) {
      state.SkipWithError("no X server");
      return;
   }
   const QSize screen = state.range(0) == 1280 ? QSize(1280, 800) : QSize(1024, 600);
   Display display(screen, true);
   FrameRig rig(screen);
   if (!rig.shown) {
      state.SkipWithError("no GL context");
      return;
   }
   panel::PainterGL& painter = *rig.painter;
   panel::AbstractPanel* active = display.window->GetActivePanel();
   panel::item::AHRS* attitude = GetAttitude(display);
   if (attitude == nullptr) {
      state.SkipWithError("no attitude display");
      return;
   }
   const auto frame = [&] {
      painter.Begin();
      active->Draw(&painter);
      active->RenderLocal(&painter, panel::PainterGL::Local::BeforeGlobal);
      painter.Done();
      painter.Clear();
   };
   // The first frames prepare the items (atlas images, layers, shaders):
   // not what a frame costs once the panel is shown.
   for (int i = 0; i < 4; ++i) {
      frame();
   }
   if (state.range(1) != 0) {
      if (attitude->GetTerrainWorker() == nullptr) {
         state.SkipWithError("no terrain");
         return;
      }
      // Rebuilt at idle priority the mesh would never come while the cores
      // are busy; what is timed here is the frame, not the rebuild.
      attitude->GetTerrainWorker()->SetRebuildPriority(QThread::NormalPriority);
      attitude->SetTerrain(true);
      frame(); // starts the worker
      // A second of flight a frame until the terrain is drawn, the grid of
      // heights and the mesh built from it waited for: a busy machine takes
      // more of them. Only a hang ends the wait. The flight goes on
      // meanwhile: the grid follows the position, and a position older than
      // its freshness shows no terrain.
      const QDeadlineTimer hang(120000);
      int frames = 0;
      while (attitude->GetTerrainTriangles() == 0 && !hang.hasExpired()) {
         display.Fly(20);
         display.model.Update1s(); // the grid follows the position
         display.model.GetElevationWorld().local.Wait();
         if (map::Map3DImage* worker = attitude->GetTerrainWorker()) {
            worker->wait(hang);
         }
         frame();
         ++frames;
         QCoreApplication::processEvents();
      }
      if (attitude->GetTerrainTriangles() == 0) {
         const map::Map3DImage* worker = attitude->GetTerrainWorker();
         const std::string why = "no terrain drawn: position "
                               + std::string(display.model.GetCoordinate().second ? "valid" : "invalid") + ", mesh "
                               + (worker->HasMesh() ? "made" : "not made") + ", " + std::to_string(frames) + " frames, "
                               + std::to_string(hang.remainingTime()) + " ms left";
         state.SkipWithError(why.c_str());
         return;
      }
   }
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      frame();
   }
   FrameRig::Report(state, start);
   state.counters["triangles"] = attitude->GetTerrainTriangles();
   panel::Commons::SetScreenSize(Screen);
}
BENCHMARK(ModernAhrsFrame)
   ->Args({1024, 0})
   ->Args({1024, 1})
   ->Args({1280, 0})
   ->Args({1280, 1})
   ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
