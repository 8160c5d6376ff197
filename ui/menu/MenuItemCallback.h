#pragma once

#include "ui/menu/MenuItemBase.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace menu {

// A row that runs a command.
class MenuItemCallback : public AbstractMenuItemEdit
{
public:
   MenuItemCallback(const QString& title, const QIcon& icon);
   MenuItemCallback(std::string_view title, int iconId, std::function<void()>&& command);

   // Runs the command and returns 1; a row without command logs and
   // returns 0 (QDialog::Rejected).
   int Edit(int autoCancelMs) override;

   std::function<void()> command;
};

// A row that opens a small menu of commands. The commands go to the dialog
// that shows them: a second Edit opens an empty menu (the owner builds the
// row anew each time its menu opens).
class MenuItemSubmenu : public AbstractMenuItemEdit
{
public:
   MenuItemSubmenu(std::string_view title, int iconId);

   void Add(std::string_view title, int iconId, std::function<void()>&& command);
   std::size_t GetCount() const noexcept { return m_commands.size(); }
   int Edit(int autoCancelMs) override;

private:
   std::vector<std::unique_ptr<MenuItemCallback>> m_commands;
};

} // namespace menu
