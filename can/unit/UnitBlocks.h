#pragma once

#include "can/Id.h"
#include "can/service/DataIds.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Flash blocks to and from a unit: blocking pulls, pushes and commands of the
// display's service handler (connected through UnitInfoBase::Connect), for
// the GUI thread. Every failure is logged with its transfer and reported as
// false or nothing.
namespace can::blocks {

std::optional<std::vector<std::uint8_t>> Pull(std::uint8_t node, service::pull::DId id);
// An empty block (one that did not build) is never pushed.
bool Push(std::uint8_t node, service::push::DId id, std::span<const std::uint8_t> block);
// A command waiting for its reply up to timeoutMs.
bool Execute(std::uint8_t node, service::execute::DId id, std::uint32_t timeoutMs, Register argument = {});
bool ExecuteNoReply(std::uint8_t node, service::execute::DId id);

} // namespace can::blocks
