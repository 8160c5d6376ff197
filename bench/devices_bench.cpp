// NMEA input: bytes a second through sentence assembly, the parser and the
// plausibility filter of a GNSS receiver, for a mix of GGA, RMC, GSA and GSV
// as a receiver sends them each second. Printed against a 115200 bit/s line
// (11,520 bytes a second); the target is at least 100 times the line.
// FLARM input the same way: a second of a FLARM with 50 targets (GGA, RMC,
// PFLAU and 50 PFLAA) through the FLARM receiver, its short ids and frames.
// The traffic model's one-second update with 128 targets (their records
// collected as the CAN thread does it, then filed), printed as a share of
// the 50 ms tick; the limit is 10 % of it.

#include "can/DirectNOD.h"
#include "can/receiver/TrafficReceiver.h"
#include "devices/flarm/ReceiverFlarm.h"
#include "devices/gnss/ReceiverNMEA.h"
#include "devices/model/tests/support/StubSender.h"
#include "devices/model/traffic/Model.h"
#include "devices/nmea/Builder.h"
#include "devices/nmea/Parser.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionTraffic.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double LineBytesPerSecond = 11520.0;
constexpr double Target = 100.0;
constexpr double TickNs = 50e6;
constexpr double TickShareLimit = 0.10;

// One second of a receiver's output.
const std::string& Mix()
{
   static const std::string text = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
                                   "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
                                   "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
                                   "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n"
                                   "$GPGSV,2,2,08,04,40,083,46,05,17,308,41,09,07,344,39,24,22,228,45*7D\r\n";
   return text;
}

std::string Sentence(const std::string& body)
{
   return "$" + body + "*" + nmea::builder::FormatChecksum(nmea::builder::Checksum(body)) + "\r\n";
}

// One second of a FLARM that sees 50 targets.
const std::string& FlarmMix()
{
   static const std::string text = [] {
      std::string t = Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
                    + Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")
                    + Sentence("PFLAU,3,1,2,1,2,-30,2,100,500,DD0000");
      for (int i = 0; i < 50; ++i) {
         char body[96];
         std::snprintf(body, sizeof body, "PFLAA,0,%d,%d,%d,2,DD%04X,%d,,30,-1.4,1", 100 * i - 2500, 3000 - 90 * i,
                       10 * i - 200, i, (7 * i) % 360);
         t += Sentence(body);
      }
      return t;
   }();
   return text;
}

// Hands the same bytes out again and again, 128 at a time as the port would.
class ReplayBus : public serial::AbstractBus
{
public:
   explicit ReplayBus(const std::string& text = Mix()) : m_text(text) {}

   bool Open() override { return true; }
   void Close() override {}
   int GetDescriptor() const noexcept override { return 3; }
   int Write(std::span<const std::uint8_t> bytes) override { return static_cast<int>(bytes.size()); }
   int Read(std::span<std::uint8_t> buffer) override
   {
      if (m_left == 0) {
         return 0;
      }
      const std::string& text = m_text;
      std::size_t n = 0;
      while (n < buffer.size() && m_left > 0) {
         buffer[n++] = static_cast<std::uint8_t>(text[m_at]);
         m_at = (m_at + 1) % text.size();
         --m_left;
      }
      return static_cast<int>(n);
   }
   bool SetSpeed(std::uint32_t) override { return true; }
   const std::string& GetName() const noexcept override { return m_name; }
   void Allow(std::size_t bytes) { m_left = bytes; }

private:
   const std::string& m_text;
   std::size_t m_at = 0;
   std::size_t m_left = 0;
   std::string m_name = "replay";
};

void BM_ReceiverMix(benchmark::State& state)
{
   common::FakeMonotonicClock clock(1000000);
   ReplayBus bus;
   vazu::gnss::ReceiverNMEA receiver(std::make_unique<nmea::Parser>(), bus);
   const std::size_t chunk = Mix().size() * 16;
   for (auto _ : state) {
      bus.Allow(chunk);
      receiver.Process();
      clock.Advance(1000);
      benchmark::DoNotOptimize(receiver.GetMessageCount());
   }
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk));
}

BENCHMARK(BM_ReceiverMix);

