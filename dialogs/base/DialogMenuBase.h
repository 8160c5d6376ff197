#pragma once

#include "app/base/Icons.h"
#include "dialogs/base/AbstractDialog.h"

#include <functional>

namespace menu {
class MenuItemBase;
class MenuItemCallback;
class TreeMenu;
} // namespace menu

namespace dialog {

// A titled dialog with a knob-and-touch menu list as its body: the rows are
// its settings or commands. Cancel on the list rejects it; choosing a plain
// row calls OnClick, which the base hands to Handle.
class DialogMenuBase : public AbstractDialog
{
public:
   explicit DialogMenuBase(const QString& title, QWidget* parent = nullptr);

   // Appends a row under the list's current group; the list owns it.
   menu::MenuItemBase* AddItem(menu::MenuItemBase* row);
   // Appends a command row with the application's icon of the id.
   menu::MenuItemCallback* AddItem(const std::function<void()>& action, const QString& text, icon::Id icon);
   // Puts a widget beside the list (below it on a screen of another size),
   // after spacing pixels when spacing is positive.
   void AddBuddy(QWidget* widget, int spacing);
   menu::TreeMenu* GetTree() const noexcept { return m_tree; }

protected:
   // What a plain row does when chosen; the base does nothing.
   virtual void Handle(const menu::MenuItemBase* row);
   // The list's click; the base calls Handle.
   virtual void OnClick(menu::MenuItemBase* row);

private:
   menu::TreeMenu* m_tree;
};

} // namespace dialog
