// The cloud link's packing against the 10 s telemetry period it must not
// delay (both run on workers while the GUI thread keeps its 50 ms tick):
// - the flight record ("getFlight") of a two-hour flight, built and packed;
// - one batch of 1,000 logbook events, packed.
// Each prints its share of the telemetry period and of the tick (what it
// would take of one if it ran on the GUI thread).
// - the GUI thread's 50 ms tick while the broker's name server never
//   answers (the resolver gives up after 5 s) and the network check asks
//   for a connect every 6 s: the mean and the longest tick period against
//   the tick, with the look-up on the link's thread, and as a baseline with
//   the same look-up on the GUI thread.
// - 100 requests of the largest size whose objects repeat a key (what took
//   the display's memory through Qt's parser): the resident memory they
//   leave behind against a limit of 8 MiB, and the time one takes.
// - reading one message of the largest size (the key check, then Qt's
//   parse when the check lets it through) beside Qt's parse alone of the
//   same text: nested objects and nested arrays far deeper than Qt reads,
//   one object of many distinct keys, the same with its first key repeated
//   at the end, and a well-formed request. The ratio against a limit of 2.

#include "foundation/text/Json.h"
#include "logger/Log2Logger.h"
#include "logger/tests/support/FlightRing.h"
#include "online/cloud/CloudPacking.h"
#include "online/cloud/MqttLink.h"
#include "services/cloud/CloudMessages.h"

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double TelemetryPeriodSeconds = 10.0;
constexpr double TickSeconds = 0.05;

void Report(benchmark::State& state, double seconds)
{
   state.counters["of_telemetry_period"] = seconds / TelemetryPeriodSeconds;
   state.counters["of_tick"] = seconds / TickSeconds;
}

void BM_GetFlightTwoHours(benchmark::State& state)
{
   const loggertest::FlightRing ring;
   const logger2::EventList list = ring.logger.MakeEvents(5000, {});
   QJsonArray events;
   for (const auto& e : list.events) {
      events.append(QJsonObject{{"page", static_cast<double>(e.GetAbsoluteIndex())},
                                {"ts", static_cast<double>(e.GetTotalLogMs())},
                                {"bits", static_cast<double>(e.GetEventBits())},
                                {"write_page", static_cast<double>(list.position)}});
   }
   const QJsonObject query{{"events", events}};
   if (core::GetFlight(query, ring.logger).value("status").toString() != QLatin1String("OK")) {
      state.SkipWithError("the flight gives no record");
      return;
   }
   double seconds = 0;
   std::size_t bytes = 0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const QByteArray packed = core::PackData(core::GetFlight(query, ring.logger));
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      bytes = static_cast<std::size_t>(packed.size());
      benchmark::DoNotOptimize(packed.constData());
   }
   Report(state, seconds);
   state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetFlightTwoHours)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackEventBatch(benchmark::State& state)
{
   std::vector<logger2::base::Event> events;
   for (std::uint32_t i = 0; i < 1000; ++i) {
      events.emplace_back(i, 0,
                          logger2::base::Head(i % 2 == 0 ? 0x21u : 0x12u, 1,
                                              common::DateTime{common::JulianDay(2025, 5, 1), i * 1000u},
                                              std::uint64_t{i} * 60000u),
                          40960u, i % 10 == 0 ? std::string("Pilot|Copilot") : std::string());
   }
   double seconds = 0;
   for (auto _ : state) {
      std::vector<logger2::base::Event> pending = events;
      const auto start = std::chrono::steady_clock::now();
      const QByteArray packed = core::PackEvents(pending, 41000, 1000);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(packed.constData());
   }
   Report(state, seconds);
}
BENCHMARK(BM_PackEventBatch)->Unit(benchmark::kMillisecond);

// A name server that never answers: the resolver gives up after its time.
std::string DeadNameServer(const std::string&)
{
   std::this_thread::sleep_for(std::chrono::seconds(5));
   return "Temporary failure in name resolution";
}

