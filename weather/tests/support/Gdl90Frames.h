#pragma once

// GDL 90 test frames: the FAA ICD's worked examples as literal bytes, a
// framer (flags, stuffing, check) and a sender that keeps what it sent.

#include "devices/model/tests/support/StubSender.h"
#include "weather/gdl90/BitWriter.h"
#include "weather/gdl90/GDLParser.h"
#include "weather/gdl90/GDLReceiver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace gdl90test {

// The ICD's heartbeat, framed, and its traffic report (message only).
inline const std::vector<std::uint8_t> IcdHeartbeat{0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E};
inline const std::vector<std::uint8_t> IcdTraffic{0x14, 0x00, 0xAB, 0x45, 0x49, 0x1F, 0xEF, 0x15, 0xA8, 0x89,
                                                  0x78, 0x0F, 0x09, 0xA9, 0x07, 0xB0, 0x01, 0x20, 0x01, 0x4E,
                                                  0x38, 0x32, 0x35, 0x56, 0x20, 0x20, 0x20, 0x00};

// Flag, the message and its check (least significant first) stuffed, flag.
inline std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& message)
{
   return vazu::gdl90::EncodeFrame(message);
}

// An APDU without options: flags, product, time option 0, hours, minutes.
inline std::vector<std::uint8_t> Apdu(unsigned product, const std::vector<std::uint8_t>& payload, unsigned hours = 12,
                                      unsigned minutes = 34, bool segmented = false)
{
   vazu::gdl90::BitWriter w;
   w.Put(0, 3);
   w.Put(product, 11);
   w.Put(segmented ? 1 : 0, 1);
   w.Put(0, 2);
   w.Put(hours, 5);
   w.Put(minutes, 6);
   if (segmented) {
      w.Put(0x5A5A5A5, 28);
   }
   std::vector<std::uint8_t> out = w.GetBytes();
   out.insert(out.end(), payload.begin(), payload.end());
   return out;
}

// Codes to DLAC bytes, four codes to three bytes.
inline std::vector<std::uint8_t> Dlac(const std::vector<unsigned>& codes)
{
   vazu::gdl90::BitWriter w;
   for (const unsigned c : codes) {
      w.Put(c, 6);
   }
   return w.GetBytes();
}

inline std::vector<unsigned> DlacCodes(const std::string& text)
{
   std::vector<unsigned> codes;
   for (const char c : text) {
      if (c >= 'A' && c <= 'Z') {
         codes.push_back(static_cast<unsigned>(c - 'A' + 1));
      } else if (c == ' ') {
         codes.push_back(32);
      } else if (c >= '*' && c <= '?') {
         codes.push_back(static_cast<unsigned>(c - '*' + 42));
      } else if (c == '\n') {
         codes.push_back(30);
      } else if (c == 0x1D) {
         codes.push_back(29);
      }
   }
   return codes;
}

// An uplink of the given APDUs from a station, as the receiver sends it.
inline std::vector<std::uint8_t> Uplink(double latDeg, double lonDeg,
                                        const std::vector<std::vector<std::uint8_t>>& apdus, std::uint8_t flags = 0xA0)
{
   std::vector<std::uint8_t> u(vazu::gdl90::Parser::UplinkLength, 0);
   u[0] = 7;
   const auto lat = static_cast<std::uint32_t>(std::lround(latDeg * 16777216.0 / 360.0));
   const auto lon = static_cast<std::uint32_t>(std::lround(std::fmod(lonDeg + 360.0, 360.0) * 16777216.0 / 360.0));
   u[4] = static_cast<std::uint8_t>(lat >> 15);
   u[5] = static_cast<std::uint8_t>(lat >> 7);
   u[6] = static_cast<std::uint8_t>((lat << 1) | (lon >> 23));
   u[7] = static_cast<std::uint8_t>(lon >> 15);
   u[8] = static_cast<std::uint8_t>(lon >> 7);
   u[9] = static_cast<std::uint8_t>(lon << 1);
   u[10] = flags;
   u[11] = 0x30;
   std::size_t p = 12;
   for (const std::vector<std::uint8_t>& apdu : apdus) {
      u[p] = static_cast<std::uint8_t>(apdu.size() >> 1);
      u[p + 1] = static_cast<std::uint8_t>((apdu.size() & 1) << 7);
      std::copy(apdu.begin(), apdu.end(), u.begin() + static_cast<std::ptrdiff_t>(p + 2));
      p += 2 + apdu.size();
   }
   return u;
}

struct Sent
{
   can::Id id;
   std::array<std::uint8_t, 8> record; // little-endian bytes of the value
   can::CopySelf copySelf;
};

class RecordingSender : public testsender::StubSender
{
public:
   bool SendU64(can::Id id, std::uint64_t value, can::CopySelf copySelf) override
   {
      Sent s{id, {}, copySelf};
      for (std::size_t i = 0; i < 8; ++i) {
         s.record[i] = static_cast<std::uint8_t>(value >> (8 * i));
      }
      sent.push_back(s);
      return true;
   }

   std::vector<Sent> sent;
};

} // namespace gdl90test
