#pragma once

#include "weather/gdl90/FISBBlock.h"
#include "weather/gdl90/FISBText.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vazu::gdl90 {

// NEXRAD blocks of the regional and the CONUS product into their
// collectors.
class FISBBlockParser
{
public:
   // A regional block further from its station than this is not its.
   static constexpr float MaxRegionalDistance = 700000.0f; // m
   static constexpr std::size_t ReferenceBytes = 3;

   static GBRType GetType(FISBProduct product) noexcept;
   static bool IsInsideCONUS(const map::Coordinate2D& position) noexcept;

   void Parse(RadioStation const& station, APDUHeader const& header, std::uint8_t const* it, std::uint8_t const* end);

   FISBBlocks& GetBlocks(GBRType type) noexcept { return m_blocks[type]; }
   // Blocks whose data do not fit their APDU.
   std::uint32_t GetTruncated() const noexcept { return m_truncated.load(); }

private:
   std::array<FISBBlocks, GBRTypeCount> m_blocks;
   std::atomic<std::uint32_t> m_truncated{0};
};

// One FIS-B APDU: its header, then by product to the NEXRAD blocks or the
// text reports.
class FISBParser
{
public:
   void Parse(RadioStation const& station, std::uint8_t const* it, std::uint8_t const* end);
   static void ParseNotam(std::uint8_t const* it, std::uint8_t const* end);

   FISBBlockParser& GetBlockParser() noexcept { return m_blocks; }
   FISBGenericTextDataParser& GetTextParser() noexcept { return m_text; }
   // Segmented radar APDUs and headers cut short are dropped and counted.
   std::uint32_t GetSegmentedDropped() const noexcept { return m_segmented.load(); }
   std::uint32_t GetShortHeaders() const noexcept { return m_shortHeaders.load(); }

private:
   FISBBlockParser m_blocks;
   FISBGenericTextDataParser m_text;
   std::atomic<std::uint32_t> m_segmented{0};
   std::atomic<std::uint32_t> m_shortHeaders{0};
};

} // namespace vazu::gdl90
