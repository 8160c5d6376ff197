#pragma once

#include "can/Message.h"

#include <array>
#include <cstdint>

namespace can {

// The 8 data bytes of a traffic frame as one record: data bytes 4-7 first,
// then 0-3, so that read as a little-endian 64-bit number bytes 0-3 of the
// frame form the upper half. All zero means "none".
struct TrafficRecord
{
   std::array<std::uint8_t, 8> bytes{};

   static TrafficRecord FromMessage(const Message& m) noexcept
   {
      TrafficRecord r;
      for (unsigned i = 0; i < 4; ++i) {
         r.bytes[i] = m.data[4 + i];
         r.bytes[4 + i] = m.data[i];
      }
      return r;
   }

   std::uint64_t GetU64() const noexcept
   {
      std::uint64_t v = 0;
      for (unsigned i = 0; i < 8; ++i) {
         v |= static_cast<std::uint64_t>(bytes[i]) << (8u * i);
      }
      return v;
   }

   bool IsEmpty() const noexcept { return GetU64() == 0; }

   // The frame the display's sender makes of the record (SendU64: the upper
   // half of the 64-bit value in data bytes 0-3), as FromMessage reads it.
   Message ToMessage(Id id, std::uint8_t source) const noexcept
   {
      Message m = MakeMessage(id, source, 0);
      const std::uint64_t v = GetU64();
      m.SetWord(0, static_cast<std::uint32_t>(v >> 32));
      m.SetWord(1, static_cast<std::uint32_t>(v));
      return m;
   }

   friend bool operator==(const TrafficRecord&, const TrafficRecord&) = default;
};

} // namespace can
