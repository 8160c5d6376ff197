#include "can/receiver/TrafficItem.h"

#include "can/receiver/RangeCode.h"

namespace vazu::traffic {

namespace {

// East: bits 8-17 of the 32-bit word at offset 4; north: bits 2-11 of the
// 16-bit word at offset 6.
std::uint32_t DynamicWordAt4(const ItemDynamic& d) noexcept
{
   return static_cast<std::uint32_t>(d.bytes[4]) | (static_cast<std::uint32_t>(d.bytes[5]) << 8)
        | (static_cast<std::uint32_t>(d.bytes[6]) << 16) | (static_cast<std::uint32_t>(d.bytes[7]) << 24);
}

void SetDynamicWordAt4(ItemDynamic& d, std::uint32_t w) noexcept
{
   for (unsigned i = 0; i < 4; ++i) {
      d.bytes[4 + i] = static_cast<std::uint8_t>(w >> (8u * i));
   }
}

constexpr unsigned EastCodeShift = 8;
constexpr unsigned NorthCodeShift = 18; // bits 2-11 of the word at offset 6
constexpr std::uint32_t OffsetCodeMask = 0x3FFu;

void SetOffsetCode(ItemDynamic& d, unsigned shift, std::uint32_t code) noexcept
{
   std::uint32_t w = DynamicWordAt4(d);
   w = (w & ~(OffsetCodeMask << shift)) | ((code & OffsetCodeMask) << shift);
   SetDynamicWordAt4(d, w);
}

std::uint32_t GetOffsetCode(const ItemDynamic& d, unsigned shift) noexcept
{
   return (DynamicWordAt4(d) >> shift) & OffsetCodeMask;
}

} // namespace

void ItemDynamic::SetHS(float metresPerSecond) noexcept
{
   const float magnitude = metresPerSecond < 0 ? -metresPerSecond : metresPerSecond;
   bytes[2] = static_cast<std::uint8_t>(code::HorizontalSpeed.EncodeUnits(magnitude / 0.15f / 0.15f, false));
}

void ItemDynamic::SetVS(float metresPerSecond) noexcept
{
   bytes[3] = static_cast<std::uint8_t>(code::VerticalSpeed.Encode(metresPerSecond));
}

void ItemDynamic::SetDZ(float metres) noexcept
{
   bytes[4] = static_cast<std::uint8_t>(code::RelativeAltitude.Encode(metres));
}

void ItemDynamic::SetEast(float metres) noexcept
{
   SetOffsetCode(*this, EastCodeShift, code::Offset.Encode(metres));
}

void ItemDynamic::SetNorth(float metres) noexcept
{
   SetOffsetCode(*this, NorthCodeShift, code::Offset.Encode(metres));
}

void ItemDynamic::SetTrack(float radians) noexcept
{
   bytes[1] = EncodeTrack(radians);
}

float ItemDynamic::GetHS() const noexcept
{
   return code::HorizontalSpeed.Decode(bytes[2]);
}

float ItemDynamic::GetVS() const noexcept
{
   return code::VerticalSpeed.Decode(bytes[3]);
}

float ItemDynamic::GetDZ() const noexcept
{
   return code::RelativeAltitude.Decode(bytes[4]);
}

float ItemDynamic::GetEast() const noexcept
{
   return code::Offset.Decode(GetOffsetCode(*this, EastCodeShift));
}

float ItemDynamic::GetNorth() const noexcept
{
   return code::Offset.Decode(GetOffsetCode(*this, NorthCodeShift));
}

float ItemDynamic::GetTrack() const noexcept
{
   return DecodeTrack(bytes[1]);
}

std::uint8_t ItemStatic::PackAscii(char c) noexcept
{
   if (c == '\0') {
      return 0;
   }
   if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
   }
   if (c < 0x20 || c > 0x5E) {
      return static_cast<std::uint8_t>('-' - 31);
   }
   return static_cast<std::uint8_t>(c - 31);
}

char ItemStatic::UnpackAscii(std::uint8_t code) noexcept
{
   return code == 0 ? '\0' : static_cast<char>((code & 0x3Fu) + 31);
}

void ItemStatic::SetCallSign(std::string_view text) noexcept
{
   std::uint64_t v = GetU64() & ~(((std::uint64_t{1} << 48) - 1) << 8);
   for (std::size_t i = 0; i < CallSignLength; ++i) {
      const std::uint8_t code = i < text.size() ? PackAscii(text[i]) : 0;
      v |= static_cast<std::uint64_t>(code) << (8 + 6 * i);
   }
   for (unsigned i = 0; i < 8; ++i) {
      bytes[i] = static_cast<std::uint8_t>(v >> (8u * i));
   }
}

std::string ItemStatic::GetCallSign() const
{
   const std::uint64_t v = GetU64();
   std::string text;
   for (std::size_t i = 0; i < CallSignLength; ++i) {
      const auto code = static_cast<std::uint8_t>((v >> (8 + 6 * i)) & 0x3Fu);
      if (code == 0) {
         break;
      }
      text.push_back(UnpackAscii(code));
   }
   return text;
}

} // namespace vazu::traffic
