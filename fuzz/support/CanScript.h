#pragma once

// The input language of the CAN handler target, shared with the corpus
// generator: a sequence of records, each an operation byte and its fields.
//
//   Frame    op 0-3: flags (bit 7 standard identifier, bits 0-3 length),
//                    id word (bits 0-10 message id, 11-12 frame kind),
//                    source, destination choice, 8 data bytes
//   Update   op 4:   1-4 update passes
//   Advance  op 5:   16-bit milliseconds on the monotonic clock, one pass
//   Start    op 6:   a request this display starts (pull, push, command,
//                    broadcast, old services, sign of life)
//   Take     op 7:   the application takes what the handler collected

#include "can/Message.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fuzz::canscript {

enum Op : std::uint8_t
{
   Frame = 0,
   Update = 4,
   Advance = 5,
   Start = 6,
   Take = 7,
};

// Destination choice of a frame record.
enum Destination : std::uint8_t
{
   ToAll = 0,
   ToThisDisplay = 1,
   ToOther = 2, // the raw byte that follows in the choice's upper bits
};

// The node id the display under test has (TarvoUnitCAN's default).
constexpr std::uint8_t DisplayNode = 10;

class Writer
{
public:
   void AddFrame(const can::Message& m)
   {
      m_bytes.push_back(Frame);
      std::uint8_t flags = static_cast<std::uint8_t>(m.GetLength() & 0x0Fu);
      if (!m.IsExtended()) {
         flags |= 0x80u;
      }
      m_bytes.push_back(flags);
      const auto idWord = static_cast<std::uint16_t>((static_cast<unsigned>(can::ToU16(m.GetId())) & 0x7FFu)
                                                     | (static_cast<unsigned>(m.GetKind()) << 11));
      m_bytes.push_back(static_cast<std::uint8_t>(idWord));
      m_bytes.push_back(static_cast<std::uint8_t>(idWord >> 8));
      m_bytes.push_back(m.GetSource());
      const std::uint8_t d = m.GetDestination();
      m_bytes.push_back(d == 0 ? ToAll : d == DisplayNode ? ToThisDisplay : ToOther);
      if (d != 0 && d != DisplayNode) {
         m_bytes.push_back(d);
      }
      m_bytes.insert(m_bytes.end(), m.data.begin(), m.data.end());
   }
   void AddUpdate(std::uint8_t passes = 1)
   {
      m_bytes.push_back(Update);
      m_bytes.push_back(static_cast<std::uint8_t>((passes - 1) & 3u));
   }
   void AddAdvance(std::uint16_t ms)
   {
      m_bytes.push_back(Advance);
      m_bytes.push_back(static_cast<std::uint8_t>(ms));
      m_bytes.push_back(static_cast<std::uint8_t>(ms >> 8));
   }
   void AddRaw(std::span<const std::uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
   const std::vector<std::uint8_t>& Bytes() const noexcept { return m_bytes; }

private:
   std::vector<std::uint8_t> m_bytes;
};

} // namespace fuzz::canscript
