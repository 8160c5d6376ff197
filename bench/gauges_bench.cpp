// The classic gauges' costs: the CPU build of one frame of the classic
// panel's four gauges and of an engine panel of six general gauges, printed
// as the share of the 16.7 ms frame of a 60 Hz display (target below 0.1);
// the re-preparation after the panels are unprepared (the atlas emptied), in
// images and MB a second; and a panel whose images cannot all fit the atlas,
// which must be prepared anew once, not every frame (re_preparations 1).
// The layout texts: the worked strips and the engine panel's six gauges
// parsed and built, and composed, a second, against the one build a panel
// needs when it is prepared (build_share: the share of a second that one
// build of each takes); and the modern strip of 15 items drawn as the share
// of the 16.7 ms frame (target below 0.1).
// Needs an X server (xcb), as under scripts/test.

#include "bench/ThreadCpu.h"
#include "foundation/time/MonotonicClock.h"
#include "gl/ShaderProgram.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/gauges/classic/MakeGauge.h"
#include "panel/gauges/layout/EngineComposer.h"
#include "panel/gauges/layout/EngineFactory.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterFunction.h"

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FrameSeconds = 1.0 / 60;

using bench::ThreadCpuSeconds;

// An application with a current GL context on an offscreen surface (the
// surface made after the application).
struct GlSetup
{
   GlSetup()
   {
      if (QApplication::instance() == nullptr) {
         if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            return;
         }
         qputenv("QT_QPA_PLATFORM", "xcb");
         static int argc = 1;
         static char name[] = "gauges_bench";
         static char* argv[] = {name, nullptr};
         new QApplication(argc, argv);
         panel::Commons::SetScreenSize(QSize(1024, 600));
         opengl::ShaderProgramCommon::SetPath(QStringLiteral(TARVO_BINARY_DIR "/shaders/"));
      }
      surface = std::make_unique<QOffscreenSurface>();
      surface->create();
      context = std::make_unique<QOpenGLContext>();
      ok = context->create() && context->makeCurrent(surface.get());
   }
   std::unique_ptr<QOffscreenSurface> surface;
   std::unique_ptr<QOpenGLContext> context;
   bool ok = false;
};

GlSetup& Gl()
{
   static GlSetup setup;
   return setup;
}

// The aircraft of the default layouts' worked examples, its values moving.
struct Aircraft
{
   Aircraft()
   {
      using parameter::Function;
      const std::pair<int, Function> ids[] = {
         {315, Function::Speed},         {316, Function::Speed},
         {320, Function::Altitude},      {319, Function::BaroPressure},
         {314, Function::VerticalSpeed}, {302, Function::Acceleration},
         {500, Function::EngineRPM},     {528, Function::ManifoldPressure},
         {524, Function::FuelPressure},  {532, Function::OilPressure},
         {684, Function::OilPressure},   {536, Function::OilTemperature},
         {414, Function::EngineRPM},     {1510, Function::EngineRPM},
         {700, Function::RotorRPM},      {668, Function::FuelPressure},
         {669, Function::FuelPressure},  {1763, Function::FuelPressure},
      };
      for (const auto& [id, function] : ids) {
         Add(id, function, 1);
      }
      // The other temperatures of the strip's row, 15 items in all.
      for (const int id : {548, 1521, 1516}) {
         Add(id, Function::OilTemperature, 1);
      }
      Add(920, Function::Voltage, 1);
      Add(930, Function::Current, 1);
      Add(1500, Function::CHT, 4);
      Add(1501, Function::EGT, 4);
      parameters.InitFuelLevel();
   }
   void Add(int id, parameter::Function function, int count)
   {
      const unit::Key key = parameter::GetData(function).systemUnit;
      parameter::Parameter p(static_cast<can::Id>(id), function, key, count, [id](can::Id, std::uint8_t i) {
         const std::uint32_t now = common::GetTime();
         return common::StampedValue<float>(static_cast<float>((now / 10 + static_cast<unsigned>(id) + i) % 100), now);
      });
      p.SetUserUnit(key);
      parameter::Bands bands(0.0f);
      bands.Append(60.0f, parameter::Color::Green, 0.0f);
      bands.Append(80.0f, parameter::Color::Yellow, 0.0f);
      bands.Append(100.0f, parameter::Color::Red, 0.0f);
      p.GetBands() = bands;
      parameters.Insert(std::move(p));
   }
   panel::item::utils::ParIndTit Pit(int id, int index = 0) const
   {
      return {parameters.Find(static_cast<can::Id>(id)), index, ""};
   }
   panel::gauge::PitList List(std::initializer_list<int> ids) const
   {
      panel::gauge::PitList list;
      for (const int id : ids) {
         list.push_back(Pit(id));
      }
      return list;
   }
   panel::gauge::PitList Cylinders(int id) const { return {Pit(id, 0), Pit(id, 1), Pit(id, 2), Pit(id, 3)}; }

