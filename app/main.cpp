// The display program at this stage: opens the CAN bus, runs the receive
// thread and the CAN handler's update loop, takes its node id and announces
// itself once a second, keeps the list of the units heard (and can program
// their firmware), and drives the aircraft-state model from a 50 ms tick:
// parameters, alarms and messages. Messages print as lines, the instruments
// as a status line once a second. Ends on SIGINT or SIGTERM (or after
// --seconds), every thread joined.

#include "app/ConsolePopup.h"
#include "app/ConsoleStatus.h"
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "can/port/PortFactory.h"
#include "foundation/system/CommandLine.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"
#include "foundation/units/Unit.h"
#include "options/rilo/EngineType.h"
#include "state/format/ValueFormat.h"
// Qt's keyword macros ("signals") would break the state headers above: the
// QObject headers come last.
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/oldservice/ApsRequester.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// This program as a unit of the bus: software 1.0 on hardware 1.0.
constexpr std::uint16_t ProgramVersion = 0x1010;
constexpr std::uint32_t ProgramBuild = 1;

// The day this program was built, from the compiler's "Mmm dd yyyy".
common::JulianDay BuildDate()
{
   static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
   const std::string_view date(__DATE__);
   int month = 0;
   for (int i = 0; i < 12; ++i) {
      if (date.substr(0, 3) == Months[i]) {
         month = i + 1;
      }
   }
   const int day = std::atoi(std::string(date.substr(4, 2)).c_str());
   const int year = std::atoi(std::string(date.substr(7, 4)).c_str());
   return common::JulianDay(year, month, day);
}

struct Options
{
   std::string can;          // "" = SocketCAN when can0 exists, else the virtual bus
   std::uint32_t seconds = 0; // 0 = until a signal
   std::uint32_t serial = 1;
   std::optional<rilo::EngineType> engine; // predefined parameter settings
   bool debug = false;
};

void PrintUsage()
{
   std::fprintf(stderr,
                "usage: tarvo [--can=socket:<interface>|virtual:<folder>] [--seconds N] [--serial N]\n"
                "             [--engine TYPE] [-debug]\n"
                "  --engine TYPE  starts with the predefined bands and alarms of an engine type\n"
                "                 (300 Rotax 912 iS, 100 Rotax 912 100 HP, ...), as the parameter\n"
                "                 editor applies them; without it the parameters have no bands.\n");
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
   Options o;
   common::CommandLine args(argc, argv);
   while (args.Next()) {
      if (args.Flag("-debug") || args.Flag("--debug")) {
         o.debug = true;
      } else if (auto v = args.Value("--can")) {
         o.can = std::string(*v);
      } else if (auto s = args.Unsigned("--seconds")) {
         if (!s->ok) {
            return std::nullopt;
         }
         o.seconds = s->value;
      } else if (auto n = args.Unsigned("--serial")) {
         if (!n->ok) {
            return std::nullopt;
         }
         o.serial = n->value;
      } else if (auto e = args.Unsigned("--engine")) {
         if (!e->ok) {
            return std::nullopt;
         }
         o.engine = static_cast<rilo::EngineType>(e->value);
      } else {
         return std::nullopt;
      }
   }
   return o;
}

void PrintStatus(const tarvo::CANHandler& handler, const TarvoUnitCAN& unit, const tarvo::Model& model)
{
   const auto& autoId = handler.GetServiceHandler().GetAutoId();
   const char* state = "listening";
   switch (autoId.GetState()) {
   case can::SOLAutoId::State::Init:
      state = "listening";
      break;
   case can::SOLAutoId::State::Test:
      state = "testing";
      break;
   case can::SOLAutoId::State::Fixed:
      state = "fixed";
      break;
   }
   const std::string units = tarvo::FormatUnits(unit.GetUnitList(), unit.GetNodeId());
   std::printf("tarvo: node %u %s | units %s | %s | values %llu\n", static_cast<unsigned>(unit.GetNodeId()), state,
               units.c_str(), tarvo::FormatInstruments(model).c_str(),
               static_cast<unsigned long long>(handler.GetValuesStored()));
   std::fflush(stdout);
}

