#include "app/StartOptions.h"

#include "foundation/log/Log.h"
#include "foundation/system/CommandLine.h"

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

std::optional<StartOptions> ParseStartOptions(int argc, char** argv)
{
   StartOptions o;
   common::CommandLine args(argc, argv);
   while (args.Next()) {
      if (args.Flag("-debug") || args.Flag("--debug")) {
         o.debug = true;
      } else if (args.Flag("-touch")) {
         o.touch = true;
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
      } else if (args.Flag("--no-screen")) {
         o.noScreen = true;
      } else if (auto size = args.Value("--screen")) {
         if (!ParseScreenSize(*size, o.screenWidth, o.screenHeight)) {
            return std::nullopt;
         }
      } else if (auto name = args.Value("--panel")) {
         o.panel = std::string(*name);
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

void PrintUsage()
{
   TARVO_LOG(app, "usage: tarvo [--can=socket:<interface>|virtual:<folder>] [--seconds N] [--serial N]\n"
                  "             [--engine TYPE] [--screen WxH] [--no-screen] [--panel NAME] [-touch] [-debug]\n"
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
