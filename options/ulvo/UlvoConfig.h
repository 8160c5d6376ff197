#pragma once

#include <array>
#include <cstdint>

// Stand-in for the input/output box blocks of the options layer: the blocks
// as the unit moves them.
namespace ulvo::config {

// The configuration block, 17 words.
struct ConfigData
{
   static constexpr int Words = 17;
   std::array<std::uint32_t, Words> words{};
   friend bool operator==(const ConfigData&, const ConfigData&) = default;
};

// The report block, 6 words.
struct ReportData
{
   static constexpr int Words = 6;
   std::array<std::uint32_t, Words> words{};
   friend bool operator==(const ReportData&, const ReportData&) = default;
};

} // namespace ulvo::config
