/*
 * Turns the command line into a StartArguments value and prints the usage text. The parser neither
 * stops at a mistake nor reports it: it collects the options, the unrecognised arguments and the
 * first error in one pass. RunProgram then acts on the result, testing the error before the help
 * request and both before it uses an option.
 */
#include "app/StartOptions.h"

#include "foundation/log/Log.h"
#include "foundation/system/CommandLine.h"

#include <algorithm>
#include <iterator>

namespace core {

// Splits at the first lower-case x: "1024x600" gives 1024 and 600, while "1024X600" is refused.
// width and height are written only on success, so a refused size leaves the caller's values as
// they were.
bool ParseScreenSize(std::string_view text, int& width, int& height)
{
   const std::size_t x = text.find('x');
   if (x == std::string_view::npos) {
      return false;
   }
   const std::optional<std::uint32_t> w = common::ParseDecimal(text.substr(0, x));
   const std::optional<std::uint32_t> h = common::ParseDecimal(text.substr(x + 1));
   // The board's screens lie well inside these bounds; a window smaller than
   // the menus or larger than any X server's screen is a typing error.
   if (!w || !h || *w < 320 || *h < 240 || *w > 4096 || *h > 4096) {
      // The limits are inclusive and the two minimums differ: 320x240 and 600x1024 pass, while
      // 300x1024 fails on its width.
      return false;
   }
   width = static_cast<int>(*w);
   height = static_cast<int>(*h);
   return true;
}

namespace {

// The options that take a value: given last, without one, they are
// malformed, not unknown.
constexpr std::string_view ValueOptions[] = {"--can", "--seconds", "--serial", "--screen", "--panel", "--engine"};

} // namespace

StartArguments ParseStartArguments(int argc, char** argv)
{
   StartArguments r;
   StartOptions& o = r.options;
   // Keeps the first error and drops later ones, so the message names the leftmost mistake.
   const auto malformed = [&r](std::string_view option, std::string_view why) {
      if (r.error.empty()) {
         r.error = std::string(option) + ": " + std::string(why);
      }
   };
   common::CommandLine args(argc, argv);
   // One branch handles each argument. An option given twice keeps its last value: "--seconds 5
   // --seconds 9" leaves 9.
   while (args.Next()) {
      if (args.Flag("-debug") || args.Flag("--debug")) {
         o.debug = true;
      } else if (args.Flag("-touch")) {
         o.touch = true;
      } else if (args.Flag("--help")) {
         r.help = true;
      } else if (auto v = args.Value("--can")) {
         o.can = std::string(*v);
      } else if (auto s = args.Unsigned("--seconds")) {
         // The value is stored below even when it did not parse. That has no effect on the run,
         // because RunProgram returns as soon as it sees the error.
         if (!s->ok) {
            malformed("--seconds", "not a number of seconds");
         }
         o.seconds = s->value;
      } else if (auto n = args.Unsigned("--serial")) {
         if (!n->ok) {
            malformed("--serial", "not a serial number");
         }
         o.serial = n->value;
      } else if (args.Flag("--no-screen")) {
         o.noScreen = true;
      } else if (auto size = args.Value("--screen")) {
         if (!ParseScreenSize(*size, o.screenWidth, o.screenHeight)) {
            malformed("--screen", "'" + std::string(*size) + "' is no size WxH from 320x240 to 4096x4096");
         }
      } else if (auto name = args.Value("--panel")) {
         o.panel = std::string(*name);
      } else if (auto e = args.Unsigned("--engine")) {
         if (!e->ok) {
            malformed("--engine", "not an engine type number");
         }
         o.engine = static_cast<rilo::EngineType>(e->value);
      } else {
         const std::string_view a = args.Current();
         // A listed option gets here only when the branches above found no value for it: a
         // trailing "--serial" gives the error "--serial: its value is missing". Qt's "-platform"
         // is not listed and goes to others. A new option that takes a value needs an entry in the
         // list, or its missing value would pass as an unknown argument.
         if (std::find(std::begin(ValueOptions), std::end(ValueOptions), a) != std::end(ValueOptions)) {
            malformed(a, "its value is missing");
         } else {
            r.others.emplace_back(a);
         }
      }
   }
   return r;
}

// asked picks the log level: Out for --help, Info after a refused command line. The text is passed
// as an argument and not as the format, so braces in it would print as they stand.
void PrintUsage(bool asked)
{
   // clang-format off
   constexpr std::string_view Text =
      "usage: tarvo [options] [Qt's own options, such as -platform NAME]\n"
      "  --can=socket:<interface>  the CAN port: SocketCAN on that interface (can0 when none)\n"
      "  --can=virtual:<folder>    the virtual bus of that folder, which tools/unitsim joins\n"
      "                  (default: SocketCAN when can0 exists, else the virtual bus in\n"
      "                  tmp/vcan below TARVO_ROOT)\n"
      "  --seconds N     ends after N seconds as a power-off does (exit 0)\n"
      "  --serial N      the board's serial number in place of the stored one\n"
      "  --engine TYPE   starts with the predefined bands and alarms of an engine type\n"
      "                  (300 Rotax 912 iS, 100 Rotax 912 100 HP, ...), as the parameter\n"
      "                  editor applies them; without it the parameters have no bands\n"
      "  --screen WxH    the window's size, one of the board's screens (1024x600,\n"
      "                  1280x800, 800x600, 600x1024); default the primary screen's\n"
      "  --no-screen     runs without a window, as where no screen exists\n"
      "  --panel NAME    the panel shown first: chart, classic, engine, modern-chart, ...\n"
      "                  (default the layout's start screen)\n"
      "  -touch          the touch interface a touch screen gets by itself: the on-screen\n"
      "                  keyboard and the route-planning panel\n"
      "  -debug          lets the debug lines out (also --debug)\n"
      "  --help          this text\n"
      "Environment:\n"
      "  TARVO_ROOT      the data root in front of every absolute path the program\n"
      "                  touches (tmp, db, map, etc, dev, sys, proc, rw); unset on the\n"
      "                  board only, where the program also sets the system clock\n"
      "  DISPLAY         the X display of the window; off the board, without it (nor\n"
      "                  WAYLAND_DISPLAY) the program runs as with --no-screen\n"
      "scripts/run builds Release and starts tarvo with tools/unitsim on .run-root/; it\n"
      "takes --screen and --panel as above and\n"
      "  --charts        adds a made-up raster and approach chart\n"
      "and hands every other argument to tarvo. Ctrl-C ends both programs.";
   // clang-format on
   TARVO_LOG_AT(app, asked ? common::log::Level::Out : common::log::Level::Info, "{}", Text);
}

} // namespace core
