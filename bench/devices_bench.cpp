// NMEA input: bytes a second through sentence assembly, the parser and the
// plausibility filter of a GNSS receiver, for a mix of GGA, RMC, GSA and GSV
// as a receiver sends them each second. Printed against a 115200 bit/s line
// (11,520 bytes a second); the target is at least 100 times the line.

#include "devices/gnss/ReceiverNMEA.h"
#include "devices/nmea/Parser.h"
#include "foundation/time/MonotonicClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double LineBytesPerSecond = 11520.0;
constexpr double Target = 100.0;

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

// Hands the same bytes out again and again, 128 at a time as the port would.
class ReplayBus : public serial::AbstractBus
{
public:
   bool Open() override { return true; }
   void Close() override {}
   int GetDescriptor() const noexcept override { return 3; }
   int Write(std::span<const std::uint8_t> bytes) override { return static_cast<int>(bytes.size()); }
   int Read(std::span<std::uint8_t> buffer) override
   {
      if (m_left == 0) {
         return 0;
      }
      const std::string& text = Mix();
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

class LineReporter : public benchmark::ConsoleReporter
{
public:
   LineReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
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