   parameter::ParameterContainer parameters;
};

using Gauges = std::vector<std::unique_ptr<panel::gauge::Gauge>>;

void Place(Gauges& gauges, int side)
{
   for (std::size_t i = 0; i < gauges.size(); ++i) {
      gauges[i]->SetGeometry(QRect(static_cast<int>(i % 3) * side, static_cast<int>(i / 3) * side, side, side));
   }
}

Gauges Classic(const Aircraft& a)
{
   const panel::item::Inputs inputs;
   Gauges g;
   g.push_back(panel::gauge::MakeGauge("0:airspeed-top", {a.List({315}), a.List({316})}, inputs));
   g.push_back(panel::gauge::MakeGauge("1:altimeter", {a.List({320}), a.List({319})}, inputs));
   g.push_back(panel::gauge::MakeGauge("2:gen-tb", {a.List({500}), a.List({528})}, inputs));
   g.push_back(panel::gauge::MakeGauge("3:vertical-speed", {a.List({314}), a.List({302})}, inputs));
   Place(g, 270);
   return g;
}

Gauges Engine(const Aircraft& a)
{
   const panel::item::Inputs inputs;
   Gauges g;
   g.push_back(panel::gauge::MakeGauge("0:gen-tbf", {a.List({524}), a.List({528}), a.List({668, 669, 1763})}, inputs));
   g.push_back(panel::gauge::MakeGauge("1:gen-tvv", {a.List({500}), a.List({1510}), a.List({414})}, inputs));
   g.push_back(panel::gauge::MakeGauge("2:gen-hh", {a.Cylinders(1501), a.Cylinders(1500)}, inputs));
   g.push_back(panel::gauge::MakeGauge("3:gen-lr", {a.List({532}), a.List({684})}, inputs));
   g.push_back(panel::gauge::MakeGauge("4:gen-lh", {a.Cylinders(1500), a.List({536})}, inputs));
   g.push_back(panel::gauge::MakeGauge(
      "5:gen-rlvvv", {a.List({700}), a.List({500}), a.List({700}), a.List({1510}), a.List({500})}, inputs));
   Place(g, 300);
   return g;
}

void DrawAll(panel::PainterGL& painter, Gauges& gauges)
{
   painter.Begin();
   for (auto& gauge : gauges) {
      gauge->Draw(&painter);
      painter.SetBaseLayer();
   }
   painter.Done();
   painter.Clear();
}

void FrameOf(benchmark::State& state, Gauges (*make)(const Aircraft&))
{
   if (!Gl().ok) {
      state.SkipWithError("no GL context (no X server)");
      return;
   }
   Aircraft aircraft;
   Gauges gauges = make(aircraft);
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   painter.SetScreenHeight(600);
   DrawAll(painter, gauges); // prepared once, as on the first frame
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      DrawAll(painter, gauges);
   }
   if (state.iterations() > 0) {
      state.counters["frame_share"] = (ThreadCpuSeconds() - start) / static_cast<double>(state.iterations())
                                    / FrameSeconds;
   }
}

