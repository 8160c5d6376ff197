#pragma once

#include "devices/model/flarm/Records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The FLARM broadcasts: an alert zone or an error as a FlatBuffers table in
// the BLOB envelope (format 1, stored as is).
namespace vazu::flarm::fbs {

std::vector<std::uint8_t> MakeBLOB(const AO& zone);
std::vector<std::uint8_t> MakeBLOB(const AE& error);

// Empty, with a message, for a BLOB that is not one: empty, another format,
// an unknown compression or a table the Verifier refuses.
std::optional<AO> MakeAO(std::span<const std::uint8_t> blob);
std::optional<AE> MakeAE(std::span<const std::uint8_t> blob);

} // namespace vazu::flarm::fbs
