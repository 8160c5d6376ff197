// devicepeer: plays a serial device of the display on a pseudo-terminal.
//
//   devicepeer --link <path> --device <kind> [options]
//
// Kinds and what they do:
//   atr833  sends its alive message every second, acknowledges standby and
//           swap, reports the frequencies, answers the data request with
//           all data
//   krt2    sends 'S' every second, acknowledges standby and swap after
//           --ack-delay ms (default 100) and applies them
//   trig    sends its status every second, applies the set sentences
//   trt800  answers the status request with its status, acknowledges the
//           set-code and swap sentences with --ack-code (default 0)
//   acd     sends its COM and XPDR statuses every second and one error
//           report, applies the set and swap sentences
//   gd40    sends the CO, pressure-altitude and temperature records every
//           second (--ppm, --feet, --celsius); --pad blank pads the numbers
//           with blanks as some sensors do (default: zeros)
//   co      sends the maker's CO line every second (--ppm)
// Options:
//   --speed <bps>   the line speed of its side (default 9600)
//   --seconds <n>   ends after n seconds (default: at SIGTERM or SIGINT)
// It prints "devicepeer ready" on standard output once the line exists, and
// one line per frame or sentence it receives ("rx 02 72 10 62" for the
// binary protocols, "rx $FAVRSA*11" for the text ones) or sends ("tx ...").

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "tools/peerlink/PseudoTerminal.h"

namespace {

// Written by the signal handler and read by the main loop; this type is one a handler may set.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
   // Does no more than set the flag, so the loop ends at its next check and main still removes the
   // link and closes the line.
   g_stop = 1;
}

using Bytes = std::vector<std::uint8_t>;

struct Options
{
   std::string link;
   std::string device;
   long speed = 9600;
   // Zero or less sets no time limit.
   long seconds = 0;
   long ackDelayMs = 100;
   char ackCode = '0';
   long ppm = 14;
   long feet = 4500;
   long celsius = 23;
   bool blankPadded = false;
};

// Taken from the steady clock, so setting the system time does not disturb the periods. Just
// differences between two values mean anything.
long NowMs()
{
   return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
         .count());
}

std::string Hex(const Bytes& bytes)
{
   std::string text;
   // Holds a blank, two digits and the terminating zero. The blank is left out before the first
   // byte, giving "02 72 10 62".
   char b[4];
   for (const std::uint8_t x : bytes) {
      std::snprintf(b, sizeof b, "%s%02X", text.empty() ? "" : " ", x);
      text += b;
   }
   return text;
}

std::string Printable(std::string text)
{
   // Removes the whole line end, since Print adds a newline of its own.
   while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
      text.pop_back();
   }
   return text;
}

// Takes the body without '$' and '*' and XORs its characters: "FAVRSA" gives 0x11 and so
// "$FAVRSA*11" with CR and LF.
std::string NmeaSigned(const std::string& body)
{
   std::uint8_t x = 0;
   for (const char c : body) {
      x = static_cast<std::uint8_t>(x ^ static_cast<std::uint8_t>(c));
   }
   char tail[8];
   std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
   return "$" + body + tail;
}

