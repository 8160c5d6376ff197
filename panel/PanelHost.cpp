#include "panel/PanelHost.h"

#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemCallback.h"

#include <QDialog>

#include <array>

namespace panel {

PanelDialogs& PanelDialogs::Get()
{
   static PanelDialogs dialogs;
   return dialogs;
}

bool PanelDialogs::AskYesNo(const QString& text, QWidget* parent)
{
   if (auto& ask = Get().askYesNo) {
      return ask(text, parent);
   }
   const std::array<menu::ListItem, 2> rows = {menu::ListItem{QStringLiteral("No"), 0, {}},
                                               menu::ListItem{QStringLiteral("Yes"), 1, {}}};
   const auto chosen = SelectFromList(text, rows, QStringLiteral("No"), parent);
   return chosen && chosen->toInt() == 1;
}

std::optional<unsigned> PanelDialogs::PickParameter(const QString& title, unsigned current, QWidget* parent)
{
   if (auto& pick = Get().pickParameter) {
      return pick(title, current, parent);
   }
   return std::nullopt;
}

std::optional<int> PanelDialogs::GetValue(const QString& title, int value, int lower, int upper, int step)
{
   if (auto& get = Get().getValue) {
      return get(title, value, lower, upper, step);
   }
   return std::nullopt;
}

std::optional<QVariant> PanelDialogs::SelectFromList(const QString& title, std::span<const menu::ListItem> rows,
                                                     const QString& preselect, QWidget* parent)
{
   auto& select = menu::Dialogs::Get().listSelect;
   if (!select) {
      return std::nullopt;
   }
   const menu::Dialogs::ListResult r = select(title, rows, preselect, parent);
   if (r.code != QDialog::Accepted) {
      return std::nullopt;
   }
   return r.data;
}

void PanelDialogs::RunMenu(const QString& title, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& commands,
                           QWidget* parent)
{
   if (auto& menu = menu::Dialogs::Get().subMenu) {
      menu(title, std::move(commands), parent);
   }
}

} // namespace panel
