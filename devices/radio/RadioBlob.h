#pragma once

#include "devices/radio/Frequency.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The radio broadcast (data id 66): the frequencies of the display with the
// radio, as a FlatBuffers table in the BLOB envelope (format 1, zero-run).
namespace vazu::radio::fbs {

struct FreqName;

// Null gives an empty name; otherwise the bytes up to the first zero.
Frequency::Name UnpackName(const FreqName* name) noexcept;

std::vector<std::uint8_t> MakeBLOB(const Frequencies& frequencies);

// The frequencies of a received broadcast. An empty span, an envelope of
// another format or an empty payload give 118.000 MHz on both sides; a
// field the table lacks reads 0 MHz. Nullopt, with a message, for bytes that
// cannot be a broadcast: an unknown compression, a zero-run code that does
// not decode, or a table the FlatBuffers Verifier refuses.
std::optional<Frequencies> MakeFrequencies(std::span<const std::uint8_t> bytes);

} // namespace vazu::radio::fbs
