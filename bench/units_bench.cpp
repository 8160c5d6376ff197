// The unit dialogs' live ticks against the simulated units on the
// in-process bus: the longest time the GUI thread goes without handling its
// events during one tuning tick (200 ms loops, 500 ms track) and one
// input/output box status tick (350 ms) and raw-value tick (150 ms), as the
// share of one 50 ms tick of the main window (target below 1: the blocking
// requests let events through while they wait). The engine unit's
// close-time downloads of a full channel list and both tank records, as
// the ratio of their time to what their frames take at the bus rate
// (3,800 frames a second at 500 kbit/s; each transfer's handshake frames
// counted), and the engine set-up's build with 40 channels as the share
// of one tick.

#include "bench/OffscreenApplication.h"
#include "app/tests/support/UnitBusRig.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/units/AutopilotTune.h"
#include "dialogs/units/DialogRilo.h"
#include "dialogs/units/UlvoConfig.h"
#include "tools/unitsim/responders/RespondingUnits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr double TickMs = 50.0;

void EnsureApplication()
{
   bench::EnsureOffscreenApplication("units_bench");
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

constexpr double BusFramesPerSecond = 3800.0;
// Start and its confirmation, end and its checked answer.
constexpr int HandshakeFrames = 4;
constexpr int FullChannels = 40;

// The engine unit listed with a full channel list and both tanks read.
can::UnitInfoRilo* EngineUnit(apptest::UnitBusRig& rig)
{
   rig.Add(230, 2, 20001);
   can::UnitInfoBase::Connect(rig.handler);
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(rig.display.GetUnitList().FindSerial(20001));
   if (rilo == nullptr) {
      return nullptr;
   }
   std::vector<rilo::Channel> channels(FullChannels);
   for (int i = 0; i < FullChannels; ++i) {
      channels[static_cast<std::size_t>(i)].words[0] =
         static_cast<std::uint32_t>(2 + i % 6) | (static_cast<std::uint32_t>(i / 6) << 8);
      channels[static_cast<std::size_t>(i)].Reset();
   }
   rilo->GetData() = unitsim::EngineData(channels);
   return rilo;
}

void EngineCloseDownloads(benchmark::State& state)
{
   EnsureApplication();
   apptest::UnitBusRig rig;
   can::UnitInfoRilo* rilo = EngineUnit(rig);
   if (rilo == nullptr) {
      state.SkipWithError("no engine unit");
      return;
   }
   const int frames = FullChannels * rilo::Channel::Words + 2 * tank::TankBase::Words + 2 * HandshakeFrames;
   QElapsedTimer clock;
   double worst = 0;
   bool ok = true;
   for (auto _ : state) {
      clock.start();
      ok = rilo->DownloadChannels() && ok;
      ok = rilo->DownloadTanks() && ok;
      worst = std::max(worst, static_cast<double>(clock.nsecsElapsed()) / 1e6);
   }
   can::UnitInfoBase::Disconnect();
   if (!ok) {
      state.SkipWithError("a download failed");
      return;
   }
   state.counters["frames"] = frames;
   state.counters["bus_time_ratio"] = worst / (frames / BusFramesPerSecond * 1000.0);
}
BENCHMARK(EngineCloseDownloads)->Iterations(3)->Unit(benchmark::kMillisecond);

void EngineSetupBuild(benchmark::State& state)
{
   EnsureApplication();
   apptest::UnitBusRig rig;
   if (EngineUnit(rig) == nullptr) {
      state.SkipWithError("no engine unit");
      return;
   }
   dialog::units::Host host = MakeHost(rig);
   QElapsedTimer clock;
   double worst = 0;
   for (auto _ : state) {
      clock.start();
      {
         dialog::engine::DialogRilo dialog(dialog::units::EngineUnit(host, 20001));
         benchmark::DoNotOptimize(dialog.GetChannelRows().size());
         worst = std::max(worst, static_cast<double>(clock.nsecsElapsed()) / 1e6);
      }
   }
   can::UnitInfoBase::Disconnect();
   state.counters["build_tick_share"] = worst / TickMs;
}
BENCHMARK(EngineSetupBuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
