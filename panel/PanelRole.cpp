#include "panel/PanelRole.h"

namespace panel {

std::string_view GetText(Role role) noexcept
{
   // By direct index: the table is in role order. A stored role from a
   // damaged setting must not read past it.
   const auto i = static_cast<std::size_t>(role);
   return i < g_aSIdInfo.size() ? g_aSIdInfo[i].text : std::string_view();
}

} // namespace panel
