#pragma once

#include "can/Id.h"
#include "devices/radio/FreqType.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace vazu::radio {

// The COM band; 118.000 MHz is where every frequency starts.
inline constexpr float LowestMHz = 118.0f;
inline constexpr float HighestMHz = 136.975f;

// A COM frequency with the station name of up to four characters (not
// terminated when four long; empty when the first byte is 0).
struct Frequency
{
   float mhz = LowestMHz;
   using Name = std::array<char, 4>;
   Name name{};

   std::string_view GetName() const noexcept;
   // Keeps the first four characters.
   void SetName(std::string_view text) noexcept;
   friend bool operator==(const Frequency&, const Frequency&) = default;
};

struct Frequencies
{
   Frequency active;
   Frequency standby;
   friend bool operator==(const Frequencies&, const Frequencies&) = default;
};

// Whether the frequency lies in the COM band (ends included, within half a
// 5 kHz step).
bool IsInBand(float mhz) noexcept;

// The frequency in 5 kHz steps, cut to 16 bits (118.000 -> 23600).
std::uint16_t PackFrequency(float mhz) noexcept;
float UnpackFrequency(std::uint16_t packed) noexcept;

// The execute request "set standby" (112): the register holds the name
// bytes, first character first; the parameter the packed frequency.
std::pair<can::Register, std::uint16_t> PackForSbyFreqExec(const Frequency& frequency) noexcept;
Frequency UnpackSbyFreqExec(can::Register name, std::uint16_t packed) noexcept;

} // namespace vazu::radio
