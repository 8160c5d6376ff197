// The network dialog's refresh: the longest time the GUI thread is held by
// one refresh of all three groups (Wi-Fi, mobile with a ready card, so its
// signal is read too, and Ethernet) against stand-in tools that answer at
// once (arg 0) or hang until their limit (arg 1), as a share of one 50 ms
// tick. "blocking" runs the tools one after the other on the GUI thread,
// as the dialog did; "async" is the status poller the dialog uses now.

#include "services/network/Ethernet.h"
#include "services/network/Modem.h"
#include "services/network/StatusPoller.h"
#include "services/network/Supplicant.h"
#include "services/network/ToolRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double TickMs = 50.0;

QCoreApplication& App()
{
   static int argc = 1;
   static char name[] = "network_bench";
   static char* argv[] = {name, nullptr};
   static QCoreApplication app(argc, argv);
   return app;
}

// A board root with the three interfaces and the four tools on PATH; hang
// makes every tool wait after its answer until it is ended.
void MakeBoard(bool hang)
{
   static const QString root = QString::fromUtf8(TARVO_BINARY_DIR) + "/bench-tmp/network";
   static const QByteArray path = qgetenv("PATH");
   QDir(root).removeRecursively();
   for (const char* name : {"wlan0", "wwan0", "eth0"}) {
      QDir().mkpath(root + "/sys/class/net/" + name);
   }
   QDir().mkpath(root + "/bin");
   const auto tool = [&](const char* name, const QByteArray& answer) {
      QFile file(root + "/bin/" + name);
      file.open(QIODevice::WriteOnly);
      file.write("#!/bin/sh\ncat <<'EOF'\n" + answer + "EOF\n" + (hang ? "exec sleep 30\n" : ""));
      file.close();
      file.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
   };
   tool("wpa_cli", "ssid=Hangar\nkey_mgmt=WPA2-PSK\nwpa_state=COMPLETED\nip_address=192.168.1.23\n");
   tool("qmicli", "Slot [1]:\n\tCard state: 'present'\n\tApplication [1]:\n\t\tApplication type:  'usim (2)'\n"
                  "\t\tApplication state: 'ready'\nLTE:\n\tRSSI: '-65 dBm'\n");
   tool("ip", "eth0 UP 10.0.0.2/24\n");
   tool("mdio", "0x796d\n");
   qputenv("PATH", (root + "/bin:").toUtf8() + path);
   ::setenv("TARVO_ROOT", root.toUtf8().constData(), 1);
}

void Report(benchmark::State& state, double worstMs)
{
   state.counters["worst_stall_ms"] = worstMs;
   state.counters["tick_share"] = worstMs / TickMs;
}

// The refresh as the dialog ran it: each tool waited for on the GUI thread.
void BM_RefreshBlocking(benchmark::State& state)
{
   App();
   MakeBoard(state.range(0) != 0);
   double worst = 0;
   for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      using network::Modem;
      using network::Supplicant;
      benchmark::DoNotOptimize(Supplicant::Blocking()(QStringLiteral("status"), {}).output);
      benchmark::DoNotOptimize(Modem::Blocking()(QStringLiteral("--uim-get-card-status"), {}));
      benchmark::DoNotOptimize(Modem::Blocking()(QStringLiteral("--nas-get-signal-info"), {}));
      benchmark::DoNotOptimize(network::RunTool({"ip", network::Ethernet::IpArguments(), network::Ethernet::LimitMs}));
      benchmark::DoNotOptimize(
         network::RunTool({"mdio", network::Ethernet::MdioArguments(), network::Ethernet::LimitMs}));
      worst = std::max(worst, static_cast<double>(t.nsecsElapsed()) / 1e6);
   }
   Report(state, worst);
}

// The poller: the longest gap between the turns of a 1 ms timer while one
// refresh runs, less the timer's own period.
void BM_RefreshAsync(benchmark::State& state)
{
   App();
   MakeBoard(state.range(0) != 0);
   network::StatusPoller poller(true, [](network::StatusPoller::Group, const network::RowTexts&) {});
   double worst = 0;
   double startMs = 0; // the longest time starting the tools took
   for (auto _ : state) {
      QElapsedTimer gap;
      double longest = 0;
      QTimer pulse;
      pulse.setInterval(1);
      QObject::connect(&pulse, &QTimer::timeout, [&] {
         longest = std::max(longest, static_cast<double>(gap.nsecsElapsed()) / 1e6 - 1.0);
         gap.restart();
      });
      pulse.start();
      gap.start();
      poller.Refresh();
      const double starting = static_cast<double>(gap.nsecsElapsed()) / 1e6;
      startMs = std::max(startMs, starting);
      longest = std::max(longest, starting);
      gap.restart();
      while (poller.IsRunning()) {
         QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      }
      worst = std::max(worst, longest);
   }
   state.counters["start_ms"] = startMs;
   Report(state, worst);
}

} // namespace

BENCHMARK(BM_RefreshBlocking)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshAsync)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
