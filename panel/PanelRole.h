#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace panel {

// The full-screen pages of the display. Roles above 2 are instrument pages:
// they take part in panel switching, may be hidden by the layout settings
// and are remembered as the page to return to; 0 to 2 are service pages,
// entered by a command and left for the previous page.
enum class Role : std::uint16_t
{
   Test = 0,
   Options = 1,
   RoutePlan = 2,
   Classic = 3,
   Chart = 4,
   Engine = 5,
   ModernAhrs = 6,
   ModernChart = 7,
   ComboAhrs = 8,
   ComboChart = 9,
};

struct RoleInfo
{
   Role role;
   std::string_view text;
};

inline constexpr std::array<RoleInfo, 10> g_aSIdInfo = {{
   {Role::Test, "Test"},
   {Role::Options, "Options"},
   {Role::RoutePlan, "Route plan"},
   {Role::Classic, "Classic"},
   {Role::Chart, "Chart"},
   {Role::Engine, "Engine"},
   {Role::ModernAhrs, "Modern AHRS"},
   {Role::ModernChart, "Modern chart"},
   {Role::ComboAhrs, "Combo AHRS"},
   {Role::ComboChart, "Combo chart"},
}};

// The role's text; "" for a value outside the table.
std::string_view GetText(Role role) noexcept;
// The role of a text as a command line gives it: its table text in any
// case, a '-' or '_' for a blank ("chart", "modern-chart"); none otherwise.
std::optional<Role> FindRole(std::string_view text) noexcept;
constexpr bool IsDeactivatable(Role role) noexcept
{
   return static_cast<std::uint16_t>(role) > 2;
}

} // namespace panel
