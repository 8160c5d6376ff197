// nmeapeer: plays a GNSS receiver, an external navigator or a FLARM on a
// serial line.
//
//   nmeapeer --link <path> [options]            its own pseudo-terminal, the
//                                               port side linked at <path>
//   nmeapeer --device <path> --watch <port>     writes to <path> (one end of a
//                                               socat pair) and watches the
//                                               speed of <port>, the other end
// Options:
//   --speed <bps>      the speed it sends at; while the port is set to
//                      another speed only garbled bytes arrive (0: any)
//   --gpx <file>       the sentences gpsbabel makes of a GPX file
//   --sentence <text>  a literal sentence (repeatable), sent as given plus
//                      "\r\n"; one ending in "*hh" must carry its right
//                      checksum, or the peer refuses to start
//   --flarm            plays a FLARM: every second GGA, RMC, PFLAU and a
//                      PFLAA for each target (the first in alarm level 2),
//                      every tenth second a PFLAE and a PFLAO as well
//   --targets <n>      FLARM targets (default 3)
//   --phases <t>,<q>   talks t seconds, then keeps quiet q seconds, in turn
//   --rate <n>         sentences a second (default 10)
//   --silent           sends nothing
//   --seconds <n>      ends after n seconds (default: at SIGTERM or SIGINT)
// It prints "nmeapeer ready" on standard output once the line exists.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tools/peerlink/PseudoTerminal.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
   g_stop = 1;
}

struct Options
{
   std::string link;
   std::string device;
   std::string watch;
   std::string gpx;
   std::vector<std::string> sentences;
   long speed = 0;
   long rate = 10;
   long seconds = 0;
   long targets = 3;
   long talkSeconds = 0;
   long quietSeconds = 0;
   bool silent = false;
   bool flarm = false;
};

std::string Checksummed(const std::string& body)
{
   unsigned x = 0;
   for (const char c : body) {
      x ^= static_cast<unsigned char>(c);
   }
   char tail[8];
   std::snprintf(tail, sizeof tail, "*%02X", x);
   return "$" + body + tail;
}

// A sentence given with "*hh" must carry the XOR of what lies between '$'
// and '*'.
bool ChecksumHolds(const std::string& sentence)
{
   const std::size_t star = sentence.rfind('*');
   if (sentence.empty() || sentence.front() != '$' || star == std::string::npos || star + 3 != sentence.size()) {
      return true; // no checksum to check
   }
   return Checksummed(sentence.substr(1, star - 1)) == sentence;
}

// One second of a FLARM at 46 N 14 E: the fix, the status with the alarm of
// target 0, each target, and now and then an error and an alert zone.
std::vector<std::string> FlarmCycle(long second, long targets)
{
   char body[160];
   std::vector<std::string> out;
   const long hms = (12 * 3600 + second) % 86400;
   std::snprintf(body, sizeof body, "GPGGA,%02ld%02ld%02ld,4600.000,N,01400.000,E,1,08,0.9,500.0,M,46.9,M,,",
                 hms / 3600, hms / 60 % 60, hms % 60);
   out.push_back(Checksummed(body));
   std::snprintf(body, sizeof body, "GPRMC,%02ld%02ld%02ld,A,4600.000,N,01400.000,E,050.0,090.0,121226,,,A", hms / 3600,
                 hms / 60 % 60, hms % 60);
   out.push_back(Checksummed(body));
   out.push_back(Checksummed(targets > 0 ? "PFLAU,3,1,2,1,2,-30,2,100,500,DD8F12" : "PFLAU,0,1,2,1,0,,0,,,"));
   for (long i = 0; i < targets; ++i) {
      const double angle = static_cast<double>(second) * 0.1 + static_cast<double>(i);
      const long radius = 500 + 700 * i;
      const long north = std::lround(radius * std::cos(angle));
      const long east = std::lround(radius * std::sin(angle));
      std::snprintf(body, sizeof body, "PFLAA,%d,%ld,%ld,%ld,2,%06lX,%ld,,%d,%.1f,%d", i == 0 ? 2 : 0, north, east,
                    50 * (i - 1), i == 0 ? 0xDD8F12L : 0x4B0000L + i, (second * 6 + 90 * i) % 360,
                    30 + static_cast<int>(i), 0.5 * static_cast<double>(i), i == 0 ? 1 : 8);
      out.push_back(Checksummed(body));
   }
   if (second % 10 == 0) {
      out.push_back(Checksummed("PFLAE,A,2,21,Supply voltage low"));
      out.push_back(Checksummed("PFLAO,2,0,460100000,140100000,1000,0,2000,1800000000,ABC123,2,41"));
   }
   return out;
}

// The sentences gpsbabel writes for a GPX file (run without a shell).
std::vector<std::string> FromGpx(const std::string& file)
{
   int fds[2];
   if (::pipe(fds) != 0) {
      return {};
   }
   const pid_t pid = ::fork();
   if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execlp("gpsbabel", "gpsbabel", "-i", "gpx", "-f", file.c_str(), "-o", "nmea", "-F", "-", nullptr);
      ::_exit(127);
   }
   ::close(fds[1]);
   std::string text;
   char buffer[4096];
   ssize_t n;
   while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
   }
   ::close(fds[0]);
   int status = 0;
   ::waitpid(pid, &status, 0);
   std::vector<std::string> lines;
   std::size_t at = 0;
   while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) {
         end = text.size();
      }
      std::string line = text.substr(at, end - at);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
         line.pop_back();
      }
      if (!line.empty() && line.front() == '$') {
         lines.push_back(line);
      }
      at = end + 1;
   }
   return lines;
}

