// The cloud link's packing against the 10 s telemetry period it must not
// delay (both run on workers while the GUI thread keeps its 50 ms tick):
// - the flight record ("getFlight") of a two-hour flight, built and packed;
// - one batch of 1,000 logbook events, packed.
// Each prints its share of the telemetry period and of the tick (what it
// would take of one if it ran on the GUI thread).
// - 100 requests of the largest size whose objects repeat a key (what took
//   the display's memory through Qt's parser): the resident memory they
//   leave behind against a limit of 8 MiB, and the time one takes.

#include "logger/Log2Logger.h"
#include "logger/tests/support/FlightRing.h"
#include "online/cloud/CloudPacking.h"
#include "services/cloud/CloudMessages.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <fstream>
#include <string>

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

} // namespace

BENCHMARK_MAIN();
