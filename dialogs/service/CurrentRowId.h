#pragma once

#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

// The id a row carries in its user data; NoRow where none is current or
// the row carries none.
inline constexpr int NoRow = -999;

inline int CurrentRowId(const menu::TreeMenu& tree)
{
   const menu::MenuItemBase* row = tree.GetCurrentRow();
   return row != nullptr && row->GetUserData().isValid() ? row->GetUserData().toInt() : NoRow;
}

} // namespace dialog