// One played device: bytes in, frames out.
class Played
{
public:
   // The descriptor is borrowed: main opens it, reads from it and closes it.
   explicit Played(int fd) : m_fd(fd) {}
   virtual ~Played() = default;
   // Gets one byte at a time. A read may end in the middle of a frame, so each device that parses
   // keeps its progress in members between calls.
   virtual void Input(std::uint8_t byte) = 0;
   // Called once in each turn of the main loop with the current NowMs value; sending at intervals
   // and delayed answers hang on it.
   virtual void Tick(long now) = 0;

protected:
   void Send(const Bytes& bytes, bool text)
   {
      // The descriptor is non-blocking, so a full line gives EAGAIN, which is passed over without
      // a message. The "tx" line therefore tells what was offered to the line, not what arrived.
      if (::write(m_fd, bytes.data(), bytes.size()) < 0 && errno != EAGAIN) {
         std::fprintf(stderr, "devicepeer: write: %s\n", std::strerror(errno));
      }
      Print("tx", bytes, text);
   }
   void SendText(const std::string& text) { Send(Bytes(text.begin(), text.end()), true); }
   static void Print(const char* what, const Bytes& bytes, bool text)
   {
      std::printf("%s %s\n", what,
                  text ? Printable(std::string(bytes.begin(), bytes.end())).c_str() : Hex(bytes).c_str());
      // Into a pipe, standard output is buffered in blocks; without the flush a program reading
      // along would see the lines late.
      std::fflush(stdout);
   }
   // True at most once per period. There is one timer for each device, so a device can use it for
   // a single interval.
   bool Every(long now, long periodMs)
   {
      if (now - m_last < periodMs) {
         return false;
      }
      // Counts on from now instead of from the due time, so a late turn moves the later ones and
      // does not cause a burst.
      m_last = now;
      return true;
   }

   // Both frequencies are in MHz. Set commands change them and the next report is built from them.
   double m_active = 118.0;
   double m_standby = 121.5;

private:
   int m_fd;
   // Far enough back for the first call to be due at once.
   long m_last = -100000;
};

// Whole MHz and kHz / 5.
std::pair<std::uint8_t, std::uint8_t> Channel(double mhz)
{
   const double whole = std::floor(mhz);
   // The second byte counts steps of 5 kHz: 121.5 gives 121 and 100. Rounding matters, since a
   // fraction such as .005 may come out just under a whole step and would be cut to the one below.
   return {static_cast<std::uint8_t>(whole), static_cast<std::uint8_t>(std::lround((mhz - whole) * 200.0))};
}

// Reads frames with a small state machine: 0 waits for 0x02, 1 for 0x72, 2 takes the message's
// first byte, 3 collects the rest and 4 takes the checksum byte. Take then acts on the message and
// goes back to 0.
class Atr833 : public Played
{
public:
   using Played::Played;
   void Tick(long now) override
   {
      if (Every(now, 1000)) {
         Message({0x10});
      }
   }
   void Input(std::uint8_t b) override
   {
      m_raw.push_back(b);
      switch (m_state) {
      case 0:
         // Starts the raw copy afresh, so stray bytes between frames do not show up in the "rx"
         // line.
         m_raw = {b};
         m_state = b == 0x02 ? 1 : 0;
         return;
      case 1: m_state = b == 0x72 ? 2 : 0; return;
      case 2:
         m_message = {b};
         // The length includes the first byte. Messages other than these two count as a single
         // byte and go straight to the checksum.
         m_length = b == 0x06 ? 2 : b == 0x12 ? 3 : 1;
         m_state = m_length == 1 ? 4 : 3;
         return;
      case 3:
         // Within the data 0x02 is sent twice and counts once: 12 02 02 64 is the message 12 02
         // 64. The first one just sets the flag; the second is stored.
         if (b == 0x02 && !m_doubled) {
            m_doubled = true;
            return;
         }
         m_doubled = false;
         m_message.push_back(b);
         if (static_cast<int>(m_message.size()) == m_length) {
            // An acknowledgement has no checksum byte, so waiting for one would swallow the start
            // of the next frame.
            if (m_message[0] == 0x06) {
               Take();
            } else {
               m_state = 4;
            }
         }
         return;
      default: Take(); return; // the checksum byte
      }
   }

private:
   void Message(const Bytes& message)
   {
      Bytes frame{0x02, 0x72};
      // The checksum starts with 0x72 and takes in the message bytes: 0x10 gives 0x62, so the
      // frame is 02 72 10 62. A doubled 0x02 would cancel itself out in the XOR and is left out.
      std::uint8_t x = 0x72;
      for (const std::uint8_t b : message) {
         frame.push_back(b);
         if (b == 0x02) {
            frame.push_back(b);
         } else {
            x ^= b;
         }
      }
      if (message[0] != 0x06) {
         frame.push_back(x);
      }
      Send(frame, false);
   }
   void Report()
   {
      const auto a = Channel(m_active);
      const auto s = Channel(m_standby);
      Message({0x13, a.first, a.second});
      Message({0x12, s.first, s.second});
   }
   void Take()
   {
      Print("rx", m_raw, false);
      // Reset before acting on the message, so the next byte starts a new search whatever the
      // message was.
      m_state = 0;
      switch (m_message[0]) {
      case 0x12:
         // Both bytes are there, since a 0x12 message is taken at length 3. 0x79 and 0x64 give 121
         // + 100 * 0.005 = 121.5.
         m_standby = m_message[1] + m_message[2] * 0.005;
         Message({0x06, 0x12});
         Report();
         break;
      case 0x11:
         std::swap(m_active, m_standby);
         Message({0x06, 0x11});
         Report();
         break;
      case 0x82: {
         const auto a = Channel(m_active);
         const auto s = Channel(m_standby);
         // Carries both frequencies in one message; the eight bytes after them are sent as zeros.
         Message({0x42, a.first, a.second, s.first, s.second, 0, 0, 0, 0, 0, 0, 0, 0});
         break;
      }
      default: break;
      }
   }

