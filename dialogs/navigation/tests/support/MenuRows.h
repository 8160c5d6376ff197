/*
 * Walks a menu dialog's tree from the first top-level item downwards and turns each row into one
 * line of text, so a test can compare a whole menu with a list of strings.
 */
#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <string>
#include <vector>

namespace navtest {

// Every shown row of a menu dialog in order: "title | description | top |
// bottom", a group as "[title]".
inline std::vector<std::string> Rows(const dialog::DialogMenuBase& dialog)
{
   std::vector<std::string> rows;
   menu::TreeMenu* tree = dialog.GetTree();
   // An empty tree starts with null, so the result is an empty list. itemBelow follows the order
   // on screen and steps into expanded groups.
   for (QTreeWidgetItem* item = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr; item != nullptr;
        item = tree->itemBelow(item)) {
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(item);
      if (row == nullptr || item->isHidden()) {
         continue;
      }
      if (row->GetType() == static_cast<int>(menu::type::GroupHeader)) {
         rows.push_back("[" + item->data(0, Qt::DisplayRole).toString().toStdString() + "]");
         continue;
      }
      rows.push_back(
         (row->GetTitle() + " | " + row->GetDescription() + " | " + row->GetInfoTop() + " | " + row->GetInfoBottom())
            .toStdString());
   }
   return rows;
}

} // namespace navtest
