// gdl90source [--host 127.0.0.1] [--port 4000] [--seconds N]
//
// Sends once a second, each message framed (flags, stuffing, check): the
// ICD heartbeat, an ownship report near the ICD target, the ICD traffic
// report, and an uplink from a station at 44.9 N 123 W with a METAR as
// DLAC text and two NEXRAD blocks (one with rain, one empty run).

#include "weather/gdl90/BitWriter.h"
#include "weather/gdl90/GDLReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using SourceBytes = std::vector<std::uint8_t>;

// Packs 3 + 11 + 3 + 5 + 6 = 28 bits, so four bits of the fourth byte are left over and the
// payload a caller appends starts on the next byte. Hours must fit 5 bits and minutes 6.
SourceBytes SourceApduHeader(unsigned product, unsigned hours, unsigned minutes)
{
   vazu::gdl90::BitWriter w;
   w.Put(0, 3);
   w.Put(product, 11);
   w.Put(0, 3); // not segmented, no date, no seconds
   w.Put(hours, 5);
   w.Put(minutes, 6);
   return w.GetBytes();
}

// Six bits a character, so four characters fill three bytes. Letters become 1 to 26, while '*' to
// '?' keep their ASCII value, as '0' stays 48. Anything else, lower case included, goes out as 32,
// the space.
SourceBytes SourceDlac(const std::string& text)
{
   vazu::gdl90::BitWriter w;
   for (const char c : text) {
      unsigned code = 32;
      if (c >= 'A' && c <= 'Z') {
         code = static_cast<unsigned>(c - 'A' + 1);
      } else if (c >= '*' && c <= '?') {
         code = static_cast<unsigned>(c - '*' + 42);
      } else if (c == 0x1D) {
         code = 29;
      }
      w.Put(code, 6);
   }
   return w.GetBytes();
}

// Builds one 436-byte message: the id, the station header from byte 4 and the application data
// from byte 12. Bytes not written stay 0, so the length field after the last APDU reads zero.
SourceBytes SourceUplink(unsigned hours, unsigned minutes)
{
   SourceBytes u(436, 0);
   u[0] = 7;
   const double latDeg = 44.9;
   const double lonDeg = 360.0 - 123.0;
   // Angles count in steps of 360/2^24 degrees: 44.9 gives 2092491, which fits the 23 bits sent
   // for latitude. Longitude takes 24 bits and must be 0 to 360, hence 360 - 123. Its top bit
   // shares byte 6 with the low seven bits of latitude.
   const auto lat = static_cast<std::uint32_t>(latDeg * 16777216.0 / 360.0);
   const auto lon = static_cast<std::uint32_t>(lonDeg * 16777216.0 / 360.0);
   u[4] = static_cast<std::uint8_t>(lat >> 15);
   u[5] = static_cast<std::uint8_t>(lat >> 7);
   u[6] = static_cast<std::uint8_t>((lat << 1) | (lon >> 23));
   u[7] = static_cast<std::uint8_t>(lon >> 15);
   u[8] = static_cast<std::uint8_t>(lon >> 7);
   u[9] = static_cast<std::uint8_t>(lon << 1);
   u[10] = 0xA0; // UTC coupled, application data valid
   u[11] = 0x10;
   std::size_t p = 12;
   // The length is nine bits, split 8 + 1: 11 bytes are written as 5, then 0x80. There is no
   // bounds check, so all APDUs with their two-byte prefixes must fit in the 424 bytes from byte
   // 12.
   const auto add = [&](const SourceBytes& apdu) {
      u[p] = static_cast<std::uint8_t>(apdu.size() >> 1);
      u[p + 1] = static_cast<std::uint8_t>((apdu.size() & 1) << 7);
      std::copy(apdu.begin(), apdu.end(), u.begin() + static_cast<std::ptrdiff_t>(p + 2));
      p += 2 + apdu.size();
   };
   char metar[96];
   // The 0x1D ends the report and has its own code in SourceDlac. It must stay last in the
   // literal, since a hex digit right after it would be read as part of the escape.
   std::snprintf(metar, sizeof metar, "METAR KSLE %02u%02u%02uZ 18008KT 10SM FEW040 12/06 A3001\x1D", 12u, hours,
                 minutes);
   SourceBytes text = SourceApduHeader(413, hours, minutes);
   const SourceBytes dlac = SourceDlac(metar);
   text.insert(text.end(), dlac.begin(), dlac.end());
   add(text);
   // The block holding the station's position, and the run east of it.
   const auto row = static_cast<std::uint32_t>(latDeg * 15.0);
   const auto column = static_cast<std::uint32_t>(lonDeg / 0.8);
   // Rows are 1/15 degree high and hold 450 blocks of 0.8 degree: row 673, column 296 gives block
   // 303146. The top bit of the first byte is set here and clear in the empty run below.
   const std::uint32_t block = row * 450 + column;
   SourceBytes rain = SourceApduHeader(63, hours, minutes);
   for (const std::uint8_t b : {static_cast<std::uint8_t>(0x80 | (block >> 16)), static_cast<std::uint8_t>(block >> 8),
                                static_cast<std::uint8_t>(block), std::uint8_t{0xFC}, std::uint8_t{0xFD},
                                std::uint8_t{0xFE}, std::uint8_t{0xFA}}) {
      rain.push_back(b);
   }
   add(rain);
   const std::uint32_t next = block + 1;
   SourceBytes empty = SourceApduHeader(63, hours, minutes);
   for (const std::uint8_t b : {static_cast<std::uint8_t>(next >> 16), static_cast<std::uint8_t>(next >> 8),
                                static_cast<std::uint8_t>(next), std::uint8_t{0x30}}) {
      empty.push_back(b);
   }
   add(empty);
   return u;
}

} // namespace

