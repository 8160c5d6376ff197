#include "app/StartOptions.h"

#include "foundation/log/Log.h"
#include "foundation/system/CommandLine.h"

#include <algorithm>
#include <iterator>

namespace core {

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
   const auto malformed = [&r](std::string_view option, std::string_view why) {
      if (r.error.empty()) {
         r.error = std::string(option) + ": " + std::string(why);
      }
   };
   common::CommandLine args(argc, argv);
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
         if (std::find(std::begin(ValueOptions), std::end(ValueOptions), a) != std::end(ValueOptions)) {
            malformed(a, "its value is missing");
         } else {
            r.others.emplace_back(a);
         }
      }
   }
   return r;
}

void PrintUsage()
{
   TARVO_LOG(app, "usage: tarvo [--can=socket:<interface>|virtual:<folder>] [--seconds N] [--serial N]\n"
                  "             [--engine TYPE] [--screen WxH] [--no-screen] [--panel NAME] [-touch] [-debug]\n"
                  "             [--help] [Qt's own options, such as -platform NAME]\n"
                  "  --screen WxH   the window's size, one of the board's screens (1024x600,\n"
                  "                 1280x800, 800x600, 600x1024); default the primary screen's\n"
                  "  --no-screen    runs without a window (as where no screen exists)\n"
                  "  --panel NAME   the panel shown first: chart, classic, engine, modern-chart, ...\n"
                  "                 (default the layout's start screen)\n"
                  "  --engine TYPE  starts with the predefined bands and alarms of an engine type\n"
                  "                 (300 Rotax 912 iS, 100 Rotax 912 100 HP, ...), as the parameter\n"
                  "                 editor applies them; without it the parameters have no bands.");
}

} // namespace core
