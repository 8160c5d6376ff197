/*
 * Converts the 88-byte identity record of a raster chart to and from its fields, and compares
 * charts by it. FromBytes and ToBytes use the same fixed offsets, so a change to one has to be
 * made in the other. GetCRC runs over the output of ToBytes, which makes the checksum depend on
 * the stored layout as well as the values.
 */
#include "mapdata/raster/RasChartInfo.h"

#include "foundation/checksum/Crc.h"

#include <cstring>

namespace raster {

namespace {

std::int32_t GetInt32Le(const std::uint8_t* p) noexcept
{
   // Each byte is widened to unsigned before shifting, so the top byte cannot shift into the sign
   // of an int. The bytes 44, 1, 0, 0 give 300 on any host.
   return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16
                                    | std::uint32_t{p[3]} << 24);
}

void PutInt32Le(std::uint8_t* p, std::uint32_t v) noexcept
{
   p[0] = static_cast<std::uint8_t>(v);
   p[1] = static_cast<std::uint8_t>(v >> 8);
   p[2] = static_cast<std::uint8_t>(v >> 16);
   p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::string TextOf(const std::array<char, ChartInfo::TextSize>& text)
{
   // A text that fills all 32 bytes has no zero at its end, so the search must be bounded.
   return std::string(text.data(), ::strnlen(text.data(), text.size()));
}

} // namespace

ChartInfo ChartInfo::FromBytes(std::span<const std::uint8_t, Size> bytes) noexcept
{
   ChartInfo info;
   const std::uint8_t* p = bytes.data();
   info.type = GetInt32Le(p);
   // Copied whole, including what follows the first zero byte. ToBytes writes it back unchanged,
   // so those bytes count in the CRC.
   std::memcpy(info.author.data(), p + 4, TextSize);
   std::memcpy(info.name.data(), p + 36, TextSize);
   info.version = GetInt32Le(p + 68);
   info.revision = GetInt32Le(p + 72);
   info.created = common::JulianDay(GetInt32Le(p + 76));
   info.expires = common::JulianDay(GetInt32Le(p + 80));
   info.fileSize = static_cast<std::uint32_t>(GetInt32Le(p + 84));
   return info;
}

std::array<std::uint8_t, ChartInfo::Size> ChartInfo::ToBytes() const noexcept
{
   std::array<std::uint8_t, Size> bytes{};
   std::uint8_t* p = bytes.data();
   PutInt32Le(p, static_cast<std::uint32_t>(type));
   std::memcpy(p + 4, author.data(), TextSize);
   std::memcpy(p + 36, name.data(), TextSize);
   PutInt32Le(p + 68, static_cast<std::uint32_t>(version));
   PutInt32Le(p + 72, static_cast<std::uint32_t>(revision));
   PutInt32Le(p + 76, static_cast<std::uint32_t>(created.GetValue()));
   PutInt32Le(p + 80, static_cast<std::uint32_t>(expires.GetValue()));
   PutInt32Le(p + 84, fileSize);
   return bytes;
}

std::string ChartInfo::GetAuthor() const
{
   return TextOf(author);
}

std::string ChartInfo::GetName() const
{
   return TextOf(name);
}

std::uint32_t ChartInfo::GetCRC() const noexcept
{
   const auto bytes = ToBytes();
   return common::CRC32::Calc(std::span<const std::uint8_t>(bytes));
}

bool ChartInfo::IsSameRoot(const ChartInfo& other) const noexcept
{
   // Comparing the extracted names ignores bytes after the first zero, unlike the CRC.
   return type == other.type && GetName() == other.GetName();
}

bool ChartInfo::IsNewer(const ChartInfo& other) const noexcept
{
   // True when the argument is the newer one: version 4 revision 0 beats version 3 revision 9.
   // Equal charts give false.
   return other.version > version || (other.version == version && other.revision > revision);
}

} // namespace raster
