#pragma once

#include "options/flash/IsFlyingData.h"

#include <cstdint>
#include <span>

namespace flash {

// Three values a unit may keep beside its configuration; nothing here reads
// their meaning.
struct Info
{
   std::uint32_t first = 0;
   std::uint32_t second = 0;
   std::uint8_t third = 0;
   friend bool operator==(const Info&, const Info&) = default;
};

} // namespace flash

// Blocks shared by several unit families.
namespace flash::base {

struct Maker
{
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Info& info);
   // The flight-detection settings; the rotor speeds go as whole RPM.
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const vazu::IsFlyingData::Data& data);
};

// An empty or malformed block leaves the record as it was (false).
struct Parser
{
   static bool Parse(std::span<const std::uint8_t> block, Info& info);
   // Absent fields read as the block's own defaults (13.9, 12.5, 5, 0, 0),
   // not the record's; the reserved byte is not touched.
   static bool Parse(std::span<const std::uint8_t> block, vazu::IsFlyingData::Data& data);
};

} // namespace flash::base
