/*
 * Builds toggle rows for the dialogs and passes their save requests to the host.
 */
#include "dialogs/service/LayoutRows.h"

#include "ui/menu/MenuItemToggle.h"

namespace dialog::layout {

menu::MenuItemToggle* Toggle(const QString& title, bool state, std::function<void(bool)> store)
{
   auto* row = new menu::MenuItemToggle(title);
   row->SetState(state);
   // Set after the initial state, so SetState above cannot trigger the store.
   row->callback = std::move(store);
   return row;
}

void Save(const layout::Host& host)
{
   if (host.save) {
      host.save();
   }
}

} // namespace dialog::layout