   Bytes m_raw;
   Bytes m_message;
   int m_state = 0;
   int m_length = 0;
   bool m_doubled = false;
};

// Commands change the frequencies as soon as the packet is complete, while the acknowledgement
// waits: Input notes when it is due and Tick sends it.
class Krt2 : public Played
{
public:
   Krt2(int fd, long ackDelayMs) : Played(fd), m_ackDelayMs(ackDelayMs) {}
   void Tick(long now) override
   {
      if (Every(now, 1000)) {
         Send({'S'}, false);
      }
      // -1 means that nothing is pending; resetting it makes the acknowledgement go out once. A
      // second command before the due time moves it, so the two share one answer.
      if (m_ackAt >= 0 && now >= m_ackAt) {
         m_ackAt = -1;
         Send({0x06}, false);
      }
   }
   void Input(std::uint8_t b) override
   {
      // Outside a packet, a byte other than 0x02 is printed and has no further effect.
      if (m_packet.empty() && b != 0x02) {
         Print("rx", {b}, false);
         return;
      }
      m_packet.push_back(b);
      // An 'R' packet has 13 bytes, any other 2. With one byte in hand the length is 2, so the
      // type byte is awaited before it is judged.
      const std::size_t length = m_packet.size() >= 2 && m_packet[1] == 'R' ? 13 : 2;
      if (m_packet.size() < length) {
         return;
      }
      Print("rx", m_packet, false);
      if (m_packet[1] == 'R') {
         m_standby = m_packet[2] + m_packet[3] * 0.005;
      } else if (m_packet[1] == 'C') {
         std::swap(m_active, m_standby);
      }
      m_packet.clear();
      m_ackAt = NowMs() + m_ackDelayMs;
   }

private:
   long m_ackDelayMs;
   long m_ackAt = -1;
   Bytes m_packet;
};

// The Trig's offset-coded frequency characters.
std::string TrigCode(double mhz)
{
   const int whole = static_cast<int>(mhz);
   const int khz = static_cast<int>(std::lround((mhz - whole) * 1000.0));
   // The first character is the whole MHz less 48, the second counts steps of 25 kHz and the third
   // the 5 kHz steps left over. 121.5 gives 73, '0' + 20 and '0', which reads "ID0".
   return {static_cast<char>(whole - 48), static_cast<char>('0' + khz / 25), static_cast<char>('0' + (khz % 25) / 5)};
}

