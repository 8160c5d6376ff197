// The parameter dialogs: one synchronize pass to a simulated indicator unit
// on the in-process bus, as a ratio to the time its frames take on the bus
// (500 kbit/s carries about 3,800 extended frames a second; a value of the
// old download is one frame, and each download adds its handshakes), and
// the gauge preview's paint as a share of one 50 ms tick.

#include "bench/OffscreenApplication.h"
#include "app/TarvoModel.h"
#include "bench/ThreadCpu.h"
#include "can/DirectNOD.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "dialogs/parameter/DialogParameters.h"
#include "dialogs/parameter/WidgetParameter.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double TickSeconds = 0.050;
constexpr double BusFramesPerSecond = 3800.0;
// Per download: the request, its answer, the size and CRC configuration and
// its answer.
constexpr double HandshakeFrames = 4.0;

void EnsureApplication()
{
   bench::EnsureOffscreenApplication("parameters_bench");
}

parameter::Bands TwoBands()
{
   parameter::Bands bands(0.0f);
   bands.Append(50.0f, parameter::Color::Green, 0.0f);
   bands.Append(100.0f, parameter::Color::Red, 0.0f);
   return bands;
}

void SynchronizeOneUnit(benchmark::State& state)
{
   EnsureApplication();
   auto bus = can::LocalBus::Create();
   cantest::UnitDisplay display(cantest::LocalBusPorts(bus));
   unitsim::UnitIdentity id;
   id.node = 230;
   id.hardwareId = 22;
   id.serial = 22001;
   cantest::UnitSide wase(cantest::LocalBusPorts(bus), id);
   display.list.ProcessSignOfLife(can::MakeSignOfLife(230, 22, 22001));
   display.list.OnTick();
   can::UnitInfoBase* unit = display.list.Find(230);
   cantest::KeepAlive alive(display.list, 230, 22, 22001);

   can::DirectNOD nod;
   tarvo::Model model(111, nod);
   model.Initialize(nullptr);
   int sent = 0;
   double frames = 0;
   for (auto& [key, p] : model.GetParameters().GetMap()) {
      p.GetBands() = parameter::Bands(0.0f);
   }
   for (const can::Id key : {can::Id::OilTemperature, can::Id::OilPressure, can::Id::EngineRPM}) {
      parameter::Parameter* p = model.GetParameters().Find(key);
      p->GetBands() = TwoBands();
      if (dialog::DialogParameters::IsSent(*p)) {
         ++sent;
         frames += std::ceil(static_cast<double>(parameter::ParamStorage::GetParameterFB(p).size()) / 4.0)
                 + HandshakeFrames;
      }
   }
   dialog::parameters::Host host;
   host.model = &model;
   dialog::DialogParameters list(false, host);
   QElapsedTimer wall;
   wall.start();
   for (auto _ : state) {
      benchmark::DoNotOptimize(list.Synchronize({unit}, false).failed.size());
   }
   const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
   if (state.iterations() > 0 && sent > 0) {
      const double pass = seconds / static_cast<double>(state.iterations());
      state.counters["ms_per_parameter"] = pass * 1000.0 / sent;
      state.counters["bus_ratio"] = pass / (frames / BusFramesPerSecond);
   }
}
BENCHMARK(SynchronizeOneUnit)->Unit(benchmark::kMillisecond)->Iterations(5);

void PaintPreview(benchmark::State& state)
{
   EnsureApplication();
   can::DirectNOD nod;
   tarvo::Model model(111, nod);
   model.Initialize(nullptr);
   parameter::Parameter* ias = model.GetParameters().Find(can::Id::IndicatedAirspeed);
   ias->SetAttribute(parameter::Attribute::WhiteLow, 20.0f);
   ias->SetAttribute(parameter::Attribute::WhiteHigh, 40.0f);
   parameter::Bands bands = TwoBands();
   bands.SetAlarm(1, parameter::Alarm("Fast", "", vazu::alarms::ConditionBit::Always, vazu::alarms::SignalBit::None, 3));
   dialog::WidgetParameter preview;
   preview.resize(300, 500);
   preview.SetParameter(ias);
   preview.SetBands(bands);
   QImage image(preview.size(), QImage::Format_ARGB32);
   const double start = bench::ThreadCpuSeconds();
   for (auto _ : state) {
      preview.render(&image);
      benchmark::DoNotOptimize(image.bits());
   }
   if (state.iterations() > 0) {
      state.counters["tick_share"] =
         (bench::ThreadCpuSeconds() - start) / static_cast<double>(state.iterations()) / TickSeconds;
   }
}
BENCHMARK(PaintPreview)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