void ClassicFrame(benchmark::State& state)
{
   FrameOf(state, &Classic);
}
BENCHMARK(ClassicFrame)->Unit(benchmark::kMicrosecond);

void EngineFrame(benchmark::State& state)
{
   FrameOf(state, &Engine);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

// Every gauge unprepared and the atlas emptied, then one frame: the
// backgrounds painted again.
void Reprepare(benchmark::State& state)
{
   if (!Gl().ok) {
      state.SkipWithError("no GL context (no X server)");
      return;
   }
   Aircraft aircraft;
   Gauges gauges = Engine(aircraft);
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   painter.SetScreenHeight(600);
   double bytes = 0;
   for (auto _ : state) {
      for (auto& gauge : gauges) {
         gauge->Unprepare();
      }
      painter.ClearAll();
      DrawAll(painter, gauges);
      for (const auto& gauge : gauges) {
         bytes += 4.0 * gauge->GetWidth() * gauge->GetHeight();
      }
   }
   state.counters["images_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * static_cast<std::int64_t>(gauges.size())), benchmark::Counter::kIsRate);
   state.counters["MB_per_s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(Reprepare)->Unit(benchmark::kMillisecond);

// Gauges too large for the atlas together, drawn frame after frame with the
// main window's rule for a full atlas: prepared anew once.
void AtlasOverflow(benchmark::State& state)
{
   if (!Gl().ok) {
      state.SkipWithError("no GL context (no X server)");
      return;
   }
   Aircraft aircraft;
   Gauges gauges;
   for (int i = 0; i < 2; ++i) {
      Gauges one = Engine(aircraft);
      for (auto& g : one) {
         gauges.push_back(std::move(g));
      }
   }
   Place(gauges, 700); // 12 faces of 700 x 700 in an atlas of 2048 x 2048
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   painter.SetScreenHeight(600);
   int preparations = 0;
   const int owner = 0;
   for (auto _ : state) {
      for (int frame = 0; frame < 5; ++frame) {
         if (painter.TakeFullAtlas(&owner)) {
            ++preparations;
            for (auto& gauge : gauges) {
               gauge->Unprepare();
            }
            painter.ClearAll();
         }
         DrawAll(painter, gauges);
      }
   }
   state.counters["re_preparations"] = static_cast<double>(preparations);
}
BENCHMARK(AtlasOverflow)->Unit(benchmark::kMillisecond)->Iterations(1);

// The default texts of the three strips and the six engine gauges.
struct LayoutTexts
{
   explicit LayoutTexts(const parameter::ParameterContainer& p)
   {
      using panel::modern::Composer;
      strips = {Composer::ComposeEngine(p, true, QSize(1024, 600), 0),
                Composer::ComposeEngine(p, true, QSize(1024, 600), 1),
                Composer::ComposeEngine(p, true, QSize(600, 1024), 2)};
      gauges = Compose(p);
   }
   static std::vector<std::string> Compose(const parameter::ParameterContainer& p)
   {
      using panel::gauge::Composer;
      return {Composer::ComposeFuelMapFF(p),
              Composer::ComposeRPM(p),
              Composer::ComposeElectricCO(p),
              Composer::ComposePressure(p),
              Composer::ComposeTemps(p, {can::Id::OilTemperature, can::Id::CHT}),
              Composer::ComposeTemps(p, {can::Id::EGT})};
   }
   std::vector<std::string> strips;
   std::vector<std::string> gauges;
};

// A strip of the arrangement's orientation built from its text.
std::unique_ptr<panel::AbstractBoxLayout> BuildStrip(const panel::item::Inputs& inputs, const std::string& text,
                                                     bool row)
{
   std::unique_ptr<panel::AbstractBoxLayout> strip;
   if (row) {
      strip = std::make_unique<panel::LayoutHorizontal>();
      strip->SetGeometry(QRect(0, 420, 1024, 180));
   } else {
      strip = std::make_unique<panel::LayoutVertical>();
      strip->SetGeometry(QRect(740, 30, 280, 570));
   }
   panel::modern::Factory::CreateEngine(inputs, {}, strip.get(), text, {});
   return strip;
}

void LayoutBuilds(benchmark::State& state)
{
   Aircraft aircraft;
   panel::item::Inputs inputs;
   inputs.parameters = &aircraft.parameters;
   const LayoutTexts texts(aircraft.parameters);
   std::size_t strips = 0;
   std::size_t gauges = 0;
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      for (std::size_t i = 0; i < texts.strips.size(); ++i) {
         benchmark::DoNotOptimize(BuildStrip(inputs, texts.strips[i], i == 1));
         ++strips;
      }
      for (std::size_t i = 0; i < texts.gauges.size(); ++i) {
         benchmark::DoNotOptimize(panel::gauge::Factory::CreateGauge(inputs, static_cast<int>(i), "", texts.gauges[i]));
         ++gauges;
      }
   }
   const double seconds = ThreadCpuSeconds() - start;
   if (state.iterations() > 0 && seconds > 0) {
      state.counters["strips_per_s"] = static_cast<double>(strips) / seconds;
      state.counters["gauges_per_s"] = static_cast<double>(gauges) / seconds;
      // One build of the three strip panels and of the engine panel.
      state.counters["build_share"] = seconds / static_cast<double>(state.iterations());
   }
}
BENCHMARK(LayoutBuilds)->Unit(benchmark::kMillisecond);

void LayoutComposes(benchmark::State& state)
{
   Aircraft aircraft;
   std::size_t texts = 0;
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      const LayoutTexts composed(aircraft.parameters);
      texts += composed.strips.size() + composed.gauges.size();
      benchmark::DoNotOptimize(composed.gauges.back().data());
   }
   const double seconds = ThreadCpuSeconds() - start;
   if (state.iterations() > 0 && seconds > 0) {
      state.counters["texts_per_s"] = static_cast<double>(texts) / seconds;
      state.counters["compose_share"] = seconds / static_cast<double>(state.iterations());
   }
}
BENCHMARK(LayoutComposes)->Unit(benchmark::kMicrosecond);

// The modern panel's strip of 15 items (the row of the worked aircraft with
// the engine status), laid out and drawn frame after frame.
void ModernStripFrame(benchmark::State& state)
{
   if (!Gl().ok) {
      state.SkipWithError("no GL context (no X server)");
      return;
   }
   Aircraft aircraft;
   panel::item::Inputs inputs;
   inputs.parameters = &aircraft.parameters;
   const LayoutTexts texts(aircraft.parameters);
   auto strip = BuildStrip(inputs, texts.strips[1], true);
   std::size_t items = 0;
   for (const auto& c : strip->GetChildren()) {
      items += dynamic_cast<const panel::item::SpaceItem*>(c.get()) == nullptr
                  && dynamic_cast<const panel::item::StretchItem*>(c.get()) == nullptr
                ? 1
                : 0;
   }
   strip->Layout();
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   painter.SetScreenHeight(600);
   const auto frame = [&] {
      painter.Begin();
      strip->Draw(&painter);
      painter.Done();
      painter.Clear();
   };
   frame(); // prepared once, as on the first frame
   const double start = ThreadCpuSeconds();
   for (auto _ : state) {
      frame();
   }
   state.counters["items"] = static_cast<double>(items);
   if (state.iterations() > 0) {
      state.counters["frame_share"] = (ThreadCpuSeconds() - start) / static_cast<double>(state.iterations())
                                    / FrameSeconds;
   }
}
BENCHMARK(ModernStripFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
