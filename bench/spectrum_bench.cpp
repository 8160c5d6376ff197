// The vibration spectrum and the CAN unit list: the radix-2 transform's
// points a second from 256 to 65536 points, against numpy's rate measured
// in this run (python3 with numpy; without it against the stated limit of
// 5 million points a second), and its time per n log2 n point as the ratio
// to the smallest size (flat for O(n log n)); the unit list's refresh with
// 24 units as the share of one 50 ms tick of the main window.

#include "bench/OffscreenApplication.h"
#include "app/tests/support/UnitBusRig.h"
#include "dialogs/units/DialogUnitsSpecial.h"
#include "foundation/math/Fft.h"

#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr double TickMs = 50.0;
constexpr double LimitPointsPerSecond = 5e6;

// numpy's forward transforms of n points a second, 0 without numpy.
double NumpyPointsPerSecond(std::size_t n)
{
   const QString script = QStringLiteral(
                             "import numpy as np, timeit\n"
                             "n=%1\n"
                             "x=(np.random.rand(n)+1j*np.random.rand(n)).astype(np.complex64)\n"
                             "k=max(1,2000000//n)\n"
                             "t=min(timeit.repeat(lambda: np.fft.fft(x), number=k, repeat=5))\n"
                             "print(n*k/t)\n")
                             .arg(n);
   QProcess python;
   python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
   if (!python.waitForFinished(60000) || python.exitCode() != 0) {
      return 0.0;
   }
   return python.readAllStandardOutput().trimmed().toDouble();
}

void FftPoints(benchmark::State& state)
{
   static std::map<std::size_t, double> perNLogN;
   const auto n = static_cast<std::size_t>(state.range(0));
   std::mt19937 rng(7);
   std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
   std::vector<std::complex<float>> source(n);
   for (auto& v : source) {
      v = {uniform(rng), uniform(rng)};
   }
   std::vector<std::complex<float>> x;
   QElapsedTimer clock;
   clock.start();
   for (auto _ : state) {
      x = source;
      numeric::fft::transformRadix2(x);
      benchmark::DoNotOptimize(x.data());
   }
   const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
   const double rate = static_cast<double>(n) * static_cast<double>(state.iterations()) / seconds;
   const double nsPerNLogN = seconds * 1e9 / static_cast<double>(state.iterations())
                           / (static_cast<double>(n) * std::log2(static_cast<double>(n)));
   perNLogN[n] = nsPerNLogN;
   state.counters["points_per_s"] = rate;
   state.counters["ns_per_nlog2n"] = nsPerNLogN;
   state.counters["nlog2n_ratio_to_256"] = nsPerNLogN / perNLogN.begin()->second;
   const double numpy = NumpyPointsPerSecond(n);
   if (numpy > 0.0) {
      state.counters["ratio_to_numpy"] = rate / numpy;
   } else {
      state.counters["ratio_to_limit"] = rate / LimitPointsPerSecond;
   }
}
BENCHMARK(FftPoints)->RangeMultiplier(2)->Range(256, 65536)->Unit(benchmark::kMicrosecond);

void UnitListRefresh(benchmark::State& state)
{
   bench::EnsureOffscreenApplication("spectrum_bench");
   apptest::UnitBusRig rig;
   for (int i = 0; i < 24; ++i) {
      rig.List(static_cast<std::uint8_t>(100 + i), static_cast<std::uint8_t>(1 + i % 4), 50000u + static_cast<unsigned>(i));
   }
   dialog::units::Host host;
   host.model = &rig.model;
   host.units = [&rig] { return &rig.display.GetUnitList(); };
   host.programmer = [&rig] { return &rig.display.GetProgrammer(); };
   dialog::DialogUnitsSpecial dialog(host);
   double worst = 0.0;
   for (auto _ : state) {
      QElapsedTimer clock;
      clock.start();
      dialog.OnUpdateMenu();
      worst = std::max(worst, static_cast<double>(clock.nsecsElapsed()) * 1e-6);
   }
   state.counters["worst_tick_share"] = worst / TickMs;
}
BENCHMARK(UnitListRefresh)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
