// nmeapeer: plays a GNSS receiver or an external navigator on a serial line.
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
//                      "\r\n"
//   --rate <n>         sentences a second (default 10)
//   --silent           sends nothing
//   --seconds <n>      ends after n seconds (default: at SIGTERM or SIGINT)
// It prints "nmeapeer ready" on standard output once the line exists.

#include <algorithm>
#include <cerrno>
#include <chrono>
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
   bool silent = false;
};

long SpeedOf(speed_t code)
{
   struct Row
   {
      speed_t code;
      long bps;
   };
   static constexpr Row rows[] = {{B1200, 1200},     {B2400, 2400},     {B4800, 4800},   {B9600, 9600},
                                  {B19200, 19200},   {B38400, 38400},   {B57600, 57600}, {B115200, 115200},
                                  {B230400, 230400}, {B460800, 460800}, {B0, 0}};
   for (const Row& r : rows) {
      if (r.code == code) {
         return r.bps;
      }
   }
   return -1;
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
                           "[--gpx <file>] [--sentence <text>]... [--rate <n>] [--silent] [--seconds <n>]\n");
      return 2;
   }
   std::signal(SIGTERM, OnSignal);
   std::signal(SIGINT, OnSignal);
   std::signal(SIGPIPE, SIG_IGN);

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
      int slave = -1;
      char name[256] = {};
      if (::openpty(&out, &slave, name, nullptr, nullptr) != 0) {
         std::fprintf(stderr, "nmeapeer: openpty: %s\n", std::strerror(errno));
         return 1;
      }
      termios raw{};
      ::tcgetattr(slave, &raw);
      ::cfmakeraw(&raw);
      ::tcsetattr(slave, TCSANOW, &raw);
      ::close(slave); // the port side opens it by the link
      ::unlink(o.link.c_str());
      if (::symlink(name, o.link.c_str()) != 0) {
         std::fprintf(stderr, "nmeapeer: link %s: %s\n", o.link.c_str(), std::strerror(errno));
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
   while (g_stop == 0) {
      if (o.seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(o.seconds)) {
         break;
      }
      std::this_thread::sleep_for(period);
      if (o.silent || o.sentences.empty()) {
         continue;
      }
      bool matched = true;
      if (o.speed > 0 && watch >= 0) {
         termios t{};
         matched = ::tcgetattr(watch, &t) == 0 && SpeedOf(::cfgetospeed(&t)) == o.speed;
      }
      std::string bytes = o.sentences[index++ % o.sentences.size()] + "\r\n";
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
