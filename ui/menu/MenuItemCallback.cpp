/*
 * Turns a chosen row into an action: a callback row runs its own function, while a submenu row
 * collects callback rows and hands them to the installed dialogs. Both ignore the auto-cancel
 * time.
 */
#include "ui/menu/MenuItemCallback.h"

#include "foundation/log/Log.h"
#include "ui/menu/Dialogs.h"
#include "ui/widget/Services.h"

namespace menu {

namespace {
QString FromUtf8(std::string_view text)
{
   // The size is passed along because a string_view need not end in a null character.
   return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
} // namespace

MenuItemCallback::MenuItemCallback(const QString& title, const QIcon& icon)
{
   SetType(type::Command);
   SetTitle(title);
   SetIcon(icon);
}

MenuItemCallback::MenuItemCallback(std::string_view title, int iconId, std::function<void()>&& cmd)
   : MenuItemCallback(FromUtf8(title), widget::Services::Icon(iconId))
{
   command = std::move(cmd);
}

int MenuItemCallback::Edit(int)
{
   // Called from Qt's event handling, where an exception would end the
   // program: a row without command does nothing.
   if (!command) {
      TARVO_WARN(ui, "MenuItem: \"{}\" has no command", GetTitle().toStdString());
      return QDialog::Rejected;
   }
   command();
   // Equals QDialog::Accepted, so callers can treat a command that ran like a confirmed dialog.
   return 1;
}

MenuItemSubmenu::MenuItemSubmenu(std::string_view title, int iconId)
{
   SetType(type::Command);
   SetTitle(FromUtf8(title));
   SetIcon(widget::Services::Icon(iconId));
}

void MenuItemSubmenu::Add(std::string_view title, int iconId, std::function<void()>&& command)
{
   m_commands.push_back(std::make_unique<MenuItemCallback>(title, iconId, std::move(command)));
}

int MenuItemSubmenu::Edit(int)
{
   auto commands = std::move(m_commands);
   // A moved-from vector is only promised to be valid; clearing it makes GetCount return 0 for
   // certain.
   m_commands.clear();
   // Commands the dialog does not take are destroyed with the local vector on return.
   return Dialogs::Get().SubMenu(GetTitle(), std::move(commands), GetParentWidget());
}

} // namespace menu