// Arg 0: the link looks the name up on its thread; 1: the same look-up on
// the GUI thread, as the link did before it had a thread.
void BM_TickWhileBrokerLookupHangs(benchmark::State& state)
{
   bench::EnsureOffscreenApplication("cloud_bench");
   const bool onGuiThread = state.range(0) != 0;
   constexpr int TickMs = 50;
   constexpr int RetryMs = 6000;
   constexpr int RunMs = 12500;
   core::MqttLink link;
   link.SetLookup(onGuiThread ? core::MqttLink::Lookup([](const std::string&) { return std::string(); })
                              : core::MqttLink::Lookup(&DeadNameServer));
   core::MqttLink::Login login;
   login.host = "broker.invalid";
   const auto retry = [&] {
      if (onGuiThread) {
         DeadNameServer(login.host);
      } else if (link.GetState() == core::MqttLink::State::Idle) {
         link.Connect(login);
      }
   };
   double mean = 0;
   double longest = 0;
   for (auto _ : state) {
      std::vector<qint64> periods;
      QElapsedTimer clock;
      QTimer tick;
      tick.setTimerType(Qt::PreciseTimer);
      QObject::connect(&tick, &QTimer::timeout, [&] {
         if (clock.isValid()) {
            periods.push_back(clock.restart());
         } else {
            clock.start();
         }
      });
      QTimer check;
      QObject::connect(&check, &QTimer::timeout, retry);
      QEventLoop loop;
      tick.start(TickMs);
      check.start(RetryMs);
      retry();
      QTimer::singleShot(RunMs, &loop, &QEventLoop::quit);
      loop.exec();
      if (periods.empty()) {
         continue;
      }
      qint64 sum = 0;
      for (const qint64 p : periods) {
         sum += p;
      }
      mean = static_cast<double>(sum) / static_cast<double>(periods.size());
      longest = static_cast<double>(*std::max_element(periods.begin(), periods.end()));
   }
   state.counters["tick_period_of_tick"] = mean / TickMs;
   state.counters["longest_tick_of_tick"] = longest / TickMs;
}
BENCHMARK(BM_TickWhileBrokerLookupHangs)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Resident memory of this process in bytes (0 when unknown).
double ResidentBytes()
{
   std::ifstream status("/proc/self/status");
   std::string word;
   while (status >> word) {
      if (word == "VmRSS:") {
         double kib = 0;
         status >> kib;
         return kib * 1024;
      }
   }
   return 0;
}

void BM_RepeatedKeyRequests(benchmark::State& state)
{
   constexpr double LimitBytes = 8.0 * 1024 * 1024;
   std::string text = R"({"method":"sendRoute")";
   const std::string member = R"(,"params":{"json_content":"x","o":{"p":[1,2,3]}})";
   while (text.size() + member.size() + 1 < static_cast<std::size_t>(core::MaxCloudPayloadBytes)) {
      text += member;
   }
   text += '}';
   const QByteArray payload = QByteArray::fromStdString(text);
   // Once before measuring: what the first read allocates and keeps (the
   // log's buffers) is no growth.
   benchmark::DoNotOptimize(core::ParseRpcRequest("v1/devices/me/rpc/request/1", payload));
   const double before = ResidentBytes();
   double seconds = 0;
   for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 100; ++i) {
         benchmark::DoNotOptimize(core::ParseRpcRequest("v1/devices/me/rpc/request/1", payload));
      }
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 100;
   }
   state.counters["rss_growth_of_limit"] = (ResidentBytes() - before) / LimitBytes;
   state.counters["one_of_tick"] = seconds / TickSeconds;
}
BENCHMARK(BM_RepeatedKeyRequests)->Unit(benchmark::kMillisecond)->Iterations(1);

// Messages of the largest size the link takes, as a sender may shape them.
QByteArray LargestMessage(int kind)
{
   const auto size = static_cast<std::size_t>(core::MaxCloudPayloadBytes);
   std::string text;
   switch (kind) {
   case 0: // nested objects
      while (text.size() + 6 < size / 2) {
         text += R"({"k":)";
      }
      text += '0' + std::string(text.size() / 5, '}');
      break;
   case 1: // nested arrays
      text = std::string(size / 2 - 1, '[') + '0' + std::string(size / 2 - 1, ']');
      break;
   case 2:   // many distinct keys in one object, in the order Qt's parser
   case 3: { // files them fastest; the second with its first key again
      text = "{";
      for (unsigned i = 0; text.size() + 32 < size; ++i) {
         text += fmt::format(R"("k{:07}":{},)", i, i);
      }
      text += kind == 3 ? R"("k0000000":1})" : R"("end":1})";
      break;
   }
   default: { // a well-formed request: many small objects, a few levels deep
      text = R"({"method":"sendRoute","params":{"points":[)";
      for (unsigned i = 0; text.size() + 96 < size; ++i) {
         text += fmt::format(R"({{"name":"P{}","lat":{}.5,"lon":-{}.25,"o":{{"p":[1,2,3]}}}},)", i, i % 90, i % 180);
      }
      text += "0]}}";
      break;
   }
   }
   return QByteArray::fromStdString(text);
}

void BM_ReadLargestMessageBesideQt(benchmark::State& state)
{
   constexpr double LimitOfQt = 2.0;
   const QByteArray text = LargestMessage(static_cast<int>(state.range(0)));
   double read = 0;
   double qt = 0;
   for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      const common::JsonRead result = common::ReadJson(text);
      read += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(result.document);
      start = std::chrono::steady_clock::now();
      QJsonParseError error{};
      const QJsonDocument alone = QJsonDocument::fromJson(text, &error);
      qt += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(alone);
   }
   const double iterations = static_cast<double>(state.iterations());
   state.counters["of_qt_parse"] = read / qt;
   state.counters["of_qt_parse_of_limit"] = read / qt / LimitOfQt;
   state.counters["read_ms"] = read / iterations * 1e3;
   state.counters["qt_ms"] = qt / iterations * 1e3;
   state.counters["read_of_tick"] = read / iterations / TickSeconds;
}
BENCHMARK(BM_ReadLargestMessageBesideQt)
   ->ArgName("nested_objects_arrays_keys_repeated_request")
   ->DenseRange(0, 4)
   ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