bool Parse(int argc, char** argv, Options& o)
{
   for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
      const char* v = nullptr;
      if (a == "--silent") {
         o.silent = true;
         continue;
      }
      if (a == "--flarm") {
         o.flarm = true;
         continue;
      }
      if ((v = next()) == nullptr) {
         return false;
      }
      if (a == "--link") {
         o.link = v;
      } else if (a == "--device") {
         o.device = v;
      } else if (a == "--watch") {
         o.watch = v;
      } else if (a == "--gpx") {
         o.gpx = v;
      } else if (a == "--sentence") {
         o.sentences.emplace_back(v);
      } else if (a == "--speed") {
         o.speed = std::strtol(v, nullptr, 10);
      } else if (a == "--rate") {
         o.rate = std::max(1L, std::strtol(v, nullptr, 10));
      } else if (a == "--seconds") {
         o.seconds = std::strtol(v, nullptr, 10);
      } else if (a == "--targets") {
         o.targets = std::max(0L, std::strtol(v, nullptr, 10));
      } else if (a == "--phases") {
         char* end = nullptr;
         o.talkSeconds = std::max(0L, std::strtol(v, &end, 10));
         o.quietSeconds = end != nullptr && *end == ',' ? std::max(0L, std::strtol(end + 1, nullptr, 10)) : 0;
      } else {
         return false;
      }
   }
   return !o.link.empty() || !o.device.empty();
}

} // namespace

int main(int argc, char** argv)
{
   Options o;
   if (!Parse(argc, argv, o)) {
      std::fprintf(stderr, "usage: nmeapeer --link <path> | --device <path> --watch <port> [--speed <bps>] "
                           "[--gpx <file>] [--sentence <text>]... [--flarm] [--targets <n>] [--phases <t>,<q>] "
                           "[--rate <n>] [--silent] [--seconds <n>]\n");
      return 2;
   }
   std::signal(SIGTERM, OnSignal);
   std::signal(SIGINT, OnSignal);
   std::signal(SIGPIPE, SIG_IGN);

   for (const std::string& sentence : o.sentences) {
      if (!ChecksumHolds(sentence)) {
         std::fprintf(stderr, "nmeapeer: wrong checksum in %s\n", sentence.c_str());
         return 1;
      }
   }
   if (!o.gpx.empty()) {
      const std::vector<std::string> lines = FromGpx(o.gpx);
      if (lines.empty()) {
         std::fprintf(stderr, "nmeapeer: gpsbabel gave no sentences for %s\n", o.gpx.c_str());
         return 1;
      }
      o.sentences.insert(o.sentences.end(), lines.begin(), lines.end());
   }

   int out = -1;   // where the sentences go
   int watch = -1; // whose termios tells the port's speed
   if (!o.link.empty()) {
      out = peerlink::OpenLinked(o.link, 0, "nmeapeer");
      if (out < 0) {
         return 1;
      }
      watch = out; // termios requests on the master reach the port side
   } else {
      out = ::open(o.device.c_str(), O_WRONLY | O_NOCTTY);
      if (out < 0) {
         std::fprintf(stderr, "nmeapeer: open %s: %s\n", o.device.c_str(), std::strerror(errno));
         return 1;
      }
      if (!o.watch.empty()) {
         watch = ::open(o.watch.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
      }
   }
   ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) | O_NONBLOCK); // a full line never stops it
   std::printf("nmeapeer ready\n");
   std::fflush(stdout);

   const auto start = std::chrono::steady_clock::now();
   const auto period = std::chrono::microseconds(1000000 / o.rate);
   std::size_t index = 0;
   long lastCycle = -1;
   while (g_stop == 0) {
      if (o.seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(o.seconds)) {
         break;
      }
      std::this_thread::sleep_for(period);
      const long elapsed = static_cast<long>(
         std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
      if (o.flarm && index >= o.sentences.size()) {
         if (elapsed == lastCycle) {
            continue; // one cycle a second
         }
         lastCycle = elapsed;
         o.sentences = FlarmCycle(elapsed, o.targets);
         index = 0;
      }
      const bool quiet = o.talkSeconds > 0 && elapsed % (o.talkSeconds + o.quietSeconds) >= o.talkSeconds;
      if (quiet && o.flarm) {
         index = o.sentences.size(); // a quiet second's cycle is dropped, not sent late
      }
      if (o.silent || quiet || o.sentences.empty()) {
         continue;
      }
      bool matched = true;
      if (o.speed > 0 && watch >= 0) {
         termios t{};
         matched = ::tcgetattr(watch, &t) == 0 && peerlink::SpeedOf(::cfgetospeed(&t)) == o.speed;
      }
      std::string bytes = o.sentences[o.flarm ? index++ : index++ % o.sentences.size()] + "\r\n";
      if (!matched) {
         // What a receiver set to another speed makes of the line: no '$',
         // no sentence.
         for (char& c : bytes) {
            c = static_cast<char>(static_cast<unsigned char>(c) ^ 0xA5u);
            if (c == '$') {
               c = static_cast<char>(0xFF);
            }
         }
      }
      if (::write(out, bytes.data(), bytes.size()) < 0 && errno != EAGAIN && errno != EIO) {
         break;
      }
   }
   if (!o.link.empty()) {
      ::unlink(o.link.c_str());
   }
   ::close(out);
   if (watch >= 0 && watch != out) {
      ::close(watch);
   }
   return 0;
}