int Run(const Options& options, const sigset_t& stopSignals)
{
   static const unit::FormatterUtf8 unitFormatter;
   vazu::format::SetUnitFormatter(&unitFormatter);

   can::DirectNOD nod;
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   unit->GetUnitList().SetOwnIdentity({ProgramBuild, ProgramVersion, options.serial, BuildDate()});
   // The firmware-programming requester outlives the handler that points to it.
   can::oldservice::APS_A aps(unit);
   tarvo::CANHandler handler(unit, nod, options.serial);
   tarvo::InitCAN(handler, *unit, aps);
   // Undone on every way out, after the threads have stopped (they stop
   // before the end of Run, or never started) and before the handler goes.
   struct CanLink
   {
      tarvo::CANHandler& handler;
      TarvoUnitCAN& unit;
      ~CanLink() { tarvo::ExitCAN(handler, unit); }
   } canLink{handler, *unit};
   // The pop-up outlives the model, which points to it.
   tarvo::ConsolePopup popup;
   tarvo::Model model(options.serial, nod);
   model.Initialize(&handler);
   if (options.engine && !model.LoadPredefinedParameters(*options.engine)) {
      return 2;
   }
   model.SetPopup(&popup);

   std::string error;
   std::unique_ptr<can::AbstractCanPort> port =
      can::CreatePort(options.can, [&handler](const can::Message& m) { handler.Process(m); }, &error);
   if (!port) {
      std::fprintf(stderr, "tarvo: %s\n", error.c_str());
      return 2;
   }
   std::printf("tarvo: CAN port %s\n", port->GetName().c_str());
   unit->SetPort(port.get());
   handler.GetServiceHandler().GetAutoId().Reset(); // the listening time starts with the bus
   port->StartLoopProcess();
   handler.StartUpdateLoop();

   // The main window's tick: the model every 50 ms; on ticks 1, 21, 41, ...
   // the one-second update, the sign of life and the status line.
   using Clock = std::chrono::steady_clock;
   constexpr auto TickPeriod = std::chrono::milliseconds(50);
   const auto start = Clock::now();
   const auto end = options.seconds > 0 ? start + std::chrono::seconds(options.seconds) : Clock::time_point::max();
   auto next = start;
   bool running = true;
   for (std::uint32_t tick = 1; running; ++tick) {
      // The unit list's timer and the answers the CAN threads queued for it.
      QCoreApplication::processEvents();
      model.Update50ms();
      if (tick % 20 == 1) {
         model.Update1s();
         handler.GetServiceHandler().PostSignOfLife();
         PrintStatus(handler, *unit, model);
      }
      next += TickPeriod;
      if (Clock::now() > next + TickPeriod) {
         next = Clock::now(); // fell behind: no burst of ticks to catch up
      }
      for (;;) {
         const auto now = Clock::now();
         if (now >= end) {
            running = false;
            break;
         }
         const auto until = std::min(next, end);
         if (now >= until) {
            break;
         }
         const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
         const timespec ts{static_cast<time_t>(wait.count() / 1000000000),
                           static_cast<long>(wait.count() % 1000000000)};
         const int sig = sigtimedwait(&stopSignals, nullptr, &ts);
         if (sig == SIGINT || sig == SIGTERM) {
            std::printf("tarvo: %s, ending\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
            running = false;
            break;
         }
         // EAGAIN: the tick is over; EINTR: wait on.
      }
   }

   // Receive thread first (it enters the handler), then the update loop; the
   // port goes only when nothing can send through it any more.
   port->StopLoopProcess();
   handler.StopUpdateLoop();
   model.SetPopup(nullptr);
   unit->SetPort(nullptr);
   port.reset();
   std::printf("tarvo: ended\n");
   return 0;
}

} // namespace

int main(int argc, char** argv)
{
   const std::optional<Options> options = ParseOptions(argc, argv);
   if (!options) {
      PrintUsage();
      return 2;
   }
   // Before the node object and its unit list (the list's timer and queued
   // answers need the event loop); static, so it outlives the node object.
   static int qtArgc = 1;
   static char qtName[] = "tarvo";
   static char* qtArgv[] = {qtName, nullptr};
   static QCoreApplication app(qtArgc, qtArgv);
   if (!options->debug) {
      QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
   }

   // SIGINT and SIGTERM are taken by the main loop only: block them before
   // any thread starts, so every thread inherits the mask.
   const sigset_t stopSignals = common::BlockStopSignals();

   // Only the board (no TARVO_ROOT) sets the real system clock and RTC; a
   // desktop run keeps its clock inside the process.
   if (common::GetRoot().empty()) {
      common::system::InstallTimeBackend(common::system::MakeKernelTimeBackend());
   }

   try {
      return Run(*options, stopSignals);
   } catch (const std::exception& e) {
      std::fprintf(stderr, "Exception caught in main(): %s\n", e.what());
      return -1;
   }
}
