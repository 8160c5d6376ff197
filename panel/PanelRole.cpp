#include "panel/PanelRole.h"

#include <algorithm>

namespace panel {

std::string_view GetText(Role role) noexcept
{
   // By direct index: the table is in role order. A stored role from a
   // damaged setting must not read past it.
   const auto i = static_cast<std::size_t>(role);
   return i < g_aSIdInfo.size() ? g_aSIdInfo[i].text : std::string_view();
}

std::optional<Role> FindRole(std::string_view text) noexcept
{
   const auto fold = [](char c) {
      if (c == '-' || c == '_') {
         return ' ';
      }
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
   };
   for (const RoleInfo& info : g_aSIdInfo) {
      if (info.text.size() == text.size()
          && std::equal(text.begin(), text.end(), info.text.begin(),
                        [&](char a, char b) { return fold(a) == fold(b); })) {
         return info.role;
      }
   }
   return std::nullopt;
}

} // namespace panel
