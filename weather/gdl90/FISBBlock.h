#pragma once

#include "foundation/math/CircularValue.h"
#include "mapdata/geo/MapBase.h"

#include <bitset>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vazu::gdl90 {

using DayMinute = common::CircularValue<short, 1440>;

// The NEXRAD product kind; indexes the block collectors and the products.
enum GBRType : std::uint8_t
{
   Regional = 0,
   CONUS = 1,
};
inline constexpr std::size_t GBRTypeCount = 2;

// The FIS-B product ids handled here.
enum class FISBProduct : std::uint16_t
{
   Notam = 8,
   NexradRegional = 63,
   NexradCONUS = 64,
   GenericText = 413,
};

// The ground station of an uplink.
struct RadioStation
{
   map::Coordinate2D position; // radians
   std::uint8_t siteId = 0;
};

// The header of one FIS-B application data unit: flags, product id,
// options and time. Bit 0 is the most significant bit of the first byte.
// Reads never pass the end given; a header cut short is not complete.
class APDUHeader
{
public:
   static constexpr std::uint8_t ApplicationMethodPosition = 14;

   APDUHeader() = default;
   // Leaves it on the first payload byte (or on end when cut short).
   APDUHeader(const std::uint8_t*& it, const std::uint8_t* end);

   bool IsComplete() const noexcept { return m_complete; }
   unsigned GetBits(unsigned position, unsigned count) const noexcept;

   bool HasApplicationMethod() const noexcept { return m_bits[0]; }
   bool HasGeographic() const noexcept { return m_bits[1]; }
   bool IsSegmented() const noexcept { return m_segmentationLength != 0; }
   std::uint16_t GetProductId() const noexcept { return static_cast<std::uint16_t>(GetBits(3, 11)); }
   std::uint16_t GetBitsRead() const noexcept { return m_bitsRead; }

   std::uint8_t seconds = 0;
   std::uint8_t minutes = 0;
   std::uint8_t hours = 0;
   std::uint8_t day = 0;
   std::uint8_t month = 0;

private:
   bool PushBack(const std::uint8_t*& it, const std::uint8_t* end) noexcept;
   bool ReadUntilBit(const std::uint8_t*& it, const std::uint8_t* end, unsigned n) noexcept;

   std::bitset<128> m_bits;
   std::uint16_t m_bitsRead = 0;
   std::uint8_t m_applicationMethodPosition = ApplicationMethodPosition;
   std::uint8_t m_applicationMethodLength = 0;
   std::uint8_t m_geographicPosition = 0;
   std::uint8_t m_geographicLength = 0;
   std::uint8_t m_segmentationFlagPosition = 0;
   std::uint8_t m_segmentationFlagLength = 1;
   std::uint8_t m_timeOptionPosition = 0;
   std::uint8_t m_timeLength = 0;
   std::uint8_t m_segmentationPosition = 0;
   std::uint8_t m_segmentationLength = 0;
   bool m_complete = false;
};

// Which block of the NEXRAD grid a block describes: 450 columns of 0.8
// degrees from longitude 0 eastwards, rows of 4 arc-minutes from the
// equator (columns twice as wide from block 405000 on, above 60 degrees).
class FISBBlockRefIndicator
{
public:
   static constexpr std::uint32_t Columns = 450;
   static constexpr std::uint32_t WideRowsBlock = 405000;
   static constexpr float ColumnWidth = 0.013962635f; // rad, 0.8 degrees
   static constexpr float RowHeight = 0.0011635529f;  // rad, 4 arc-minutes

   FISBBlockRefIndicator() = default;
   explicit FISBBlockRefIndicator(const std::uint8_t* bytes) noexcept;
   FISBBlockRefIndicator(std::uint32_t block, bool south, std::uint8_t scale, bool element) noexcept;

   std::uint32_t GetBlockNumber() const noexcept { return m_word & 0xFFFFFu; }
   bool IsSouth() const noexcept { return (m_word & (1u << 20)) != 0; }
   std::uint8_t GetScale() const noexcept { return static_cast<std::uint8_t>((m_word >> 21) & 3u); }
   bool IsRunLength() const noexcept { return (m_word & (1u << 23)) != 0; }
   std::uint32_t GetWord() const noexcept { return m_word; }
   // 1, 5, 9 for scales 0, 1, 2.
   std::uint32_t GetScaleFactor() const noexcept;
   std::uint32_t GetColumn() const noexcept { return GetBlockNumber() % Columns; }
   std::uint32_t GetRow() const noexcept { return GetBlockNumber() / Columns; }

   // The western and southern edges, radians.
   float GetLongitude() const noexcept;
   float GetLatitude() const noexcept;
   FISBBlockRefIndicator Advance(std::uint32_t n) const noexcept;

   friend bool operator==(FISBBlockRefIndicator, FISBBlockRefIndicator) = default;

private:
   std::uint32_t m_word = 0;
};

// The 3-bit intensities of the 128 bins of a block: bins 0-31 the
// northern row, 96-127 the southern one, each from west to east.
class FISBBin
{
public:
   static constexpr unsigned Count = 128;

   void SetIntensity(unsigned bin, std::uint8_t value) noexcept;
   std::uint8_t GetIntensity(unsigned bin) const noexcept;
   friend bool operator==(const FISBBin&, const FISBBin&) = default;

private:
   std::bitset<384> m_bits;
};

struct FISBBlockRLE
{
   FISBBlockRefIndicator reference;
   FISBBin bins;
   DayMinute minute;
};

// A run of blocks without precipitation: the referenced block and those of
// the bitmap east of it.
class FISBBlockEmpty
{
public:
   static constexpr unsigned MaxBitmapBytes = 15;

   FISBBlockEmpty() = default;
   FISBBlockEmpty(FISBBlockRefIndicator reference, DayMinute minute, std::uint8_t byte) noexcept;
   void Add(unsigned k, std::uint8_t byte) noexcept;
   bool IsEmpty(unsigned n) const noexcept;

   FISBBlockRefIndicator reference;
   DayMinute minute;
   std::uint8_t bitmapBytes = 0;
   std::bitset<124> bitmap;
};

// The blocks of one product collected on the device thread until the GUI
// thread takes them.
class FISBBlocks
{
public:
   static constexpr std::size_t Reserve = 32;

   FISBBlocks();
   void AddRLE(FISBBlockRLE const& block);
   void AddEmpty(FISBBlockEmpty const& block);
   // Swaps the held blocks out (the vectors passed in are empty); returns
   // the day minute of the newest block.
   DayMinute Take(std::vector<FISBBlockEmpty>& empty, std::vector<FISBBlockRLE>& rle);

private:
   void UpdateDayMinutes(DayMinute minute) noexcept;

   std::mutex m_mutex;
   std::vector<FISBBlockRLE> m_rle;
   std::vector<FISBBlockEmpty> m_empty;
   DayMinute m_minute;
};

} // namespace vazu::gdl90
