// Throughput of the service transfers: a pull and a push of the largest block
// (0x3FFFF bytes, 256 blocks) between the display's services and a simulated
// unit on the in-process bus, in frames a second and as a ratio to what the
// CAN bus itself allows.
//
// The bus bound: an extended frame at 500 kbit/s takes 131 to 160 bits, so the
// bus carries at most about 3,800 frames a second and a 0x3FFFF-byte transfer
// (about 33,300 frames) needs at least about 9 s. A ratio above 1 means the
// transfer would be bus-bound on the aircraft, below 1 that the services
// themselves are the limit. Run with pass pause 300 us (the display's update
// loop) and 0 us (the raw capacity of the protocol code).

#include "can/tests/support/TransferRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace can::service;

constexpr double BusFramesPerSecond = 3800.0;
constexpr std::uint8_t Unit = 210;

struct Rig
{
   explicit Rig(unsigned pauseUs)
      : bus(can::LocalBus::Create()),
        ports(cantest::LocalBusPorts(bus)),
        unit(ports, {}, pauseUs),
        display(ports, 200, pauseUs)
   {
   }
   std::shared_ptr<can::LocalBus> bus;
   cantest::PortFactory ports;
   cantest::UnitSide unit;
   cantest::DisplayNode display;
};

void Report(benchmark::State& state, std::uint64_t frames, double seconds, const char* what)
{
   const double fps = static_cast<double>(frames) / seconds;
   const double busSeconds = static_cast<double>(frames) / BusFramesPerSecond;
   state.counters["frames"] = static_cast<double>(frames);
   state.counters["frames_per_s"] = fps;
   state.counters["bus_bound_s"] = busSeconds;
   state.counters["ratio_to_bus"] = fps / BusFramesPerSecond;
   std::printf("%s (pass pause %lld us): %llu frames in %.2f s = %.0f frames/s; bus bound %.2f s; "
               "%.2f x the bus rate\n",
               what, static_cast<long long>(state.range(0)), static_cast<unsigned long long>(frames), seconds, fps,
               busSeconds, fps / BusFramesPerSecond);
}

void BM_Pull(benchmark::State& state)
{
   Rig rig(static_cast<unsigned>(state.range(0)));
   const auto data = cantest::Pattern(MaxTransferBytes, 11);
   const pull::Dii dii{pull::DId::TaviObsoleteDataV1};
   rig.unit.responders.SetPullData(dii, data);
   common::WaitFunction napping(cantest::Nap);
   std::uint64_t frames = 0;
   double seconds = 0;
   for (auto _ : state) {
      const std::uint64_t before = rig.bus->GetFrameCount();
      const auto start = std::chrono::steady_clock::now();
      const auto [result, bytes] = pull::Pull(&rig.display.pull, Unit, dii, napping);
      const auto end = std::chrono::steady_clock::now();
      if (result.error != Error::Success || bytes != data) {
         state.SkipWithError("pull failed");
         return;
      }
      frames += rig.bus->GetFrameCount() - before;
      seconds += std::chrono::duration<double>(end - start).count();
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
   }
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MaxTransferBytes);
   Report(state, frames, seconds, "pull 0x3FFFF bytes");
}

void BM_Push(benchmark::State& state)
{
   Rig rig(static_cast<unsigned>(state.range(0)));
   const auto data = cantest::Pattern(MaxTransferBytes, 12);
   const push::Dii dii{push::DId::Options};
   common::WaitFunction napping(cantest::Nap);
   std::uint64_t frames = 0;
   double seconds = 0;
   for (auto _ : state) {
      const std::uint64_t before = rig.bus->GetFrameCount();
      const auto start = std::chrono::steady_clock::now();
      const ErrorWithState result = push::Push(&rig.display.pushRequest, Unit, dii, data, napping);
      const auto end = std::chrono::steady_clock::now();
      if (result.error != Error::Success) {
         state.SkipWithError("push failed");
         return;
      }
      frames += rig.bus->GetFrameCount() - before;
      seconds += std::chrono::duration<double>(end - start).count();
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
   }
   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MaxTransferBytes);
   Report(state, frames, seconds, "push 0x3FFFF bytes");
}

} // namespace

BENCHMARK(BM_Pull)->Arg(300)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Push)->Arg(300)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
