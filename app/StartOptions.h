#pragma once

#include "options/rilo/EngineType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// What the command line asks of a run: the board's own flags ("-touch",
// "-debug") and the development options of a run without the aircraft.
struct StartOptions
{
   std::string can;                        // "" = SocketCAN when can0 exists, else the virtual bus
   std::uint32_t seconds = 0;              // 0 = until a signal or a power-off
   std::optional<std::uint32_t> serial;    // in place of the board's serial number
   std::optional<rilo::EngineType> engine; // predefined parameter settings
   bool debug = false;
   bool touch = false;
   // The window's size, one of the board's screens ("--screen=1024x600");
   // 0 x 0 takes the primary screen's size.
   int screenWidth = 0;
   int screenHeight = 0;
   bool noScreen = false; // "--no-screen": no window even where a screen exists
   // "--panel NAME": the panel shown first, by its name ("chart"); "" = the
   // layout's start screen. The window resolves the name.
   std::string panel;
};

// "WxH" with both sides within 320x240 .. 4096x4096.
bool ParseScreenSize(std::string_view text, int& width, int& height);

// The command line as the program reads it. The whole argument vector also
// goes to Qt unchanged: what the program does not know ("-platform eglfs",
// "-plugin evdevtouch") is Qt's, or nobody's.
struct StartArguments
{
   StartOptions options;
   bool help = false;               // "--help": the usage text, no run
   std::string error;               // a known option with a malformed value; "" = none
   std::vector<std::string> others; // not the program's, in order
};
StartArguments ParseStartArguments(int argc, char** argv);
// The options and what each does: on standard output when asked for
// ("--help"), else on standard error after the error that brought it.
void PrintUsage(bool asked);

} // namespace core
