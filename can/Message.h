#pragma once

#include "can/Id.h"

#include <array>
#include <cstdint>
#include <span>

namespace can {

// Frame kind of the service protocol (identifier bits 27-28).
enum class FrameKind : std::uint8_t
{
   Control = 0,
   Data = 1,
};

// One CAN frame as a 16-byte record. The identifier word holds the destination
// node (bits 0-7, 0 = all), the source node (8-15), the message id (16-26) and
// the frame kind (27-28). A frame from the port keeps the socket layer's raw
// identifier, so bit 31 may be set; readers go by the bit fields and ignore
// bits 29-31.
struct Message
{
   static constexpr std::uint16_t ExtendedFlag = 0x8000;
   static constexpr std::uint16_t LengthMask = 0x000F;
   // 8 data bytes, 29-bit identifier: every frame this system builds.
   static constexpr std::uint16_t StandardLengthFlags = ExtendedFlag | 8;

   std::uint16_t reserved = 0;
   std::uint16_t lengthFlags = StandardLengthFlags;
   std::uint32_t identifier = 0;
   std::array<std::uint8_t, 8> data{};

   // Field access -----------------------------------------------------------
   constexpr std::uint8_t GetDestination() const noexcept { return static_cast<std::uint8_t>(identifier); }
   constexpr std::uint8_t GetSource() const noexcept { return static_cast<std::uint8_t>(identifier >> 8); }
   constexpr Id GetId() const noexcept { return ToId(identifier >> 16); }
   constexpr FrameKind GetKind() const noexcept { return static_cast<FrameKind>((identifier >> 27) & 3u); }
   constexpr std::uint8_t GetLength() const noexcept { return static_cast<std::uint8_t>(lengthFlags & LengthMask); }
   constexpr bool IsExtended() const noexcept { return (lengthFlags & ExtendedFlag) != 0; }

   // CANaerospace byte layout of value and node-service frames.
   constexpr std::uint8_t GetNodeByte() const noexcept { return data[0]; }
   constexpr oldservice::DataType GetDataType() const noexcept { return static_cast<oldservice::DataType>(data[1]); }
   constexpr std::uint8_t GetServiceCode() const noexcept { return data[2]; }
   // Element index of a multi-element value: the low 5 bits of byte 2.
   constexpr std::uint8_t GetElementIndex() const noexcept { return static_cast<std::uint8_t>(data[2] & 0x1Fu); }
   constexpr std::uint8_t GetMessageCode() const noexcept { return data[3]; }
   constexpr Register GetRegister() const noexcept { return Register{GetWord(1)}; }
   constexpr ValueKey GetValueKey() const noexcept { return MakeValueKey(GetId(), GetElementIndex()); }

   // Service-protocol layout: two little-endian words, bytes 0-3 and 4-7.
   constexpr std::uint32_t GetWord(unsigned w) const noexcept
   {
      const unsigned o = (w & 1u) * 4u;
      return static_cast<std::uint32_t>(data[o]) | (static_cast<std::uint32_t>(data[o + 1]) << 8)
           | (static_cast<std::uint32_t>(data[o + 2]) << 16) | (static_cast<std::uint32_t>(data[o + 3]) << 24);
   }
   constexpr std::uint64_t GetU64() const noexcept
   {
      return static_cast<std::uint64_t>(GetWord(0)) | (static_cast<std::uint64_t>(GetWord(1)) << 32);
   }

   constexpr void SetWord(unsigned w, std::uint32_t v) noexcept
   {
      const unsigned o = (w & 1u) * 4u;
      for (unsigned i = 0; i < 4; ++i) {
         data[o + i] = static_cast<std::uint8_t>(v >> (8u * i));
      }
   }
   constexpr void SetRegister(Register r) noexcept { SetWord(1, r.u32); }
   constexpr void SetU64(std::uint64_t v) noexcept
   {
      SetWord(0, static_cast<std::uint32_t>(v));
      SetWord(1, static_cast<std::uint32_t>(v >> 32));
   }

   friend constexpr bool operator==(const Message&, const Message&) = default;
};

static_assert(sizeof(Message) == 16, "a CAN frame record is 16 bytes");

// (message id << 16) | (source << 8) | destination, plus (kind << 27).
constexpr std::uint32_t MakeIdentifier(Id id, std::uint8_t source, std::uint8_t destination,
                                       FrameKind kind = FrameKind::Control) noexcept
{
   return (static_cast<std::uint32_t>(kind) << 27) | (static_cast<std::uint32_t>(ToU16(id) & 0x7FFu) << 16)
        | (static_cast<std::uint32_t>(source) << 8) | destination;
}

// A frame with 8 data bytes (all 0) and a 29-bit identifier.
constexpr Message MakeMessage(Id id, std::uint8_t source, std::uint8_t destination,
                              FrameKind kind = FrameKind::Control) noexcept
{
   Message m;
   m.identifier = MakeIdentifier(id, source, destination, kind);
   return m;
}

// A value frame as a unit publishes it: byte 0 node byte, byte 1 data type,
// byte 2 element index, byte 3 message code, bytes 4-7 the value.
Message MakeValueMessage(Id id, std::uint8_t source, oldservice::DataType type, Register value, std::uint8_t index = 0,
                         std::uint8_t messageCode = 0) noexcept;

// The float value frame the display publishes (data type Float, bytes 0, 2, 3 zero).
Message MakeFloatMessage(Id id, std::uint8_t source, float value) noexcept;

// Sign of life: id 128 to all nodes, byte 2 = 101, byte 3 the hardware id,
// bytes 4-7 the serial number.
constexpr std::uint8_t SignOfLifeServiceCode = 101;
Message MakeSignOfLife(std::uint8_t source, std::uint8_t hardwareId, std::uint32_t serial) noexcept;
constexpr bool IsSignOfLife(const Message& m) noexcept
{
   return m.GetId() == Id::ServiceRequest && m.GetServiceCode() == SignOfLifeServiceCode;
}

} // namespace can
