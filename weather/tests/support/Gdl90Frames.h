#pragma once

// GDL 90 test frames: the FAA ICD's worked examples as literal bytes, a
// framer (flags, stuffing, check) and a sender that keeps what it sent.

#include "devices/model/tests/support/StubSender.h"
#include "weather/gdl90/GDLReceiver.h"

#include <array>
#include <cstdint>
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
