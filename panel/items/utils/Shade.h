#pragma once

namespace panel::item::utils {

// The dark backing of the small text instruments: black at alpha 180,
// packed for the painter's areas.
inline constexpr unsigned int ShadePacked = 0xB4000000u;

} // namespace panel::item::utils
