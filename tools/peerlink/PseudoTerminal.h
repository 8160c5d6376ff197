#pragma once

// The pseudo-terminal the device peers play on: the display's port opens
// the link, the peer keeps the master. Header-only, for the peer programs.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace peerlink {

struct SpeedRow
{
   speed_t code;
   long bps;
};

inline constexpr SpeedRow SpeedRows[] = {{B1200, 1200},     {B2400, 2400},    {B4800, 4800},   {B9600, 9600},
                                         {B19200, 19200},   {B38400, 38400},  {B57600, 57600}, {B115200, 115200},
                                         {B230400, 230400}, {B460800, 460800}};

// The termios code of a line speed; 9600 for one termios has no code for.
inline speed_t SpeedCode(long bps)
{
   for (const SpeedRow& r : SpeedRows) {
      if (r.bps == bps) {
         return r.code;
      }
   }
   return B9600;
}

// The line speed of a termios code; 0 for B0, -1 for one not in the table.
inline long SpeedOf(speed_t code)
{
   if (code == B0) {
      return 0;
   }
   for (const SpeedRow& r : SpeedRows) {
      if (r.code == code) {
         return r.bps;
      }
   }
   return -1;
}

// Opens a raw pseudo-terminal (at `bps` when above 0) and puts a link to its
// port side at `link`. The master, or -1 with the reason printed under the
// program's name.
inline int OpenLinked(const std::string& link, long bps, const char* program)
{
   int master = -1;
   int slave = -1;
   char name[256] = {};
   if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      std::fprintf(stderr, "%s: openpty: %s\n", program, std::strerror(errno));
      return -1;
   }
   termios raw{};
   ::tcgetattr(slave, &raw);
   ::cfmakeraw(&raw);
   if (bps > 0) {
      ::cfsetspeed(&raw, SpeedCode(bps));
   }
   ::tcsetattr(slave, TCSANOW, &raw);
   ::close(slave); // the port side opens it by the link
   ::unlink(link.c_str());
   if (::symlink(name, link.c_str()) != 0) {
      std::fprintf(stderr, "%s: link %s: %s\n", program, link.c_str(), std::strerror(errno));
      ::close(master);
      return -1;
   }
   return master;
}

} // namespace peerlink
