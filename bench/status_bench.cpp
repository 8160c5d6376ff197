// The status dialogs against the 50 ms tick of the main window, whose timers
// keep running under a modal dialog (worst_tick_share: the longest single
// run as a share of one tick, below 1 or the display misses a tick):
// - the system information refresh every 800 ms with the full window of 24
//   units listed (titles, serial and date, installed and available
//   firmware, voltage and temperature) and the repaint it asks for;
// - the sky plot's repaint every second with three full constellations of
//   16 satellites each, their signal bars and the sun times.

#include "bench/OffscreenApplication.h"
#include "can/unit/UnitInfoBase.h"
#include "dialogs/service/DialogSystemInfo.h"
#include "dialogs/service/WidgetConstellation.h"
#include "foundation/time/JulianDay.h"
#include "ui/menu/TreeMenu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr double TickSeconds = 0.050;

void EnsureApplication()
{
   bench::EnsureOffscreenApplication("status_bench");
}

// Runs one step per iteration and keeps the longest and the mean.
template <typename Step>
void MeasureWorst(benchmark::State& state, Step step)
{
   double worst = 0.0;
   double total = 0.0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      step();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, seconds);
      total += seconds;
   }
   if (state.iterations() > 0) {
      state.counters["worst_tick_share"] = worst / TickSeconds;
      state.counters["mean_tick_share"] = total / static_cast<double>(state.iterations()) / TickSeconds;
   }
}

void SystemInfoRefresh24Units(benchmark::State& state)
{
   EnsureApplication();
   std::vector<std::unique_ptr<can::UnitInfoBase>> units;
   for (std::uint8_t i = 0; i < dialog::DialogSystemInfo::UnitRows; ++i) {
      auto unit = std::make_unique<can::UnitInfoBase>(static_cast<std::uint8_t>(10 + i),
                                                      static_cast<std::uint8_t>(1 + i), 3000u + i,
                                                      common::JulianDay(2023, 2, 14));
      unit->SetVersion(0x1321);
      units.push_back(std::move(unit));
   }
   dialog::DialogSystemInfo::Board board;
   board.measuresSupply = true;
   board.units = [&units] {
      std::vector<const can::UnitInfoBase*> list;
      for (const auto& unit : units) {
         list.push_back(unit.get());
      }
      return list;
   };
   // Firmware files for every other kind.
   board.firmware = [](std::uint8_t id, std::uint8_t) -> std::optional<firmware::BinInfo> {
      return id % 2 == 0 ? std::optional<firmware::BinInfo>(firmware::BinInfo{0x25, 812, 0, 0}) : std::nullopt;
   };
   float volts = 13.8f;
   board.voltage = [&volts] { return std::optional<float>(volts); };
   board.temperature = [] { return std::optional<float>(41.5f); };
   dialog::DialogSystemInfo dialog({}, board);
   dialog.GetTimer()->stop(); // the benchmark drives the refresh
   dialog.resize(800, 480);
   dialog.show();
   QApplication::processEvents();
   std::uint16_t build = 700;
   MeasureWorst(state, [&] {
      // New builds and voltage each time, so every row's texts change.
      for (const auto& unit : units) {
         unit->SetBuild(build);
      }
      ++build;
      volts += 0.1f;
      dialog.OnUpdateMenu();
      dialog.GetTree()->viewport()->repaint();
   });
   state.counters["units"] = static_cast<double>(units.size());
}
BENCHMARK(SystemInfoRefresh24Units)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ConstellationRepaint(benchmark::State& state)
{
   EnsureApplication();
   dialog::WidgetConstellation::Sky sky;
   sky.nowMs = 100000;
   sky.fix = 7;
   sky.latitude = 0.8f;
   sky.longitude = 0.25f;
   sky.altitude = 300.0f;
   sky.timeOfDay = 43200.0f;
   sky.date = common::JulianDay(2026, 6, 21);
   for (std::size_t s = 0; s < sky.systems.size(); ++s) {
      auto& entry = sky.systems[s];
      entry.ms = sky.nowMs - 500;
      auto& c = entry.constellation;
      for (unsigned i = 0; i < c.satellites.size(); ++i) {
         c.satellites[i] = nmea::SatellitePosition::Make(1 + i + 70 * static_cast<unsigned>(s), (i * 37) % 90,
                                                         (i * 67 + 40 * static_cast<unsigned>(s)) % 360, 20 + i * 2);
         if (i % 3 != 0) {
            c.satellites[i].SetUsed();
         }
      }
      c.count = static_cast<std::uint8_t>(c.satellites.size());
      c.pdop = 14;
      c.hdop = 9;
      c.vdop = 11;
   }
   dialog::WidgetConstellation widget([&sky] { return sky; });
   widget.resize(430, 490);
   widget.show();
   QApplication::processEvents();
   MeasureWorst(state, [&] {
      ++sky.nowMs;
      widget.repaint();
   });
}
BENCHMARK(ConstellationRepaint)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
