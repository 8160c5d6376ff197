// The display program as a pilot starts it with scripts/run: the time from
// the start to its first frame (printed against its limit of 1 s) and the
// CPU it takes on the chart panel (all its threads, printed against the
// limit of a quarter of one core), on the screen there is (Xvfb under
// scripts/test), in a 1024 x 600 window on the data root of scripts/run
// (scripts/run-root: databases, terrain, vector tiles, sounds; laid out once
// under the build tree). Idle: no bus, nothing changes. Simulated flight:
// the unit simulator on the virtual bus, as scripts/run starts it (its
// taxi and the map's first turn); airborne: the simulator started in the
// climb of its circuit, the map moving. Each prints the frames per second
// it drew beside the CPU share; values change, and the figures tell what
// drawing them costs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double FirstFrameLimitSeconds = 1.0;
constexpr double IdleCpuLimit = 0.25; // of one core
constexpr double IdleWindowSeconds = 10.0;
constexpr double StartTimeoutSeconds = 60.0;

using Clock = std::chrono::steady_clock;

// User and system time of the process and all its threads, in seconds.
double ProcessCpuSeconds(pid_t pid)
{
   std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
   std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
   const std::size_t close = text.rfind(')');
   if (close == std::string::npos) {
      return 0.0;
   }
   std::istringstream fields(text.substr(close + 2));
   std::string field;
   unsigned long long utime = 0;
   unsigned long long stime = 0;
   // Fields from the state (3rd) on: utime is the 14th, stime the 15th.
   for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) {
         utime = std::stoull(field);
      } else if (i == 15) {
         stime = std::stoull(field);
      }
   }
   return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Child
{
   pid_t pid = -1;
   int out = -1; // its standard error
};

// A program of the build tree with its arguments, its output on a pipe.
Child Start(const std::filesystem::path& root, const std::string& program, const std::vector<std::string>& args)
{
   int fds[2];
   if (pipe(fds) != 0) {
      return {};
   }
   const pid_t pid = fork();
   if (pid == 0) {
      dup2(fds[1], STDERR_FILENO);
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      setenv("TARVO_ROOT", root.c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      // As scripts/run draws: Mesa in the display's own thread unless the
      // caller chose otherwise.
      setenv("LP_NUM_THREADS", "0", 0);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) {
         argv.push_back(const_cast<char*>(a.c_str()));
      }
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
   }
   close(fds[1]);
   fcntl(fds[0], F_SETFL, O_NONBLOCK);
   return {pid, fds[0]};
}

// Reads the child's output until the line turns up; false on its end or
// after the time-out.
bool WaitForLine(const Child& child, const std::string& line, double timeoutSeconds)
{
   std::string seen;
   const auto end = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
   while (Clock::now() < end) {
      pollfd p{child.out, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
         char buffer[4096];
         const ssize_t n = read(child.out, buffer, sizeof buffer);
         if (n == 0) {
            return false;
         }
         if (n > 0) {
            seen.append(buffer, static_cast<std::size_t>(n));
            if (seen.find(line) != std::string::npos) {
               return true;
            }
            if (seen.size() > 65536) {
               seen.erase(0, seen.size() - 1024);
            }
         }
      }
   }
   return false;
}

// What the child printed that the benchmark reads: the window's frame
// count, which it reports every second with -debug ("MainPanel: N frames"),
// the first and the last seen while draining, with the times they came.
struct FrameReports
{
   std::string partial; // the line begun
   long long firstFrames = -1;
   long long lastFrames = -1;
   Clock::time_point firstTime;
   Clock::time_point lastTime;

   void Take(const char* text, std::size_t size)
   {
      partial.append(text, size);
      std::size_t end = 0;
      while ((end = partial.find('\n')) != std::string::npos) {
         const std::string line = partial.substr(0, end);
         partial.erase(0, end + 1);
         long long frames = 0;
         if (std::sscanf(line.c_str(), "MainPanel: %lld frames", &frames) == 1) {
            if (firstFrames < 0) {
               firstFrames = frames;
               firstTime = Clock::now();
            }
            lastFrames = frames;
            lastTime = Clock::now();
         }
      }
      if (partial.size() > 65536) {
         partial.clear();
      }
   }
   // Frames per second between the first and the last report; 0 without two.
   double GetRate() const
   {
      const double seconds = std::chrono::duration<double>(lastTime - firstTime).count();
      return firstFrames >= 0 && seconds > 0.5 ? static_cast<double>(lastFrames - firstFrames) / seconds : 0.0;
   }
};