class Trig : public Played
{
public:
   using Played::Played;
   void Tick(long now) override
   {
      if (!Every(now, 1000)) {
         return;
      }
      const std::string a = TrigCode(m_active);
      const std::string s = TrigCode(m_standby);
      std::string body = "PGRMC01";
      // The first two characters of each frequency stand together, and the 5 kHz characters of
      // both follow behind the four zeros.
      body += a.substr(0, 2) + s.substr(0, 2) + "0000" + a[2] + s[2];
      unsigned sum = 0;
      // The sum begins behind "PGRMC", at the digits "01".
      for (std::size_t i = 5; i < body.size(); ++i) {
         sum += static_cast<unsigned char>(body[i]);
      }
      // Each half of the sum's low byte is added to '0', so 10 to 15 become ':' to '?' and not
      // hexadecimal letters: 0xAB is sent as ":;".
      body += static_cast<char>('0' + ((sum >> 4) & 0xF));
      body += static_cast<char>('0' + (sum & 0xF));
      SendText("$" + body + "\r\n");
   }
   void Input(std::uint8_t b) override
   {
      // The carriage return ends a line, so the line feed behind it is dropped and does not open
      // the next one.
      if (b == '\n') {
         return;
      }
      if (b != '\r') {
         m_line.push_back(static_cast<char>(b));
         return;
      }
      Print("rx", Bytes(m_line.begin(), m_line.end()), true);
      if (m_line.size() == 14 && m_line.rfind("$PGRMC0", 0) == 0) {
         // Undoes TrigCode: 'I', 'D' and '0' give 121 + 20 * 0.025 + 0 = 121.5. The character at
         // index 7 then picks standby for '1' and active for others.
         const double mhz = (m_line[8] + 48) + (m_line[9] - 48) * 0.025 + (m_line[11] - 48) * 0.005;
         (m_line[7] == '1' ? m_standby : m_active) = mhz;
      }
      m_line.clear();
   }

private:
   std::string m_line;
};

// The text devices: whole sentences from '$' to the line end.
class TextDevice : public Played
{
public:
   using Played::Played;
   void Input(std::uint8_t b) override
   {
      // A '$' starts over even within a sentence, so a torn one is discarded. Bytes before the
      // first '$' are ignored, because the line is still empty.
      if (b == '$') {
         m_line = "$";
      } else if (b == '\r' || b == '\n') {
         // With CR and LF at the end, the second of them finds an empty line, so a sentence is
         // handled once.
         if (m_line.size() > 1) {
            Print("rx", Bytes(m_line.begin(), m_line.end()), true);
            Sentence(m_line);
         }
         m_line.clear();
      } else if (!m_line.empty()) {
         m_line.push_back(static_cast<char>(b));
      }
   }

protected:
   // Gets the sentence with its '$' and whatever follows the '*', but without the line end.
   virtual void Sentence(const std::string& sentence) = 0;
   // The field after the comma following the head, up to '*'.
   static std::string After(const std::string& sentence, const std::string& head)
   {
      // An empty result stands both for another sentence and for an empty field, and callers act
      // on neither. "$FAVSQP,1234*" with the head "$FAVSQP," gives "1234"; without a '*' the whole
      // rest is returned.
      if (sentence.rfind(head, 0) != 0) {
         return {};
      }
      const std::string rest = sentence.substr(head.size());
      return rest.substr(0, rest.find('*'));
   }

   // Codes are kept as the decimal number their digits spell, so 7000 is stored as 7000 and
   // printed back unchanged.
   unsigned m_code = 7000;
   unsigned m_standbyCode = 2000;

private:
   std::string m_line;
};

class Trt800 : public TextDevice
{
public:
   Trt800(int fd, char ackCode) : TextDevice(fd), m_ackCode(ackCode) {}
   // This device does not speak unasked; all its sentences are answers.
   void Tick(long) override {}

private:
   void Sentence(const std::string& s) override
   {
      if (s.rfind("$FAVRSA", 0) == 0) {
         SendText(NmeaSigned("FAVTSA,0,0,0," + std::to_string(m_code) + "," + std::to_string(m_standbyCode)));
      } else if (const std::string code = After(s, "$FAVSQP,"); !code.empty()) {
         // A set code lands in standby and becomes active with the swap sentence. Both are carried
         // out whatever acknowledgement code is configured.
         m_standbyCode = static_cast<unsigned>(std::strtoul(code.c_str(), nullptr, 10));
         SendText(NmeaSigned(std::string("FAVACK,") + m_ackCode));
      } else if (s.rfind("$FAVSSQ", 0) == 0) {
         std::swap(m_code, m_standbyCode);
         SendText(NmeaSigned(std::string("FAVACK,") + m_ackCode));
      }
   }
   char m_ackCode;
};

