/*
 * Edits a copy of one group: its title in place, and its parameter references through
 * DialogConfigPIT or the parameter picker. Row ids are list positions, with a negative id for the
 * add row. Handle sends the id to HandleParameter or HandleAdd and rebuilds the menu afterwards,
 * so those two only change the list.
 */
#include "dialogs/service/DialogMiniEngineGroupConfig.h"

#include "app/TarvoModel.h"
#include "dialogs/service/CurrentRowId.h"
#include "dialogs/service/DialogConfigPIT.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

namespace {

using gauge::DialogConfigPIT;

// Upper-case letters, underscore, minus and numerals.
constexpr int GroupKeyboard = 0;

} // namespace

DialogMiniEngineGroupConfig::DialogMiniEngineGroupConfig(Group group, const parameters::Host& host, QWidget* parent)
   : DialogMenuBase(Title<DialogMiniEngineGroupConfig, Id::MiniEngineGroupConfig>(), parent),
     m_group(std::move(group)),
     m_host(host)
{
   PopulateMenu();
}

void DialogMiniEngineGroupConfig::PopulateMenu()
{
   // The position is taken before Clear and restored at the end. The add row has a negative id and
   // is therefore not selected again.
   const int current = CurrentRowId(*GetTree());
   GetTree()->Clear();
   auto* title = new menu::MenuItemEdit<QString>(QStringLiteral("Title"));
   title->SetType(menu::type::EditValue);
   title->SetKeyboard(GroupKeyboard);
   title->SetText(m_group.first);
   // The title goes straight into the copy and needs no rebuild, as no other row shows it.
   title->callback = [this](const QString& text) { m_group.first = text; };
   AddItem(title);
   GetTree()->AddGroup(QStringLiteral("Parameters"));
   for (std::size_t i = 0; i < m_group.second.size(); ++i) {
      auto* row = new menu::MenuItemBase();
      row->SetTitle(DialogConfigPIT::LongName(m_group.second[i]));
      row->SetType(menu::type::Command);
      row->SetUserData(static_cast<int>(i));
      AddItem(row);
   }
   auto* add = new menu::MenuItemBase();
   add->SetTitle(QStringLiteral("Add"));
   add->SetIcon(icon::Icons::GetIcon(icon::Id::New2));
   add->SetType(menu::type::Command);
   add->SetUserData(AddId);
   AddItem(add);
   if (current >= 0) {
      GetTree()->SelectId(current);
   }
}

void DialogMiniEngineGroupConfig::Handle(const menu::MenuItemBase* row)
{
   // A row without data must not convert to 0, which is the id of the first parameter.
   const int id = row->GetUserData().isValid() ? row->GetUserData().toInt() : NoRow;
   if (id >= 0) {
      HandleParameter(id);
   } else if (id == AddId) {
      HandleAdd();
   }
   // The rebuild renumbers the rows: after position 1 of three is erased, the former position 2
   // answers to id 1.
   PopulateMenu();
}

void DialogMiniEngineGroupConfig::HandleParameter(int index)
{
   auto& list = m_group.second;
   if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
      return;
   }
   auto& reference = list[static_cast<std::size_t>(index)];
   DialogConfigPIT editor(QStringLiteral("Edit"), reference,
                          DialogConfigPIT::ChangeParameter | DialogConfigPIT::UserTitle | DialogConfigPIT::Remove,
                          m_host, this);
   editor.exec();
   m_parametersChanged = m_parametersChanged || editor.IsParametersChanged();
   // Validity is tested first because a removed reference also differs from the old one and would
   // otherwise be stored. Removal is offered even for the last entry, so a group may become empty.
   if (!editor.GetPIT().IsValid()) {
      list.erase(list.begin() + index);
   } else if (!(editor.GetPIT() == reference)) {
      reference = editor.GetPIT();
   }
}

void DialogMiniEngineGroupConfig::HandleAdd()
{
   const auto picked = menu::Dialogs::Get().PickParameter(QStringLiteral("Select parameter"), 0u, this);
   if (!picked || m_host.model == nullptr) {
      return;
   }
   if (const parameter::Parameter* p = m_host.model->GetParameters().Find(static_cast<can::Id>(*picked))) {
      // A new entry starts at the first value with no title of its own; the list is not searched,
      // so the same parameter can appear twice.
      m_group.second.emplace_back(p, 0, std::string());
   }
}

} // namespace dialog
