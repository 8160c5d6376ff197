// Plays the other units of the aircraft on the virtual CAN bus: the air-data,
// attitude and GNSS unit and the engine unit, with their signs of life and
// their values along a short scripted flight.

#include "can/port/VirtualCan.h"
#include "can/service/execute/ExecuteRequest.h"
#include "foundation/log/Log.h"
#include "foundation/system/CommandLine.h"
#include "tools/unitsim/SimConstellation.h"
#include "tools/unitsim/SimUnit.h"
#include "tools/unitsim/Simulator.h"
#include "tools/unitsim/bootloader/SimBootloader.h"
#include "tools/unitsim/responders/RespondingUnits.h"
#include "tools/unitsim/units/GripUnit.h"

#include <QLoggingCategory>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The choices of one run, filled once by ParseOptions and then only read by main and Run. An empty
// std::optional means the unit or fault it stands for is left out, which keeps "not given" apart
// from every node number.
struct Options
{
   std::string bus;           // "" = the default folder under TARVO_ROOT
   std::uint32_t seconds = 0; // 0 = until the flight ends (or forever with --loop)
   std::uint32_t startS = 0;  // seconds into the flight where it starts
   bool loop = false;
   // Run also parks the aircraft when the production station plays, whatever this says.
   bool parked = false;
   bool overheat = false;
   bool help = false;                      // "--help": the usage text, no run
   bool testMode = false;                  // asks the display to enter its test mode
   std::optional<std::uint8_t> bootloader; // hardware id of a unit waiting in its boot loader
   std::string reportFile;                 // the production station asks for the report, kept here
   bool grip = false;                      // a stick grip on the bus
   bool autopilot = false;                 // the autopilot's two servos on the bus
   bool transition = false;                // ... waiting for their firmware transition
   std::optional<std::uint8_t> refuseNode; // a unit that refuses the display's transfers
   std::optional<std::uint8_t> stallNode;  // a unit that lets them time out
   std::optional<std::uint8_t> stallDataNode; // ... once it made itself known
};

// The production station: serial 333 on a node of its own.
constexpr std::uint8_t StationNode = 250;
// Run gives this id and the serial below to both the simulated unit and its responder identity, so
// the two describe the same station.
constexpr std::uint8_t StationHardwareId = 60;
constexpr std::uint32_t StationSerial = 333;

// The options and what each does: on standard output when asked for
// ("--help"), else on standard error.
void PrintUsage(bool asked)
{
   // clang-format off
   constexpr std::string_view Text =
      "usage: unitsim [--bus <folder>] [--seconds N] [--loop] [--overheat]\n"
      "               [--start-at S] [--parked] [--test-mode]\n"
      "               [--bootloader <hardware id>]\n"
      "               [--report-station <file>] [--grip]\n"
      "               [--autopilot] [--transition]\n"
      "               [--refuse-transfers N] [--stall-transfers N]\n"
      "               [--stall-data-transfers N] [--help]\n"
      "  Plays an air-data/attitude/GNSS unit (node 210) and an engine unit (node 230,\n"
      "  Rotax 912 iS) on the virtual CAN bus along a scripted circuit (engine running,\n"
      "  taxi, take-off, climb, turn, cruise, descent, landing, taxi back, engine stop;\n"
      "  about 10.7 minutes, 12.2 with --overheat).\n"
      "  --bus: the virtual bus's folder (default tmp/vcan below TARVO_ROOT, where the\n"
      "  display looks by default).\n"
      "  --seconds N: ends after N seconds.\n"
      "  --loop: flies the circuit again and again; without it the program ends with\n"
      "  the flight.\n"
      "  --overheat: after the cruise the oil temperature climbs into its red range\n"
      "  (1.5 minutes more).\n"
      "  --start-at: the flight starts S seconds into its script (0-3600; 90 is\n"
      "  airborne in the climb, 200 in the turn).\n"
      "  --parked: the flight stays where it starts (--start-at 630: on the ground\n"
      "  with the engine stopped, where the display lets its settings be restored).\n"
      "  --test-mode: asks the display to start its test mode once it is on the\n"
      "  bus.\n"
      "  --bootloader: also a unit of that hardware id (1-255) in its boot loader,\n"
      "  asking for its firmware and reporting the image it received.\n"
      "  --report-station: also the production station (serial 333), which asks\n"
      "  the display for its report every 5 s until the archive comes, and keeps\n"
      "  it in the file; no engine unit runs then, and the aircraft stays where\n"
      "  the circuit starts, on the ground.\n"
      "  --grip: also a stick grip (node 215, serial 1100), for its key map.\n"
      "  --autopilot: also the autopilot's servos (nodes 150 and 151, serials 6001\n"
      "  and 9001, hardware 1.3 and 2.1), their firmware transition done.\n"
      "  --transition: the autopilot's servos waiting for their firmware transition\n"
      "  (implies --autopilot).\n"
      "  --refuse-transfers N: the unit at node N refuses every push and download\n"
      "  the display asks of it (a full or busy flash), so each of its tries fails.\n"
      "  --stall-transfers N: the unit at node N takes no frame in, so each of the\n"
      "  display's tries waits out its time; its signs of life go on, but it never\n"
      "  answers the display's questions for its identity, so the display never\n"
      "  knows it whole and starts no transfer with it.\n"
      "  --stall-data-transfers N: the unit at node N makes itself known (it\n"
      "  answers its module information and configuration and the commands) but\n"
      "  takes no frame of a transfer in (downloads, uploads, pushes, pulls, flash\n"
      "  programming): the display starts its transfers with it, and each try\n"
      "  waits out its time and is tried again.\n"
      "  --help: this text.\n"
      "  Ctrl-C (or SIGTERM) ends it.";
   // clang-format on
   TARVO_LOG_AT(tools, asked ? common::log::Level::Out : common::log::Level::Info, "{}", Text);
}

