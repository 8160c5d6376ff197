/*
 * Converts COM frequencies and station names between their working form and the packed form of the
 * execute request. Packing and unpacking mirror each other, so a change to one side needs the same
 * change on the other.
 */
#include "devices/radio/Frequency.h"

#include <algorithm>
#include <cstring>

namespace vazu::radio {

std::string_view Frequency::GetName() const noexcept
{
   const auto end = std::find(name.begin(), name.end(), '\0');
   return {name.data(), static_cast<std::size_t>(end - name.begin())};
}

void Frequency::SetName(std::string_view text) noexcept
{
   name.fill('\0');
   const std::size_t n = std::min(text.size(), name.size());
   std::copy_n(text.begin(), n, name.begin());
   // Characters after a zero byte belong to no name.
   const auto end = std::find(name.begin(), name.end(), '\0');
   // The defaulted comparison looks at all four bytes, so leftovers after the zero would make
   // equal names differ.
   std::fill(end, name.end(), '\0');
}

bool IsInBand(float mhz) noexcept
{
   constexpr float HalfStep = 0.0025f;
   return mhz >= LowestMHz - HalfStep && mhz <= HighestMHz + HalfStep;
}

std::uint16_t PackFrequency(float mhz) noexcept
{
   return static_cast<std::uint16_t>(static_cast<std::uint32_t>(mhz * 200.0f + 0.5f));
}

float UnpackFrequency(std::uint16_t packed) noexcept
{
   // 23601 gives 118.005.
   return static_cast<float>(static_cast<double>(static_cast<int>(packed)) / 200.0);
}

std::pair<can::Register, std::uint16_t> PackForSbyFreqExec(const Frequency& frequency) noexcept
{
   std::uint32_t bytes = 0;
   for (std::size_t i = 0; i < frequency.name.size(); ++i) {
      // The cast to an unsigned byte keeps a negative char from setting the higher bytes. "AB"
      // gives 0x00004241.
      bytes |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(frequency.name[i])) << (8 * i);
   }
   return {can::Register::FromU32(bytes), PackFrequency(frequency.mhz)};
}

Frequency UnpackSbyFreqExec(can::Register name, std::uint16_t packed) noexcept
{
   Frequency f;
   char text[4];
   for (unsigned i = 0; i < 4; ++i) {
      text[i] = static_cast<char>(name.Byte(i));
   }
   // Passes all four bytes; SetName cuts at the first zero.
   f.SetName(std::string_view(text, 4));
   f.mhz = UnpackFrequency(packed);
   return f;
}

} // namespace vazu::radio
