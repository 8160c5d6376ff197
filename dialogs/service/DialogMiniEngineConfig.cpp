/*
 * Edits a copy of the strip's parameter groups, one row per group. Handle opens
 * DialogMiniEngineGroupConfig on the chosen group and takes its result over only if it differs.
 */
#include "dialogs/service/DialogMiniEngineConfig.h"

#include "dialogs/service/CurrentRowId.h"
#include "dialogs/service/DialogMiniEngineGroupConfig.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

DialogMiniEngineConfig::DialogMiniEngineConfig(panel::minibar::GroupData groups, const parameters::Host& host,
                                               QWidget* parent)
   : DialogMenuBase(Title<DialogMiniEngineConfig, Id::MiniEngineConfig>(), parent),
     m_groups(std::move(groups)),
     m_host(host)
{
   // Short input is filled up with empty groups: two groups become four, while five stay five.
   while (m_groups.size() < MinGroups) {
      m_groups.emplace_back(QStringLiteral("Group"), std::vector<panel::item::utils::ParIndTit>{});
   }
   PopulateMenu();
}

void DialogMiniEngineConfig::PopulateMenu()
{
   // The current row has to be read before Clear removes it; a negative id means there is nothing
   // to select again.
   const int current = CurrentRowId(*GetTree());
   GetTree()->Clear();
   GetTree()->AddGroup(QStringLiteral("Groups"));
   for (std::size_t i = 0; i < m_groups.size(); ++i) {
      auto* row = new menu::MenuItemBase();
      row->SetTitle(QStringLiteral("Group %1").arg(i + 1));
      row->SetInfoBottom(QString::fromStdString(panel::item::utils::GetCompositeParamName(m_groups[i].second)));
      row->SetInfoTop(m_groups[i].first);
      row->SetType(menu::type::Info);
      row->SetUserData(static_cast<int>(i));
      AddItem(row);
   }
   GetTree()->AddGroup(QStringLiteral("Special"));
   AddItem([this] { OnResetToDefault(); }, QStringLiteral("Reset to default"), icon::Id::SetToDefault);
   if (current >= 0) {
      GetTree()->SelectId(current);
   }
}

void DialogMiniEngineConfig::Handle(const menu::MenuItemBase* row)
{
   // An invalid QVariant converts to 0, which would open the first group, so a row without data is
   // mapped to -1.
   const int id = row->GetUserData().isValid() ? row->GetUserData().toInt() : -1;
   if (id < 0 || static_cast<std::size_t>(id) >= m_groups.size()) {
      return;
   }
   auto& group = m_groups[static_cast<std::size_t>(id)];
   DialogMiniEngineGroupConfig editor(group, m_host, this);
   editor.exec();
   m_parametersChanged = m_parametersChanged || editor.IsParametersChanged();
   if (editor.GetGroup() != group) {
      group = editor.GetGroup();
      PopulateMenu();
   }
}

void DialogMiniEngineConfig::OnResetToDefault()
{
   // The padding runs only in the constructor, so the list stays empty and the caller can tell a
   // reset from an edit.
   m_groups.clear();
   accept();
}

} // namespace dialog
