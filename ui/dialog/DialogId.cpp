/*
 * Gives access to the constant dialog table, whole or by an exact, case-sensitive search for a
 * class name.
 */
#include "ui/dialog/DialogId.h"

namespace dialog {

std::span<const Row> Rows() noexcept
{
   return detail::Table;
}

std::optional<Id> IdOf(std::string_view className) noexcept
{
   for (const Row& row : detail::Table) {
      if (row.className == className) {
         return row.id;
      }
   }
   return std::nullopt;
}

} // namespace dialog
