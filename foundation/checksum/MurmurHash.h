#pragma once

#include <cstdint>

namespace common {

// MurmurHash64B: the 64-bit hash computed with 32-bit arithmetic (the map tile
// caches' hash tables). Not the same values as the 64-bit form below.
std::uint64_t MurmurHash64_on32bits(const void* data, std::int32_t length, std::uint32_t seed) noexcept;

// MurmurHash64A: the 64-bit hash computed with 64-bit arithmetic.
std::uint64_t MurmurHash64_on64bits(const void* data, std::int32_t length, std::uint32_t seed) noexcept;

} // namespace common
