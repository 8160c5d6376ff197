#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QTreeWidgetItemIterator>

namespace paramtest {

// The first row of a menu dialog with the title, null when none.
template <typename Row = menu::MenuItemBase>
Row* FindRow(const dialog::DialogMenuBase& dialog, const QString& title)
{
   for (QTreeWidgetItemIterator it(dialog.GetTree()); *it != nullptr; ++it) {
      menu::MenuItemBase* row = menu::MenuItemBase::FromItem(*it);
      if (row != nullptr && row->GetTitle() == title) {
         return dynamic_cast<Row*>(row);
      }
   }
   return nullptr;
}

// The knob's OK on a row, as the pilot chooses it.
inline void Choose(dialog::DialogMenuBase& dialog, menu::MenuItemBase* row)
{
   dialog.GetTree()->SetCurrentItem(row);
   dialog.GetTree()->HandleOk();
}

} // namespace paramtest