int main(int argc, char** argv)
{
   std::string host = "127.0.0.1";
   int port = 4000;
   // Negative means send until stopped; 0 sends nothing.
   int seconds = -1;
   for (int i = 1; i + 1 < argc; i += 2) {
      const std::string name = argv[i];
      if (name == "--host") {
         host = argv[i + 1];
      } else if (name == "--port") {
         port = std::atoi(argv[i + 1]);
      } else if (name == "--seconds") {
         seconds = std::atoi(argv[i + 1]);
      } else {
         std::fprintf(stderr, "gdl90source: unknown option %s\n", argv[i]);
         return 2;
      }
   }
   const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in to{};
   to.sin_family = AF_INET;
   to.sin_port = htons(static_cast<std::uint16_t>(port));
   // inet_pton takes a dotted IPv4 address only, so a host name such as localhost ends here.
   if (fd < 0 || ::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) {
      std::fprintf(stderr, "gdl90source: cannot send to %s\n", host.c_str());
      return 1;
   }
   const SourceBytes heartbeat{0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};
   const SourceBytes traffic{0x14, 0x00, 0xAB, 0x45, 0x49, 0x1F, 0xEF, 0x15, 0xA8, 0x89, 0x78, 0x0F, 0x09, 0xA9,
                             0x07, 0xB0, 0x01, 0x20, 0x01, 0x4E, 0x38, 0x32, 0x35, 0x56, 0x20, 0x20, 0x20, 0x00};
   // Ownship and traffic reports share one layout, so changing the id and one address byte is
   // enough.
   SourceBytes ownship = traffic;
   ownship[0] = 10;
   ownship[4] = 0x4A; // another address, the same place
   for (int n = 0; seconds < 0 || n < seconds; ++n) {
      const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
      // Minutes since midnight UTC: 13:05 gives 785, split again into 13 and 5 for the uplink.
      const unsigned dayMinutes = static_cast<unsigned>((now / 60) % 1440);
      SourceBytes datagram;
      // All four frames travel in one datagram, so the receiver has to split it at the flags. The
      // uplink is rebuilt on every pass to carry the current time; the other messages never
      // change.
      for (const SourceBytes& m : {heartbeat, ownship, traffic, SourceUplink(dayMinutes / 60, dayMinutes % 60)}) {
         const SourceBytes f = vazu::gdl90::EncodeFrame(m);
         datagram.insert(datagram.end(), f.begin(), f.end());
      }
      // A failed send is reported but does not end the loop, so sending resumes once the network
      // allows it.
      if (::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
         std::perror("gdl90source: sendto");
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
   }
   ::close(fd);
   return 0;
}
