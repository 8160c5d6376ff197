#pragma once

#include "devices/transponder/Transponder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The squawk broadcast (data id 67): the codes of the display with the
// transponder, a FlatBuffers table in the BLOB envelope (format 1, stored).
namespace vazu::transponder::fbs {

std::vector<std::uint8_t> MakeBLOB(const Squawks& squawks);

// The codes of a received broadcast: 9999 on both sides for an empty span,
// an envelope of another format or an empty payload; a field the table
// lacks reads 0. Nullopt, with a message, for bytes that cannot be a
// broadcast (unknown compression, a payload that does not decode, a table
// the FlatBuffers Verifier refuses).
std::optional<Squawks> MakeSquawks(std::span<const std::uint8_t> bytes);

} // namespace vazu::transponder::fbs
