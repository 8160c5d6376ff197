#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <functional>

namespace menu {
class MenuItemBase;
class TreeMenu;
} // namespace menu

namespace dialog {

// A titled dialog with a menu tree as its body; cancel on the tree closes it.
class DialogMenuBase : public AbstractDialog
{
public:
   explicit DialogMenuBase(const QString& title, QWidget* parent = nullptr);

   menu::MenuItemBase* AddItem(menu::MenuItemBase* row);
   menu::TreeMenu* GetTree() const noexcept { return m_tree; }

protected:
   virtual void OnClick(menu::MenuItemBase* row);

private:
   menu::TreeMenu* m_tree;
};

} // namespace dialog
