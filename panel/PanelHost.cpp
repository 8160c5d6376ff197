/*
 * Passes the panels' questions on to the shared menu::Dialogs object and hands the answers back;
 * only the list's answer is converted, from a dialog code into an optional.
 */
#include "panel/PanelHost.h"

#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemCallback.h"

#include <QDialog>

namespace panel {

std::optional<unsigned> PanelDialogs::PickParameter(const QString& title, unsigned current, QWidget* parent)
{
   return menu::Dialogs::Get().PickParameter(title, current, parent);
}

std::optional<int> PanelDialogs::GetValue(const QString& title, int value, int lower, int upper, int step)
{
   return menu::Dialogs::Get().GetValue(title, value, lower, upper, step);
}

std::optional<QVariant> PanelDialogs::SelectFromList(const QString& title, std::span<const menu::ListItem> rows,
                                                     const QString& preselect, QWidget* parent)
{
   const menu::Dialogs::ListResult r = menu::Dialogs::Get().ListSelect(title, rows, preselect, parent);
   // Any code but Accepted drops the data, so a caller cannot mistake it for a choice.
   if (r.code != QDialog::Accepted) {
      return std::nullopt;
   }
   return r.data;
}

void PanelDialogs::RunMenu(const QString& title, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& commands,
                           QWidget* parent)
{
   // Ownership of the commands moves on with this call; the caller's vector must not be relied on
   // afterwards.
   menu::Dialogs::Get().SubMenu(title, std::move(commands), parent);
}

} // namespace panel
