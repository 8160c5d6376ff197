// The screen layout editors: a gauge configuration of an eight-reference bar
// column, from opening the dialog to the classic panel's rebuilt gauge after
// ChangeGauge, as the share of one 50 ms tick of the main window (target
// below 1); and the layout pushed to the other display on the in-process
// bus, from the push to the block stored there, as a ratio to the time its
// frames take on the aircraft's bus (500 kbit/s carries 3,100 to 3,800
// extended frames a second; above 1 the display itself is slower than the
// bus).

#include "bench/OffscreenApplication.h"
#include "app/io/TarvoIO.h"
#include "app/tests/support/TwoDisplays.h"
#include "options/OptionKey.h"
#include "options/OptionTarvoLayout.h"
#include "dialogs/service/DialogConfig.h"
#include "panel/Commons.h"
#include "panel/panels/PanelClassic.h"
#include "state/parameter/ParameterContainer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

constexpr double TickMs = 50.0;
constexpr double BusFramesFast = 3800.0;
constexpr double BusFramesSlow = 3100.0;

void EnsureApplication()
{
   bench::EnsureOffscreenApplication("layout_bench");
}

void GaugeConfiguration(benchmark::State& state)
{
   EnsureApplication();
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   can::DirectNOD nod;
   tarvo::Model model(111, nod);
   model.Initialize(nullptr);
   parameter::ParameterContainer& parameters = model.GetParameters();
   panel::gauge::PitList column;
   for (const can::Id id : {can::Id::EGT, can::Id::CHT}) {
      parameter::Parameter* p = parameters.Find(id);
      p->SetCount(4);
      for (int i = 0; i < 4; ++i) {
         column.emplace_back(p, i, std::string());
      }
   }
   dialog::parameters::Host host;
   host.model = &model;
   panel::Commons::SetScreenSize(QSize(800, 600));
   panel::PanelHost panelHost;
   panelHost.model = &model;
   panel::PanelClassic classic(QSize(800, 600), panelHost);
   double worst = 0;
   double total = 0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      dialog::gauge::DialogConfig config(panel::gauge::utils::Type::GenH, {column}, host);
      config.show();
      QApplication::processEvents();
      config.reject();
      classic.ChangeGauge(2, config.GetKind(), config.GetLists());
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, ms);
      total += ms;
      state.SetIterationTime(ms / 1000.0);
   }
   testing::internal::GetCapturedStderr();
   testing::internal::GetCapturedStdout();
   // The first run loads the icons and lays the dialog out once.
   const double mean = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
   state.counters["mean_tick_share"] = mean / TickMs;
   state.counters["worst_tick_share"] = worst / TickMs;
   std::printf("gauge configuration, 8 bars to the rebuilt gauge: mean %.2f ms = %.2f, worst %.2f ms = %.2f of a 50 ms "
               "tick (target < 1)\n",
               mean, mean / TickMs, worst, worst / TickMs);
}
BENCHMARK(GaugeConfiguration)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The tests' two displays on one bus, outside a test: A (node 200, the
// first) and B (node 201, the second).
struct Displays
{
   Displays()
   {
      dir = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / ("layout-bench-" + std::to_string(::getpid()));
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      a = std::make_unique<apptest::Display>(200, 4242, false, dir / "A.sqlite");
      b = std::make_unique<apptest::Display>(201, 4243, true, dir / "B.sqlite");
      portA = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { a->handler.Process(m); });
      portB = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { b->handler.Process(m); });
      a->unit.SetPort(portA.get());
      b->unit.SetPort(portB.get());
      for (apptest::Display* d : {a.get(), b.get()}) {
         d->handler.StartUpdateLoop();
      }
      portA->StartLoopProcess();
      portB->StartLoopProcess();
   }
   ~Displays()
   {
      portA->StopLoopProcess();
      portB->StopLoopProcess();
      for (apptest::Display* d : {a.get(), b.get()}) {
         d->handler.StopUpdateLoop();
         d->unit.SetPort(nullptr);
      }
      std::filesystem::remove_all(dir);
   }

   // Runs the second display's 50 ms update until its database holds the
   // row, at most 30 s.
   bool Holds(std::uint32_t id, const std::vector<std::uint8_t>& row)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (b->database->ImplGetBLOB(id) != row && std::chrono::steady_clock::now() < deadline) {
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
         b->model.Update50ms();
      }
      return b->database->ImplGetBLOB(id) == row;
   }

   std::filesystem::path dir;
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   std::unique_ptr<apptest::Display> a;
   std::unique_ptr<apptest::Display> b;
   std::unique_ptr<can::LocalBusPort> portA;
   std::unique_ptr<can::LocalBusPort> portB;
};

void LayoutPush(benchmark::State& state)
{
   EnsureApplication();
   Displays d; // quiet itself while it starts
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   d.a->Hear(201, 10, 4243);
   d.b->Hear(200, 10, 4242);
   option::TarvoLayout& layout = d.a->model.GetOptions().tarvoLayout;
   const std::uint32_t id = vazu::database::id::Option(option::key::TarvoLayout);
   std::uint64_t frames = 0;
   double seconds = 0;
   bool arrived = true;
   char round = 'a';
   for (auto _ : state) {
      // A layout with the texts of every gauge position, new each round.
      state.PauseTiming();
      for (std::uint32_t key = 0; key < 5; ++key) {
         layout.SetKeyString(key, std::string(200, round));
      }
      ++round;
      d.a->model.SaveOptions();
      const std::vector<std::uint8_t> stored = d.a->database->ImplGetBLOB(id);
      state.ResumeTiming();
      const std::uint64_t sent = d.bus->GetFrameCount();
      const auto start = std::chrono::steady_clock::now();
      const bool pushed = tarvo::IO::PushDBLayout(d.a->model);
      arrived = arrived && pushed && d.Holds(id, stored);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      seconds += s;
      frames += d.bus->GetFrameCount() - sent;
      state.SetIterationTime(s);
   }
   testing::internal::GetCapturedStderr();
   testing::internal::GetCapturedStdout();
   const double fast = static_cast<double>(frames) / BusFramesFast;
   const double slow = static_cast<double>(frames) / BusFramesSlow;
   state.counters["frames"] = static_cast<double>(frames);
   state.counters["ratio_to_bus_3800"] = seconds / fast;
   state.counters["ratio_to_bus_3100"] = seconds / slow;
   std::printf("layout push%s: %llu frames in %.3f s; the bus needs %.3f to %.3f s; %.2f to %.2f x the bus time\n",
               arrived ? "" : " (NOT ARRIVED)", static_cast<unsigned long long>(frames), seconds, fast, slow,
               seconds / slow, seconds / fast);
}
BENCHMARK(LayoutPush)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