// Walks the arguments once through a chain of tests. Each test yields something only when the
// current argument is its option, so the first match takes the argument. An unknown argument or a
// number marked not ok gives nullopt, which main turns into the usage text and exit code 2. A
// repeated option overwrites the earlier value.
std::optional<Options> ParseOptions(int argc, char** argv)
{
   Options o;
   common::CommandLine args(argc, argv);
   while (args.Next()) {
      if (args.Flag("--help")) {
         // Parsing goes on after this flag, so "--help" followed by an unknown argument still
         // counts as a wrong call: usage on standard error and exit code 2 instead of 0.
         o.help = true;
      } else if (args.Flag("--loop")) {
         o.loop = true;
      } else if (args.Flag("--parked")) {
         o.parked = true;
      } else if (args.Flag("--overheat")) {
         o.overheat = true;
      } else if (args.Flag("--grip")) {
         o.grip = true;
      } else if (args.Flag("--autopilot")) {
         o.autopilot = true;
      } else if (args.Flag("--transition")) {
         // The transition concerns the servos, and Run puts them on the bus only when autopilot is
         // set, so this flag has to set both.
         o.autopilot = true;
         o.transition = true;
      } else if (args.Flag("--test-mode")) {
         o.testMode = true;
      } else if (auto r = args.Value("--report-station")) {
         o.reportFile = std::string(*r);
      } else if (auto b = args.Value("--bus")) {
         o.bus = std::string(*b);
      } else if (auto s = args.Unsigned("--seconds")) {
         if (!s->ok) {
            return std::nullopt;
         }
         // No bounds are given here, and a 0 passes: Run takes it as no time limit, the same as
         // leaving the option out.
         o.seconds = s->value;
      } else if (auto a = args.Unsigned("--start-at", 0, 3600)) {
         if (!a->ok) {
            return std::nullopt;
         }
         o.startS = a->value;
      } else if (auto refuse = args.Unsigned("--refuse-transfers", 1, 255)) {
         if (!refuse->ok) {
            return std::nullopt;
         }
         // The bounds 1 to 255 asked for above are what lets the cast to eight bits keep the
         // value; with a wider range, 256 would turn into node 0.
         o.refuseNode = static_cast<std::uint8_t>(refuse->value);
      } else if (auto stall = args.Unsigned("--stall-transfers", 1, 255)) {
         if (!stall->ok) {
            return std::nullopt;
         }
         o.stallNode = static_cast<std::uint8_t>(stall->value);
      } else if (auto stallData = args.Unsigned("--stall-data-transfers", 1, 255)) {
         if (!stallData->ok) {
            return std::nullopt;
         }
         o.stallDataNode = static_cast<std::uint8_t>(stallData->value);
      } else if (auto h = args.Unsigned("--bootloader", 1, 255)) {
         if (!h->ok) {
            return std::nullopt;
         }
         o.bootloader = static_cast<std::uint8_t>(h->value);
      } else {
         return std::nullopt;
      }
   }
   return o;
}

// Hardware ids of the displays.
bool IsDisplay(std::uint8_t hardwareId)
{
   // The argument is the message code of a sign of life. Run checks for that kind of frame first,
   // because the code of another frame need not be a hardware id.
   return hardwareId == 10 || hardwareId == 28;
}

