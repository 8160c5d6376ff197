// The file dialog's listing of a USB folder of 2,000 entries (1,900 files
// of which half match the filter, 100 folders), sizes and the destination's
// fit included: printed as the share of one 50 ms tick it takes, since the
// main window's timers wait while the GUI thread lists (target below 1; a
// folder is listed once per choice, so a tick or two is what the pilot
// notices at most).

#include "bench/OffscreenApplication.h"
#include "bench/ThreadCpu.h"
#include "dialogs/base/DialogFileSelect.h"
#include "panel/Commons.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr double TickSeconds = 0.050;

void EnsureApplication()
{
   if (QApplication::instance() == nullptr) {
      bench::EnsureOffscreenApplication("filedialog_bench");
      panel::Commons::SetScreenSize(QSize(1024, 600));
   }
}

struct UsbFolder
{
   UsbFolder()
   {
      std::filesystem::create_directories(path);
      for (int i = 0; i < 100; ++i)
         std::filesystem::create_directories(path / ("folder" + std::to_string(i)));
      for (int i = 0; i < 1900; ++i) {
         std::ofstream(path / ("track" + std::to_string(i) + (i % 2 == 0 ? ".gpx" : ".txt"))) << "<gpx/>";
      }
   }
   ~UsbFolder()
   {
      std::error_code error;
      std::filesystem::remove_all(path, error);
   }
   std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("filedialog-bench-" + std::to_string(::getpid()));
};

void ListUsbFolder(benchmark::State& state)
{
   EnsureApplication();
   const UsbFolder usb;
   double cpu = 0;
   for (auto _ : state) {
      const double start = bench::ThreadCpuSeconds();
      dialog::DialogFileSelect d(QStringLiteral("Import"), nullptr, usb.path, dialog::DialogFileSelect::TextMode::SizeFits,
                                 {QStringLiteral("*.gpx")}, usb.path);
      benchmark::DoNotOptimize(d.GetSelectedData());
      cpu += bench::ThreadCpuSeconds() - start;
   }
   if (state.iterations() > 0)
      state.counters["tick_share"] = cpu / static_cast<double>(state.iterations()) / TickSeconds;
}
BENCHMARK(ListUsbFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
