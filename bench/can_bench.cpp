// The CAN receive road against the bus: how many frames a second go through
// the receive dispatch into the live value store, and how many store lookups a
// second succeed while another thread writes. Printed as multiples of the bus
// limit (an extended frame at 500 kbit/s takes 131 to 160 bits, so about 3,800
// frames a second); the target is at least 1,000 times.

#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "can/Message.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double BusFramesPerSecond = 3800.0;
constexpr double Target = 1000.0;

// The mix of a real bus: attitude, air data, engine values, vector elements,
// signs of life and frames for other nodes.
std::vector<can::Message> TypicalTraffic()
{
   std::vector<can::Message> frames;
   const std::uint16_t ids[] = {311, 312, 313, 303, 304, 305, 300, 301, 302, 315, 316, 314, 320, 322, 1069, 1070,
                                321, 1049, 1050, 325, 326, 1036, 1037, 1038, 1039, 1040, 500, 528, 414, 524, 532,
                                684, 536, 548, 920, 930, 668, 669};
   for (std::uint16_t id : ids) {
      frames.push_back(can::MakeFloatMessage(static_cast<can::Id>(id), 210, static_cast<float>(id) * 0.5f));
   }
   for (std::uint8_t i = 0; i < 4; ++i) {
      frames.push_back(can::MakeValueMessage(can::Id::CHT, 230, can::oldservice::DataType::Float,
                                             can::Register::FromFloat(150), i));
      frames.push_back(can::MakeValueMessage(can::Id::EGT, 230, can::oldservice::DataType::Float,
                                             can::Register::FromFloat(700), i));
   }
   can::Message toOther = can::MakeFloatMessage(can::Id::EngineRPM, 230, 5000);
   toOther.identifier |= 77; // addressed to another node: dropped early
   frames.push_back(toOther);
   for (auto& f : frames) {
      f.identifier |= 0x80000000u; // as received from the socket layer
   }
   return frames;
}

void BM_DispatchIntoStore(benchmark::State& state)
{
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler(&unit, nod);
   const std::vector<can::Message> frames = TypicalTraffic();
   std::size_t i = 0;
   for (auto _ : state) {
      handler.Process(frames[i]);
      if (++i == frames.size()) {
         i = 0;
      }
   }
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DispatchIntoStore);

void BM_LookupWhileWriting(benchmark::State& state)
{
   can::DirectNOD nod;
   const std::vector<can::Message> frames = TypicalTraffic();
   std::atomic<bool> stop{false};
   std::thread writer([&] {
      std::size_t i = 0;
      while (!stop.load(std::memory_order_relaxed)) {
         const can::Message& m = frames[i];
         nod.Store(m.GetValueKey(), can::StampedRegister(m.GetRegister(), common::GetMonotonicMs()));
         if (++i == frames.size()) {
            i = 0;
         }
      }
   });
   std::size_t i = 0;
   for (auto _ : state) {
      benchmark::DoNotOptimize(nod.Get(frames[i].GetValueKey()));
      if (++i == frames.size()) {
         i = 0;
      }
   }
   stop = true;
   writer.join();
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LookupWhileWriting);

// Prints each result again as a multiple of the bus limit.
class BusReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.iterations == 0 || run.real_accumulated_time <= 0) {
            continue;
         }
         const double perSecond = static_cast<double>(run.iterations) / run.real_accumulated_time;
         results_[run.benchmark_name()] = perSecond;
      }
   }
   void Finalize() override
   {
      ConsoleReporter::Finalize();
      std::printf("\nAgainst the bus limit of %.0f frames a second (target >= %.0fx):\n", BusFramesPerSecond, Target);
      for (const auto& [name, perSecond] : results_) {
         const double ratio = perSecond / BusFramesPerSecond;
         std::printf("  %-28s %12.0f /s = %8.0fx the bus limit  %s\n", name.c_str(), perSecond, ratio,
                     ratio >= Target ? "ok" : "BELOW TARGET");
      }
   }

private:
   std::map<std::string, double> results_;
};

} // namespace

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
   }
   BusReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
