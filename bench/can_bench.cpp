// The CAN receive road against the bus: how many frames a second go through
// the receive dispatch into the live value store, and how many store lookups a
// second succeed while another thread writes. Printed as multiples of the bus
// limit (an extended frame at 500 kbit/s takes 131 to 160 bits, so about 3,800
// frames a second); the target is at least 1,000 times. The full handler is
// measured with the value store holding 64, 200 and 256 keys and with the
// CAN-value recorder off and on; the handler mutex's hold time (p99) is
// printed against one frame time on the bus (about 260 us), target under a
// tenth of it.

#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "can/Message.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double BusFramesPerSecond = 3800.0;
constexpr double Target = 1000.0;
constexpr double FrameTimeUs = 1e6 / BusFramesPerSecond; // about 260 us
constexpr double HoldTarget = 0.1;                       // of one frame time

// The mix of a real bus: attitude, air data, engine values, vector elements,
// signs of life and frames for other nodes.
std::vector<can::Message> TypicalTraffic()
{
   std::vector<can::Message> frames;
   const std::uint16_t ids[] = {311, 312,  313,  303, 304,  305,  300, 301, 302,  315,  316,  314,  320,
                                322, 1069, 1070, 321, 1049, 1050, 325, 326, 1036, 1037, 1038, 1039, 1040,
                                500, 528,  414,  524, 532,  684,  536, 548, 920,  930,  668,  669};
   for (std::uint16_t id : ids) {
      frames.push_back(can::MakeFloatMessage(static_cast<can::Id>(id), 210, static_cast<float>(id) * 0.5f));
   }
   for (std::uint8_t i = 0; i < 4; ++i) {
      frames.push_back(
         can::MakeValueMessage(can::Id::CHT, 230, can::oldservice::DataType::Float, can::Register::FromFloat(150), i));
      frames.push_back(
         can::MakeValueMessage(can::Id::EGT, 230, can::oldservice::DataType::Float, can::Register::FromFloat(700), i));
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

// Value frames for `keys` distinct keys in all (the store already holds the
// cached ids and the time values): the store is brought to that size and
// the frames cycle over every key, so lookups probe a store of that load.
std::vector<can::Message> FillStore(tarvo::CANHandler& handler, can::DirectNOD& nod, std::size_t keys)
{
   std::vector<can::Message> frames;
   std::uint16_t id = 300;
   std::uint8_t index = 1;
   while (nod.GetUsedCount() < keys) {
      can::Message m = can::MakeValueMessage(static_cast<can::Id>(id), 210, can::oldservice::DataType::Float,
                                             can::Register::FromFloat(1.0f), index);
      handler.Process(m);
      frames.push_back(m);
      if (++id > 1799) {
         id = 300;
         ++index;
      }
   }
   // The cached ids too, so every slot is visited.
   for (can::Id cached : can::DirectNOD::CachedIds) {
      frames.push_back(can::MakeFloatMessage(cached, 210, 2.0f));
   }
   return frames;
}

// Process() of the display's handler: filter, route, store, and with the
// recorder on a 16-byte record per frame (to /dev/null: the write path, not
// the disk).
void BM_FullHandler(benchmark::State& state)
{
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler(&unit, nod);
   const std::vector<can::Message> frames = FillStore(handler, nod, static_cast<std::size_t>(state.range(0)));
   const bool recording = state.range(1) != 0;
   if (recording && !handler.GetRecorder().Start("/dev/null")) {
      state.SkipWithError("recorder cannot open /dev/null");
      return;
   }
   std::size_t i = 0;
   for (auto _ : state) {
      handler.Process(frames[i]);
      if (++i == frames.size()) {
         i = 0;
      }
   }
   handler.GetRecorder().Stop();
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
   state.SetLabel(std::to_string(nod.GetUsedCount()) + " keys" + (recording ? ", recording" : ""));
}
BENCHMARK(BM_FullHandler)->ArgsProduct({{64, 200, 256}, {0, 1}});

// The handler mutex's hold time. The receive side holds it only inside
// Process (a whole Process call bounds the hold from above); the update
// thread holds it for a whole UpdatePass. Both are timed call by call.
void BM_HandlerMutexHold(benchmark::State& state)
{
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler(&unit, nod);
   const std::vector<can::Message> frames = FillStore(handler, nod, 200);
   std::vector<double> holds;
   holds.reserve(4000000);
   for (auto _ : state) {
      // The receive side, with the recorder off.
      std::size_t i = 0;
      for (int n = 0; n < 20000; ++n) {
         const auto t0 = std::chrono::steady_clock::now();
         handler.Process(frames[i]);
         const auto t1 = std::chrono::steady_clock::now();
         if (holds.size() < holds.capacity()) {
            holds.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
         }
         if (++i == frames.size()) {
            i = 0;
         }
      }
      // The update side: one pass of every service under the mutex.
      for (int n = 0; n < 2000; ++n) {
         const auto t0 = std::chrono::steady_clock::now();
         handler.UpdatePass();
         const auto t1 = std::chrono::steady_clock::now();
         if (holds.size() < holds.capacity()) {
            holds.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
         }
      }
   }
   std::sort(holds.begin(), holds.end());
   if (!holds.empty()) {
      state.counters["hold_p99_us"] = holds[holds.size() * 99 / 100];
      state.counters["hold_max_us"] = holds.back();
   }
}
BENCHMARK(BM_HandlerMutexHold)->Iterations(20);

void BM_LookupWhileWriting(benchmark::State& state)
{
   can::DirectNOD nod;
   const std::vector<can::Message> frames = TypicalTraffic();
   std::atomic<bool> stop{false};
   std::thread writer([&] {
      std::size_t i = 0;
      while (!stop.load(std::memory_order_relaxed)) {
         const can::Message& m = frames[i];
         nod.Store(m.GetValueKey(), can::StampedRegister(m.GetRegister(), common::GetTime()));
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
         if (const auto p99 = run.counters.find("hold_p99_us"); p99 != run.counters.end()) {
            holdP99_ = p99->second.value;
            holdMax_ = run.counters.at("hold_max_us").value;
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
      if (holdP99_ > 0.0) {
         const double ratio = holdP99_ / FrameTimeUs;
         std::printf("\nHandler mutex hold against one frame time of %.0f us (target p99 < %.1f):\n", FrameTimeUs,
                     HoldTarget);
         std::printf("  p99 %.2f us = %.4f of a frame time  %s; longest %.1f us = %.3f\n", holdP99_, ratio,
                     ratio < HoldTarget ? "ok" : "ABOVE TARGET", holdMax_, holdMax_ / FrameTimeUs);
      }
   }

private:
   std::map<std::string, double> results_;
   double holdP99_ = 0.0;
   double holdMax_ = 0.0;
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
