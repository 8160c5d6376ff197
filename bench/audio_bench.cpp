// The sound path: MP3 decoding as a multiple of real time for a 60 s mono
// prompt (made by sox and lame), and the time from Push to the first sample
// written to the device, against the physical window of one period (1024
// frames, 23 ms) to the whole device buffer (8192 frames, 186 ms).

#include "services/audio/MadDecode.h"
#include "services/audio/Player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double Seconds = 60.0;
constexpr double PeriodMs = 1024.0 * 1000.0 / 44100.0;
constexpr double BufferMs = 8192.0 * 1000.0 / 44100.0;

const std::vector<unsigned char>& Prompt()
{
   static const std::vector<unsigned char> mp3 = [] {
      const std::filesystem::path dir = std::filesystem::path(TARVO_BINARY_DIR) / "bench-tmp" / "audio";
      std::filesystem::create_directories(dir);
      const std::string wav = (dir / "prompt.wav").string();
      const std::string out = (dir / "prompt.mp3").string();
      const std::string command = "sox -n -r 44100 -c 1 -b 16 '" + wav
                                + "' synth 60 sine 300-900 vol 0.5 && lame --quiet -t '" + wav + "' '" + out + "'";
      if (std::system(command.c_str()) != 0) {
         return std::vector<unsigned char>{};
      }
      std::ifstream in(out, std::ios::binary);
      return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   }();
   return mp3;
}

void BM_Mp3DecodeRealTime(benchmark::State& state)
{
   const std::vector<unsigned char>& mp3 = Prompt();
   if (mp3.empty()) {
      state.SkipWithError("sox or lame missing");
      return;
   }
   common::audio::MadDecode decoder;
   double total = 0;
   for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(decoder.Decode(mp3).size());
      total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
   }
   state.counters["x_realtime"] = Seconds * static_cast<double>(state.iterations()) / total;
}

// The device takes every write at once, so what is measured is the
// player's own share of the window.
void BM_PushToFirstSample(benchmark::State& state)
{
   std::atomic<long long> firstNs{0};
   std::atomic<bool> armed{false};
   core::audio::Player player(update::ModelData::CPU::PC, [&](const short* samples, unsigned long frames) -> long {
      // Disarmed before the time is published: disarming after it could
      // undo the next round's arming (the bench then waited for ever).
      if (samples[0] != 0 && armed.exchange(false)) {
         firstNs = std::chrono::steady_clock::now().time_since_epoch().count();
      }
      return static_cast<long>(frames);
   });
   double worstMs = 0;
   double sumMs = 0;
   for (auto _ : state) {
      firstNs = 0;
      armed = true;
      const long long t0 = std::chrono::steady_clock::now().time_since_epoch().count();
      player.Push(std::vector<short>(1024, 1000));
      while (firstNs == 0) {
         std::this_thread::yield();
      }
      const double ms = static_cast<double>(firstNs - t0) / 1e6;
      sumMs += ms;
      worstMs = std::max(worstMs, ms);
   }
   state.counters["avg_of_period"] = sumMs / static_cast<double>(state.iterations()) / PeriodMs;
   state.counters["worst_of_period"] = worstMs / PeriodMs;
   state.counters["worst_of_buffer"] = worstMs / BufferMs;
}

} // namespace

BENCHMARK(BM_Mp3DecodeRealTime)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PushToFirstSample)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);
BENCHMARK_MAIN();