// The station's execute command MakeProductionReport (105), no reply.
can::Message MakeReportRequest(std::uint8_t display)
{
   using can::service::execute::DId;
   const can::service::execute::Dii dii(DId::MakeProductionReport);
   // The archive does not come back as an answer to this frame. It arrives as a push to the
   // station's node, where Run looks for it with GetPushed, so the source given here and the node
   // Run searches must stay the same.
   return can::service::MakeControlFrame(can::Id::ExecuteRequest, StationNode, display,
                                         can::service::MakeWord0(0, dii.GetRaw(), 0u), 0);
}

// The execute command StartInternalTest (99) from the air-data unit, no reply.
can::Message MakeStartInternalTest(std::uint8_t display)
{
   using can::service::execute::DId;
   const can::service::execute::Dii dii(DId::StartInternalTest);
   // The command goes out under the air-data unit's own node number, so on the bus it looks like
   // any other frame of that unit.
   return can::service::MakeControlFrame(can::Id::ExecuteRequest, unitsim::AirDataUnit::DefaultNode, display,
                                         can::service::MakeWord0(0, dii.GetRaw(), 0u), 0);
}

// Builds the simulator and the responders, joins them to the bus and then drives everything from
// one loop until the time is up, the flight ends or a stop signal comes. Returns 0 after a normal
// end, 1 when the bus does not open and 2 when a transfer option names a node that nobody plays.
// Both failures return before any processing is started.
int Run(const Options& options, const sigset_t& stopSignals)
{
   unitsim::SimulatorOptions simOptions;
   simOptions.loop = options.loop;
   simOptions.overheat = options.overheat;
   simOptions.startS = options.startS;
   // Every unit the responders answer for makes itself known.
   simOptions.compass = true;
   simOptions.ioBox = true;
   // The station works at the factory: no engine runs there and the
   // aircraft does not fly (the display gives its report only on the
   // ground with the engine stopped, however long it takes).
   const bool station = !options.reportFile.empty();
   simOptions.engine = !station;
   simOptions.parked = station || options.parked;
   // The simulator, the responders and the boot loader need a way to send before the bus object
   // exists. Their send functions hold a reference to this pointer and report false while it is
   // null, so nothing goes out before the port is set or after it is cleared.
   can::VirtualCan* portPtr = nullptr;
   unitsim::Simulator sim([&portPtr](const can::Message& m) { return portPtr != nullptr && portPtr->Send(m); },
                          simOptions);
   // The responders are built from this list, while the simulator gets its units through AddUnit.
   // An extra unit has to be entered in both, and before the responders are constructed below.
   std::vector<unitsim::UnitIdentity> units = unitsim::RespondingUnits::DefaultUnits();
   if (station) {
      sim.AddUnit(std::make_unique<unitsim::IdentityUnit>("production station", StationNode, StationHardwareId,
                                                          StationSerial));
      unitsim::UnitIdentity identity;
      identity.node = StationNode;
      identity.hardwareId = StationHardwareId;
      identity.serial = StationSerial;
      // Without this entry Find(StationNode) in the main loop would have no responder to give, and
      // its result is used there without a check.
      units.push_back(identity);
   }
   if (options.grip) {
      unitsim::UnitIdentity grip;
      grip.node = 215;
      grip.hardwareId = unitsim::GripUnit::HardwareId;
      grip.serial = 1100;
      sim.AddUnit(std::make_unique<unitsim::IdentityUnit>("stick grip", grip.node, grip.hardwareId, grip.serial));
      units.push_back(grip);
   }
   // The list is empty without --autopilot, so the loop below then adds nothing.
   const std::vector<unitsim::UnitIdentity> servos =
      options.autopilot ? unitsim::RespondingUnits::AutopilotServos() : std::vector<unitsim::UnitIdentity>{};
   for (const unitsim::UnitIdentity& servo : servos) {
      sim.AddUnit(std::make_unique<unitsim::IdentityUnit>("autopilot servo", servo.node, servo.hardwareId,
                                                          servo.serial));
      units.push_back(servo);
   }
   // The same units answer the display's service requests.
   unitsim::RespondingUnits responders(
      [&portPtr](const can::Message& m) { return portPtr != nullptr && portPtr->Send(m); }, units);
   responders.PlayServos(options.transition);
   using Transfers = unitsim::RespondingUnits::Transfers;
   for (const auto& [node, transfers] :
        {std::pair{options.refuseNode, Transfers::Refuse}, std::pair{options.stallNode, Transfers::Stall},
         std::pair{options.stallDataNode, Transfers::StallData}}) {
      // Runs once all optional units are in the list, so the grip, a servo or the station can be
      // named as well as the default units. An option that was not given is skipped.
      if (node.has_value() && !responders.SetTransfers(*node, transfers)) {
         TARVO_WARN(tools, "unitsim: no unit plays node {}", static_cast<unsigned>(*node));
         return 2;
      }
   }
   // Written by the receive callback and read by the main loop, hence atomic. It is an int so that
   // -1, no display heard yet, lies outside the node numbers 0 to 255. With several displays the
   // one heard last counts.
   std::atomic<int> displayNode{-1};
   std::unique_ptr<unitsim::SimBootloader> bootloader;
   if (options.bootloader) {
      unitsim::SimBootloader::Config config;
      config.node = *options.bootloader; // a boot loader answers under its hardware id
      bootloader = std::make_unique<unitsim::SimBootloader>(
         config, [&portPtr](const can::Message& m) { return portPtr != nullptr && portPtr->Send(m); });
      bootloader->SetImageCallback([](const std::vector<std::uint8_t>& image) {
         TARVO_OUT(tools, "unitsim: boot loader received {} bytes", image.size());
         std::fflush(stdout);
      });
   }
   // With --test-mode: the display, once its first sign of life is heard,
   // gets the air-data unit's command to start its internal test.
   std::atomic<bool> testModeAsked{!options.testMode};
   // Declared after everything its callback refers to. Locals are destroyed in reverse order, so
   // the port goes first and its callback cannot outlive the simulator, the responders or the boot
   // loader.
   can::VirtualCan port(
      [&sim, &responders, &bootloader, &testModeAsked, &portPtr, &displayNode](const can::Message& m) {
         if (can::IsSignOfLife(m) && IsDisplay(m.GetMessageCode())) {
            displayNode = m.GetSource();
         }
         // The flag starts as true without --test-mode, so the block is then never entered. The
         // exchange stands last on purpose: it sets the flag only for a display's sign of life,
         // and only the caller that finds it still false sends. Put first, it would use up the one
         // request on some other unit's frame.
         if (!testModeAsked.load() && can::IsSignOfLife(m) && IsDisplay(m.GetMessageCode())
             && !testModeAsked.exchange(true)) {
            const bool sent = portPtr != nullptr && portPtr->Send(MakeStartInternalTest(m.GetSource()));
            TARVO_OUT(tools, "unitsim: test mode asked of the display at node {}{}", unsigned{m.GetSource()},
                      sent ? "" : " (not sent)");
         }
         sim.Receive(m);
         responders.Receive(m);
         if (bootloader) {
            bootloader->Process(m);
         }
      },
      options.bus.empty() ? can::VirtualCan::GetDefaultFolder() : options.bus);
   if (!port.IsOpen()) {
      TARVO_WARN(tools, "unitsim: cannot open the virtual bus");
      return 1;
   }
   // Set before the processing and the responders start, so that an answer to the very first frame
   // already finds the port.
   portPtr = &port;
   port.StartLoopProcess();
   responders.Start();
   TARVO_OUT(tools, "unitsim: {} units on {}", sim.GetUnitCount(), port.GetName().c_str());
   // Standard output to a pipe or file is normally buffered in blocks; the flush lets a reading
   // script see the line at once.
   std::fflush(stdout);

   using Clock = std::chrono::steady_clock;
   constexpr auto Tick = std::chrono::milliseconds(10);
   const auto start = Clock::now();
   // All the times begin at the same instant, so the first pass prints a status line at once, and
   // the station asks as soon as a display is known instead of after 5 s.
   auto last = start;
   auto nextReport = start;
   auto nextAsk = start;
   // The air-data unit's GNSS sky, for the displays' constellation plot.
   unitsim::ConstellationBroadcaster constellations;
   int result = 0;
   for (;;) {
      const auto now = Clock::now();
      // Measured on the steady clock from the start, not in flight time, so --start-at does not
      // shorten it and a change of the system time does not matter.
      if (options.seconds > 0 && now - start >= std::chrono::seconds(options.seconds)) {
         break;
      }
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
      // A pass within the same millisecond does not step, and its time is kept for the next one.
      if (elapsed.count() > 0) {
         // A stall (the machine was busy) is not made up in one burst.
         sim.Step(static_cast<std::uint32_t>(std::min<long long>(elapsed.count(), 200)));
         // Moves on by the whole milliseconds measured, not by the capped step. After 350 ms the
         // flight advances 200 ms and the other 150 ms are dropped; after 10.7 ms it advances 10
         // ms and the remaining 0.7 ms count next time.
         last += elapsed;
      }
      if (unitsim::UnitResponders* airData = responders.Find(unitsim::AirDataUnit::DefaultNode);
          airData != nullptr) {
         constellations.Tick(
            static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()),
            *airData);
      }
      if (bootloader) {
         const auto ms =
            static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
         bootloader->SendReportIfDue(ms);
         // Frames lost on a busy machine's bus do not end the transfer.
         bootloader->AskAgainIfSilent(ms);
      }
      // Nothing is asked until a display was heard, since the request needs its node. Each due
      // pass first looks whether the report has come, so the file is written up to 5 s after its
      // arrival.
      if (station && now >= nextAsk && displayNode.load() >= 0) {
         const can::service::push::Dii report(can::service::push::DId::ProductionReport);
         if (const auto bytes = responders.Find(StationNode)->GetPushed(report)) {
            std::ofstream(options.reportFile, std::ios::binary)
               .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
            TARVO_OUT(tools, "unitsim: production report received, {} bytes", bytes->size());
            std::fflush(stdout);
            // No later time reaches this value, so the station neither asks again nor rewrites the
            // file, while the rest of the simulation goes on.
            nextAsk = Clock::time_point::max();
         } else {
            portPtr->Send(MakeReportRequest(static_cast<std::uint8_t>(displayNode.load())));
            nextAsk = now + std::chrono::seconds(5);
         }
      }
      if (sim.IsFinished()) {
         TARVO_OUT(tools, "unitsim: flight finished");
         break;
      }
      // The next line is due 5 s after the last due time, not after now, so the lines keep to the
      // 5 s grid from the start even when a pass runs late.
      if (now >= nextReport) {
         // The heading is in radians and is turned into degrees for the line below: 1.5708 prints
         // as 90.0.
         const unitsim::FlightState s = sim.GetState();
         TARVO_OUT(tools,
                   "unitsim: t={:3.0f} s {:<8} IAS {:5.1f} m/s ALT {:6.1f} m HDG {:5.1f} deg RPM {:4.0f} OIL {:5.1f} "
                   "degC frames {}",
                   s.timeS, unitsim::FlightScript::GetPhaseName(sim.GetPhase()), s.ias, s.altitude,
                   s.heading * 180.0 / std::numbers::pi, s.rpm, s.oilTemperature,
                   static_cast<unsigned long long>(sim.GetFramesSent()));
         std::fflush(stdout);
         nextReport += std::chrono::seconds(5);
      }
      // The whole tick goes into the nanosecond field, 10 ms being 10,000,000. That field must
      // stay below 1,000,000,000, so a tick of a second or more would have to fill the seconds
      // field too.
      const timespec ts{0, std::chrono::duration_cast<std::chrono::nanoseconds>(Tick).count()};
      // This is both the pause of the loop and the place where a stop signal is taken. It works
      // because main has blocked these signals, so they stay pending until this call. On a timeout
      // it returns -1, which matches neither signal, and the loop goes on.
      const int sig = sigtimedwait(&stopSignals, nullptr, &ts);
      if (sig == SIGINT || sig == SIGTERM) {
         TARVO_OUT(tools, "unitsim: {}, ending", sig == SIGINT ? "SIGINT" : "SIGTERM");
         break;
      }
   }
   // The responders stop while the port is still there for a last answer, then the port's
   // processing ends. The pointer is cleared last, after which a send only reports false.
   responders.Stop();
   port.StopLoopProcess();
   portPtr = nullptr;
   std::fflush(stdout);
   return result;
}

} // namespace

int main(int argc, char** argv)
{
   const std::optional<Options> options = ParseOptions(argc, argv);
   if (!options) {
      PrintUsage(false);
      return 2;
   }
   if (options->help) {
      PrintUsage(true);
      return 0;
   }
   // Turns off the debug messages of all Qt logging categories, so they do not mix with the
   // program's own lines.
   QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

   // Has to come before Run starts anything: a new thread inherits the signal mask of its creator.
   // A thread started earlier would still accept SIGINT or SIGTERM and the default action would
   // end the program without the orderly stop.
   const sigset_t stopSignals = common::BlockStopSignals();

   try {
      return Run(*options, stopSignals);
   } catch (const std::exception& e) {
      TARVO_WARN(tools, "Exception caught in main(): {}", e.what());
      // The shell sees this as exit code 255, apart from the 1 and 2 that Run and the option check
      // return.
      return -1;
   }
}