// Keeps the child's output flowing so that its logging never blocks; the
// frame reports go to reports when given.
void Drain(const Child& child, double seconds, FrameReports* reports = nullptr)
{
   const auto end = Clock::now() + std::chrono::duration<double>(seconds);
   char buffer[4096];
   while (Clock::now() < end) {
      pollfd p{child.out, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
         const ssize_t n = read(child.out, buffer, sizeof buffer);
         if (n <= 0) {
            return;
         }
         if (reports != nullptr) {
            reports->Take(buffer, static_cast<std::size_t>(n));
         }
      }
   }
}

void Stop(Child& child)
{
   if (child.pid > 0) {
      kill(child.pid, SIGTERM);
      waitpid(child.pid, nullptr, 0);
      close(child.out);
      child.pid = -1;
   }
}

// The data root of scripts/run, laid out by its own script once per build
// tree; empty when that failed.
std::filesystem::path RunRoot()
{
   static const std::filesystem::path root = [] {
      const std::filesystem::path r = std::filesystem::path(TARVO_BINARY_DIR) / "bench-run-root";
      const std::string command = "TARVO_ROOT='" + r.string() + "' '" TARVO_SOURCE_DIR "/scripts/run-root' '"
                                + TARVO_BINARY_DIR + "' >/dev/null";
      return std::system(command.c_str()) == 0 ? r : std::filesystem::path();
   }();
   return root;
}

// What the bus carries while the chart panel is measured.
enum class Flight
{
   None,     // no bus: nothing changes
   Taxi,     // the simulator from its start: the taxi, the map's first turn
   Airborne, // the simulator started in the climb of its circuit
};

// The simulator's script at about a minute and a half: climbing out of the
// field, the map moving under the aircraft.
constexpr const char* AirborneStartS = "90";

void ChartPanel(benchmark::State& state, Flight flight)
{
   if (std::getenv("DISPLAY") == nullptr) {
      state.SkipWithError("no X server");
      return;
   }
   const std::filesystem::path root = RunRoot();
   if (root.empty()) {
      state.SkipWithError("scripts/run-root failed");
      return;
   }
   for (auto _ : state) {
      // No ends left of an earlier run on the virtual bus (root's tmp/vcan).
      std::error_code error;
      std::filesystem::remove_all(root / "tmp" / "vcan", error);
      Child simulator;
      if (flight == Flight::Taxi) {
         simulator = Start(root, TARVO_BINARY_DIR "/tools/unitsim/unitsim", {"--loop", "--overheat"});
      } else if (flight == Flight::Airborne) {
         simulator = Start(root, TARVO_BINARY_DIR "/tools/unitsim/unitsim",
                           {"--loop", "--overheat", "--start-at", AirborneStartS});
      }
      const auto started = Clock::now();
      // -debug: the window reports its frame count every second.
      Child child = Start(root, TARVO_BINARY_DIR "/program/tarvo",
                          {"--engine", "300", "--screen=1024x600", "--panel=chart", "-debug"});
      if (child.pid < 0 || !WaitForLine(child, "MainPanel: first frame.", StartTimeoutSeconds)) {
         state.SkipWithError("the program showed no frame");
         Stop(child);
         Stop(simulator);
         break;
      }
      const double firstFrame = std::chrono::duration<double>(Clock::now() - started).count();
      // Settled: the map's first zoom-in over (and the units heard).
      Drain(child, 3.0);
      const double cpu0 = ProcessCpuSeconds(child.pid);
      const auto t0 = Clock::now();
      FrameReports reports;
      Drain(child, IdleWindowSeconds, &reports);
      const double share = (ProcessCpuSeconds(child.pid) - cpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
      Stop(child);
      Stop(simulator);
      state.counters["first_frame_s"] = firstFrame;
      state.counters["first_frame_ratio"] = firstFrame / FirstFrameLimitSeconds;
      state.counters["cpu_share"] = share;
      state.counters["cpu_ratio"] = share / IdleCpuLimit;
      state.counters["frames_per_s"] = reports.GetRate();
   }
}

void BM_ChartPanelIdle(benchmark::State& state)
{
   ChartPanel(state, Flight::None);
}
BENCHMARK(BM_ChartPanelIdle)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ChartPanelSimulatedFlight(benchmark::State& state)
{
   ChartPanel(state, Flight::Taxi);
}
BENCHMARK(BM_ChartPanelSimulatedFlight)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ChartPanelAirborne(benchmark::State& state)
{
   ChartPanel(state, Flight::Airborne);
}
BENCHMARK(BM_ChartPanelAirborne)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
