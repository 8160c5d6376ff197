#pragma once

namespace menu {

// How a row is laid out, a bit set kept with each row.
using ItemType = unsigned int;

namespace type {
inline constexpr ItemType GroupHeader = 0x1; // exactly 1: a group header
inline constexpr ItemType IconLeft = 0x10;
inline constexpr ItemType IconRight = 0x20;
inline constexpr ItemType TwoLines = 0x40;
inline constexpr ItemType SplitLabel = 0x80;
inline constexpr ItemType ElideTitle = 0x100;
inline constexpr ItemType ElideDescription = 0x200;
inline constexpr ItemType BoxedValue = 0x400;
inline constexpr ItemType ToggleCell = 0x800;

// Combinations in use.
inline constexpr ItemType EditValue = 0x740;
inline constexpr ItemType EditValueIcon = 0x750;
inline constexpr ItemType Info = 0x340;
inline constexpr ItemType InfoIcon = 0x350;
inline constexpr ItemType Command = 0x10;
inline constexpr ItemType Toggle = 0x810;
} // namespace type

} // namespace menu
