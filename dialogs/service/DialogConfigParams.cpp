/*
 * Keeps a working list of references for one gauge item and shows one row per reference, with the
 * list position as the row id. Handle sends a chosen row either to HandleAdd or to HandleEdit,
 * which opens DialogConfigPIT on a single entry. Both change the list and then call PopulateMenu,
 * because an insertion or removal shifts positions and may change whether another entry can be
 * added.
 */
#include "dialogs/service/DialogConfigParams.h"

#include "app/TarvoModel.h"
#include "dialogs/service/DialogConfigPIT.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"

#include <QDialog>

namespace dialog::gauge {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogConfigParams>(Id::GaugeConfigParams));

namespace {

using panel::gauge::utils::ItemType;
using panel::item::utils::ParIndTit;

} // namespace

DialogConfigParams::DialogConfigParams(const QString& title, ItemType type, std::vector<ParIndTit> list,
                                       const parameters::Host& host, QWidget* parent)
   : DialogMenuBase(title, parent), m_list(std::move(list)), m_type(type), m_host(host)
{
   PopulateMenu(0);
}

void DialogConfigParams::PopulateMenu(int current)
{
   // The adjustment comes before the rows are built, so the ids below are positions in the
   // adjusted list.
   panel::item::utils::AdjustPITs(m_list, m_type, DialogConfigPIT::Placeholder(m_host));
   GetTree()->Clear();
   for (std::size_t i = 0; i < m_list.size(); ++i) {
      const ParIndTit& pit = m_list[i];
      auto* row = new menu::MenuItemBase();
      row->SetTitle(pit.parameter != nullptr
                       ? QString::fromStdString(pit.GetParamNameIndex(parameter::NameLength::Short))
                       : QString());
      row->SetType(menu::type::Command);
      row->SetUserData(static_cast<int>(i));
      AddItem(row);
   }
   const parameter::Parameter* first = m_list.empty() ? nullptr : m_list.front().parameter;
   // The first reference decides for the whole list whether it may hold several.
   const bool multi = first != nullptr && panel::gauge::utils::IsMultiPIT(m_type, first->GetId());
   const bool bars = m_type == ItemType::BarColumn;
   // The limit applies to bar columns only: with 7 bars the add row is still there, with 8 it is
   // gone. A scale is limited by its parameter's values, as ChooseIndex finds none once they are
   // used up.
   if (multi && !(bars && m_list.size() >= MaxBars)) {
      auto* add = new menu::MenuItemBase();
      add->SetTitle(bars ? QStringLiteral("Add") : QStringLiteral("Add Index"));
      add->SetIcon(icon::Icons::GetIcon(icon::Id::New2));
      add->SetType(menu::type::Command);
      add->SetUserData(AddId);
      AddItem(add);
   }
   if (current != 0) {
      GetTree()->SelectId(current);
   }
}

void DialogConfigParams::Handle(const menu::MenuItemBase* row)
{
   const int id = row->GetUserData().toInt();
   if (id == AddId) {
      HandleAdd();
   } else {
      HandleEdit(id);
   }
}

// Indices are returned from 0 but listed from 1: with 1 and 3 free the rows read 2 and 4, and
// choosing 4 returns 3. Cancelling gives the same empty result as having no free value.
std::optional<int> DialogConfigParams::ChooseIndex(const parameter::Parameter* p)
{
   const std::vector<int> free = panel::item::utils::GetIndicesNotInUse(m_list, p);
   if (free.empty()) {
      return std::nullopt;
   }
   if (free.size() == 1) {
      return free.front();
   }
   std::vector<menu::ListItem> rows;
   const QIcon icon = icon::Icons::GetIcon(icon::Id::Empty);
   for (const int i : free) {
      rows.push_back(menu::ListItem{QString::number(i + 1), i, icon});
   }
   const menu::Dialogs::ListResult chosen =
      menu::Dialogs::Get().ListSelect(QStringLiteral("Select index"), rows, QString(), this);
   if (chosen.code != QDialog::Accepted || !chosen.data.isValid()) {
      return std::nullopt;
   }
   return chosen.data.toInt();
}

void DialogConfigParams::HandleAdd()
{
   // A bar column can mix parameters, so the parameter is picked first and then one of its unused
   // values. A scale skips the picker and extends the parameter of its first entry.
   if (m_type == ItemType::BarColumn) {
      const auto picked = menu::Dialogs::Get().PickParameter(QStringLiteral("Select parameter"), 0u, this);
      if (!picked || m_host.model == nullptr) {
         return;
      }
      const parameter::Parameter* p = m_host.model->GetParameters().Find(static_cast<can::Id>(*picked));
      if (p == nullptr) {
         return;
      }
      if (const auto index = ChooseIndex(p)) {
         m_list.emplace_back(p, *index, std::string());
      }
      // Positions start at 0, so a list that grew to 4 entries asks for row 3, the new one.
      PopulateMenu(static_cast<int>(m_list.size()) - 1);
      return;
   }
   const parameter::Parameter* p = m_list.empty() ? nullptr : m_list.front().parameter;
   if (p == nullptr) {
      return;
   }
   if (const auto index = ChooseIndex(p)) {
      m_list.emplace_back(p, *index, std::string());
   }
   PopulateMenu(0);
}

void DialogConfigParams::HandleEdit(int index)
{
   if (index < 0 || static_cast<std::size_t>(index) >= m_list.size()) {
      return;
   }
   // Later scale entries share the first entry's parameter, so they can change only their value
   // index, while the first entry and every bar also offer parameter and title.
   unsigned flags = (m_type != ItemType::Scale || index == 0)
                       ? DialogConfigPIT::ChangeParameter | DialogConfigPIT::UserTitle | DialogConfigPIT::Index
                       : DialogConfigPIT::Index;
   // The last remaining entry cannot be removed, so editing does not empty the list.
   if (m_list.size() > 1) {
      flags |= DialogConfigPIT::Remove;
   }
   DialogConfigPIT editor(GetTitle(), m_list[static_cast<std::size_t>(index)], flags, m_host, this);
   editor.exec();
   m_parametersChanged = m_parametersChanged || editor.IsParametersChanged();
   // An invalid result counts as a removal. If it is the only entry, the list keeps the old
   // reference.
   if (editor.GetPIT().IsValid()) {
      m_list[static_cast<std::size_t>(index)] = editor.GetPIT();
      PopulateMenu(index);
   } else if (m_list.size() > 1) {
      m_list.erase(m_list.begin() + index);
      PopulateMenu(0);
   }
}

} // namespace dialog::gauge