// Counts what a receiver sends; the frames go nowhere.
class CountingSender : public testsender::StubSender
{
public:
   bool SendU64(can::Id, std::uint64_t, can::CopySelf) override { return ++frames != 0; }
   std::uint64_t frames = 0;
};

void BM_FlarmReceiver(benchmark::State& state)
{
   common::FakeMonotonicClock clock(1000000);
   auto owned = std::make_unique<ReplayBus>(FlarmMix());
   ReplayBus& bus = *owned;
   can::DirectNOD store;
   CountingSender sender;
   vazu::flarm::ReceiverFlarm receiver(std::move(owned), store, &sender);
   const std::size_t chunk = FlarmMix().size();
   for (auto _ : state) {
      bus.Allow(chunk);
      receiver.Process();
      clock.Advance(1000);
      benchmark::DoNotOptimize(sender.frames);
   }
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk));
}

BENCHMARK(BM_FlarmReceiver);

// The CAN frames of 128 targets, as the sender puts them on the bus.
std::vector<can::Message> TargetFrames()
{
   std::vector<can::Message> frames;
   for (std::uint8_t id = 0; id < 128; ++id) {
      vazu::traffic::ItemStatic s;
      s.SetShortId(id);
      s.SetCallSign("D-" + std::to_string(1000 + id));
      vazu::traffic::ItemDynamic d;
      d.SetShortId(id);
      d.SetEast(static_cast<float>(id) * 150.0f - 9000.0f);
      d.SetNorth(9000.0f - static_cast<float>(id) * 120.0f);
      d.SetDZ(static_cast<float>(id) - 64.0f);
      for (const auto& [msgId, record] : {std::pair{can::Id::TrafficItemStatic, can::TrafficRecord(s)},
                                          std::pair{can::Id::TrafficItemDynamic, can::TrafficRecord(d)}}) {
         frames.push_back(record.ToMessage(msgId, 10));
      }
   }
   return frames;
}

void BM_TrafficModelUpdate(benchmark::State& state)
{
   common::FakeMonotonicClock clock(1000000);
   const std::vector<can::Message> frames = TargetFrames();
   can::TrafficReceiver receiver;
   vazu::traffic::Model model;
   model.SetReceiver(&receiver);
   const option::Traffic options;
   const map::Coordinate2D own(0.2443461f, 0.8028515f);
   for (auto _ : state) {
      for (const can::Message& m : frames) {
         if (m.GetId() == can::Id::TrafficItemStatic) {
            receiver.UpdateStatic(m);
         } else {
            receiver.UpdateDynamic(m);
         }
      }
      model.Update(own, options);
      clock.Advance(1000);
      benchmark::DoNotOptimize(model.GetVisible().size());
   }
   state.counters["targets"] = static_cast<double>(model.GetVisible().size());
}

BENCHMARK(BM_TrafficModelUpdate);

double TimeUnitNs(benchmark::TimeUnit unit)
{
   switch (unit) {
   case benchmark::kNanosecond: return 1.0;
   case benchmark::kMicrosecond: return 1e3;
   case benchmark::kMillisecond: return 1e6;
   default: return 1e9;
   }
}

class LineReporter : public benchmark::ConsoleReporter
{
public:
   LineReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations != 0 && run.counters.find("targets") != run.counters.end()) {
            const double share = run.GetAdjustedRealTime() * TimeUnitNs(run.time_unit) / TickNs;
            std::printf("%-20s %.3f %% of a 50 ms tick (limit %.0f %%: %s)\n", run.benchmark_name().c_str(),
                        share * 100.0, TickShareLimit * 100.0, share <= TickShareLimit ? "met" : "NOT met");
            continue;
         }
         const auto bytes = run.counters.find("bytes_per_second");
         if (run.iterations == 0 || bytes == run.counters.end()) {
            continue;
         }
         const double ratio = bytes->second.value / LineBytesPerSecond;
         std::printf("%-20s %12.0f bytes/s = %.0f x a 115200 bit/s line (target %.0f x: %s)\n",
                     run.benchmark_name().c_str(), bytes->second.value, ratio, Target,
                     ratio >= Target ? "met" : "NOT met");
      }
   }
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   LineReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
