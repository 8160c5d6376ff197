#pragma once

#include <cstdint>

namespace option {

// The 16-bit key of an option block; its row in the settings database is
// key << 16 | 6.
using Key = std::uint16_t;

namespace key {
inline constexpr Key Units = 0;
inline constexpr Key Azimuth = 1;
inline constexpr Key Aircraft = 2;
inline constexpr Key Tail = 20;
inline constexpr Key Maintenance = 21;
inline constexpr Key EngineCoolDown = 22;
inline constexpr Key Trim = 23;
inline constexpr Key Flap = 24;
inline constexpr Key Prop = 25;
inline constexpr Key AirspaceStyles = 26;
inline constexpr Key AirspaceFilter = 27;
inline constexpr Key Traffic = 28;
inline constexpr Key Fiko = 29;
inline constexpr Key SerialPort = 30;
inline constexpr Key FuelComputer = 31;
inline constexpr Key UserCommand = 32;
inline constexpr Key LastKnownCoordinate = 33;
inline constexpr Key Maps = 100;
inline constexpr Key CO = 101;
inline constexpr Key TarvoMisc = 102;
inline constexpr Key TarvoPrivate = 103;
inline constexpr Key TarvoLayout = 104;
} // namespace key

} // namespace option