class Acd : public TextDevice
{
public:
   using TextDevice::TextDevice;
   void Tick(long now) override
   {
      if (!Every(now, 1000)) {
         return;
      }
      // The error report goes out once, ahead of the first status.
      if (!m_reported) {
         m_reported = true;
         SendText(NmeaSigned("PAAVE,XPDR,2,17,"));
      }
      // Frequencies travel in whole kHz: 121.5 is sent as 121500, and Sentence divides by 1000 on
      // the way back.
      SendText(NmeaSigned("PAAVS,COM," + std::to_string(std::lround(m_active * 1000.0)) + ","
                          + std::to_string(std::lround(m_standby * 1000.0)) + ",0,0"));
      SendText(NmeaSigned("PAAVS,XPDR," + std::to_string(m_code) + ",0,0,0"));
   }

private:
   void Sentence(const std::string& s) override
   {
      if (const std::string khz = After(s, "$PAAVC,S,COM,CHN2,"); !khz.empty()) {
         m_standby = std::strtod(khz.c_str(), nullptr) / 1000.0;
      } else if (s.rfind("$PAAVX,COM,XCHN", 0) == 0) {
         std::swap(m_active, m_standby);
      } else if (const std::string code = After(s, "$PAAVC,S,XPDR,SQUAWK,"); !code.empty()) {
         // Changes the active code directly; this device does not use the standby code.
         m_code = static_cast<unsigned>(std::strtoul(code.c_str(), nullptr, 10));
      }
   }
   bool m_reported = false;
};

class Gd40 : public Played
{
public:
   Gd40(int fd, const Options& o) : Played(fd), m_o(o) {}
   void Input(std::uint8_t) override {}
   void Tick(long now) override
   {
      if (!Every(now, 1000)) {
         return;
      }
      char line[64];
      const bool blank = m_o.blankPadded;
      // Fixed widths keep the columns in place: 14 ppm is sent as "014", or as " 14" with blanks.
      // A minus sign counts towards the width, so -5 degrees becomes "-005" in the temperature
      // record.
      std::snprintf(line, sizeof line, blank ? "$PCOG452CO000%3ld\r\n" : "$PCOG452CO000%03ld\r\n", m_o.ppm);
      SendText(line);
      std::snprintf(line, sizeof line, blank ? "$PCOG452CP00%5ld\r\n" : "$PCOG452CP00%05ld\r\n", m_o.feet);
      SendText(line);
      std::snprintf(line, sizeof line, blank ? "$PCOG452CT0%4ld\r\n" : "$PCOG452CT0%04ld\r\n", m_o.celsius);
      SendText(line);
   }

private:
   // A reference, so the options must outlive the device; in main they are declared before it and
   // destroyed after it.
   const Options& m_o;
};

class CoLine : public Played
{
public:
   CoLine(int fd, long ppm) : Played(fd), m_ppm(ppm) {}
   void Input(std::uint8_t) override {}
   void Tick(long now) override
   {
      if (Every(now, 1000)) {
         SendText("$C" + std::to_string(m_ppm)
                  + ".0\r\n"); // a reading in one or two digits alone would be too short a line
      }
   }

private:
   long m_ppm;
};

std::unique_ptr<Played> Make(const Options& o, int fd)
{
   if (o.device == "atr833") {
      return std::make_unique<Atr833>(fd);
   }
   if (o.device == "krt2") {
      return std::make_unique<Krt2>(fd, o.ackDelayMs);
   }
   if (o.device == "trig") {
      return std::make_unique<Trig>(fd);
   }
   if (o.device == "trt800") {
      return std::make_unique<Trt800>(fd, o.ackCode);
   }
   if (o.device == "acd") {
      return std::make_unique<Acd>(fd);
   }
   if (o.device == "gd40") {
      return std::make_unique<Gd40>(fd, o);
   }
   if (o.device == "co") {
      return std::make_unique<CoLine>(fd, o.ppm);
   }
   // An unknown name gives null, which main reports.
   return nullptr;
}

