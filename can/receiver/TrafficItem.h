#pragma once

#include "can/receiver/TrafficRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vazu::traffic {

// The two 8-byte records of one traffic target on the bus (frames 1801 and
// 1802), bytes in record order. A 7-bit short id in bits 1-7 of byte 0 ties
// the two together; positions, speeds and distances travel as range codes.
struct ItemBase : can::TrafficRecord
{
   std::uint8_t GetShortId() const noexcept { return static_cast<std::uint8_t>(bytes[0] >> 1); }
   void SetShortId(std::uint8_t id) noexcept
   {
      bytes[0] = static_cast<std::uint8_t>((bytes[0] & 1u) | ((id & 0x7Fu) << 1));
   }
   bool GetBit0() const noexcept { return (bytes[0] & 1u) != 0; }
   void SetBit0(bool on) noexcept { bytes[0] = static_cast<std::uint8_t>((bytes[0] & 0xFEu) | (on ? 1u : 0u)); }
};

// Relative position, altitude, track, speeds and alarm level.
struct ItemDynamic : ItemBase
{
   static constexpr std::uint8_t GroundSpeedBit = 0x40; // byte 7: FLARM: moving
   static constexpr std::uint8_t NoPositionBit = 0x80;  // byte 7: FLARM: no relative position

   bool IsTrackKnown() const noexcept { return GetBit0(); }
   void SetTrackKnown(bool known) noexcept { SetBit0(known); }

   void SetHS(float metresPerSecond) noexcept;
   void SetVS(float metresPerSecond) noexcept;
   void SetDZ(float metres) noexcept;
   void SetEast(float metres) noexcept;
   void SetNorth(float metres) noexcept;
   void SetTrack(float radians) noexcept;
   float GetHS() const noexcept;
   float GetVS() const noexcept;
   float GetDZ() const noexcept;
   float GetEast() const noexcept;
   float GetNorth() const noexcept;
   float GetTrack() const noexcept;

   std::uint8_t GetAlarmLevel() const noexcept { return static_cast<std::uint8_t>((bytes[7] >> 4) & 3u); }
   void SetAlarmLevel(std::uint8_t level) noexcept
   {
      bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0xCFu) | ((level > 3 ? 3u : level) << 4));
   }
   bool HasFlag(std::uint8_t bit) const noexcept { return (bytes[7] & bit) != 0; }
   void SetFlag(std::uint8_t bit, bool on) noexcept
   {
      bytes[7] = static_cast<std::uint8_t>(on ? (bytes[7] | bit) : (bytes[7] & ~bit));
   }
};

// Call sign and aircraft category.
struct ItemStatic : ItemBase
{
   static constexpr std::size_t CallSignLength = 8;

   // Only distance and altitude known: drawn without a position.
   bool IsNonPositional() const noexcept { return GetBit0(); }
   void SetNonPositional(bool on) noexcept { SetBit0(on); }

   // The first 8 characters; shorter texts end with code 0.
   void SetCallSign(std::string_view text) noexcept;
   std::string GetCallSign() const;

   // Numbered like the GDL 90 emitter category.
   std::uint8_t GetCategory() const noexcept { return static_cast<std::uint8_t>(bytes[7] & 0x1Fu); }
   void SetCategory(std::uint8_t category) noexcept { bytes[7] = static_cast<std::uint8_t>(category & 0x1Fu); }

   // 6-bit character codes: 0 ends the text, 1-63 are ' ' to '^'; lower-case
   // letters pack as upper case, anything else as '-'.
   static std::uint8_t PackAscii(char c) noexcept;
   static char UnpackAscii(std::uint8_t code) noexcept;
};

} // namespace vazu::traffic
