#pragma once

#include "foundation/io/HalfFloat.h"

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

// The air-data unit's own blocks: two values it keeps and the burst of
// vibration samples it hands out for the vibration analysis.
namespace flash::pemo {

struct Details
{
   std::uint32_t first = 0;
   std::uint32_t second = 0;
   friend bool operator==(const Details&, const Details&) = default;
};

// A burst of samples ready for a Fourier transform (imaginary parts 0).
struct Sampler
{
   std::uint16_t frequency = 0; // Hz
   std::vector<std::complex<float>> samples;
};

struct Maker
{
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Details& details);
   // Samples as half floats (their bit patterns); the frequency cut to 16 bits.
   static std::span<std::uint8_t> MakeSpanSampler(std::span<std::uint8_t> buffer, unsigned frequency,
                                                  std::span<const std::uint16_t> halfSamples);
};

struct Parser
{
   static bool Parse(std::span<const std::uint8_t> block, Details& details);
   // Frequency 0 and no samples for an empty or malformed block, or one
   // without its samples.
   static Sampler ParseSampler(std::span<const std::uint8_t> block);
};

} // namespace flash::pemo