bool Parse(int argc, char** argv, Options& o)
{
   // Walks over name and value pairs and stops before a lone last argument. The parity test at the
   // end catches that one, as the program name plus whole pairs make argc odd.
   for (int i = 1; i + 1 < argc; i += 2) {
      const std::string a = argv[i];
      const char* v = argv[i + 1];
      if (a == "--link") {
         o.link = v;
      } else if (a == "--device") {
         o.device = v;
      } else if (a == "--speed") {
         o.speed = std::strtol(v, nullptr, 10);
      } else if (a == "--seconds") {
         o.seconds = std::strtol(v, nullptr, 10);
      } else if (a == "--ack-delay") {
         o.ackDelayMs = std::strtol(v, nullptr, 10);
      } else if (a == "--ack-code") {
         o.ackCode = v[0];
      } else if (a == "--ppm") {
         o.ppm = std::strtol(v, nullptr, 10);
      } else if (a == "--feet") {
         o.feet = std::strtol(v, nullptr, 10);
      } else if (a == "--celsius") {
         o.celsius = std::strtol(v, nullptr, 10);
      } else if (a == "--pad") {
         // Any word other than "blank" selects zeros.
         o.blankPadded = std::string(v) == "blank";
      } else {
         return false;
      }
   }
   return argc % 2 == 1 && !o.link.empty() && !o.device.empty();
}

} // namespace

int main(int argc, char** argv)
{
   Options o;
   if (!Parse(argc, argv, o)) {
      std::fprintf(stderr, "usage: devicepeer --link <path> --device atr833|krt2|trig|trt800|acd|gd40|co "
                           "[--speed <bps>] [--ack-delay <ms>] [--ack-code <c>] [--ppm <n>] [--feet <n>] "
                           "[--celsius <n>] [--pad blank|zero] [--seconds <n>]\n");
      return 2;
   }
   // Set up before the link is made, so a stop signal during the run ends the loop and lets the
   // clean-up below take place.
   std::signal(SIGTERM, OnSignal);
   std::signal(SIGINT, OnSignal);
   // With the signal ignored, a write to a closed reader returns an error to Send and does not end
   // the process.
   std::signal(SIGPIPE, SIG_IGN);

   // A speed of zero or less, which strtol also gives for text without a number, falls back to
   // 9600.
   const int fd = peerlink::OpenLinked(o.link, o.speed > 0 ? o.speed : 9600, "devicepeer");
   if (fd < 0) {
      return 1;
   }
   ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
   std::unique_ptr<Played> played = Make(o, fd);
   if (!played) {
      std::fprintf(stderr, "devicepeer: unknown device %s\n", o.device.c_str());
      return 2;
   }
   std::printf("devicepeer ready\n");
   std::fflush(stdout);

   const long start = NowMs();
   while (g_stop == 0 && (o.seconds <= 0 || NowMs() - start < o.seconds * 1000)) {
      pollfd p{fd, POLLIN, 0};
      // Waits at most 20 ms, which bounds how late Tick, the stop flag and the time limit are
      // looked at when the line is quiet.
      const int ready = ::poll(&p, 1, 20);
      if (ready > 0 && (p.revents & POLLIN) != 0) {
         std::uint8_t buffer[256];
         const ssize_t n = ::read(fd, buffer, sizeof buffer);
         // A failed read returns -1 and an ended one 0; in both cases the loop does not run.
         for (ssize_t i = 0; i < n; ++i) {
            played->Input(buffer[i]);
         }
      } else if (ready > 0) {
         ::usleep(20000); // nobody on the port side yet: the master reports a hang-up
      }
      // Runs after the input, so reports sent in this turn already show the commands just read.
      played->Tick(NowMs());
   }
   ::unlink(o.link.c_str());
   ::close(fd);
   return 0;
}
