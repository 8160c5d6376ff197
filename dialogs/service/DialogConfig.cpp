/*
 * Edits the items a gauge shows: its kind and, for each scale, value box and bar, a list of
 * parameters. The menu is built from the description of the current kind, and each item row
 * carries the index of its list and its packed type and number. Handle unpacks these, opens the
 * editor for one or for several parameters and rebuilds the menu when an edit is taken over. The
 * order scales, boxes, bars has to be the same wherever lists are counted, since a list is known
 * only by its position.
 */
#include "dialogs/service/DialogConfig.h"

#include "app/Question.h"
#include "dialogs/service/DialogConfigPIT.h"
#include "dialogs/service/DialogConfigParams.h"
#include "foundation/text/Strings.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

#include <QDialog>

namespace dialog::gauge {

namespace {

using panel::gauge::PitList;
using panel::gauge::utils::ItemType;
using panel::gauge::utils::Type;

QString Capitalized(std::string text)
{
   common::CapitalizeFirst(text);
   return QString::fromStdString(text);
}

} // namespace

DialogConfig::DialogConfig(Type kind, panel::gauge::PitLists lists, const parameters::Host& host, QWidget* parent)
   : DialogMenuBase(Title<DialogConfig, Id::GaugeConfig>(), parent),
     m_lists(std::move(lists)),
     m_kind(kind),
     m_host(host)
{
   PopulateMenu();
}

void DialogConfig::VerifyPITs()
{
   // The description is dereferenced without a check, so the kind must be one FindDesc knows.
   const panel::gauge::utils::Desc& d = *panel::gauge::utils::FindDesc(m_kind);
   // Fuel items get lists too, behind the others, but are neither adjusted below nor given a row.
   // With 2 scales, 1 box, no bars and 1 fuel item, lists 0 and 1 are the scales, 2 the box and 3
   // the fuel.
   const std::size_t n = std::size_t{d.scales} + d.boxes + d.barColumns + d.fuel;
   const panel::item::utils::ParIndTit placeholder = DialogConfigPIT::Placeholder(m_host);
   // Lists keep their place: after a change of kind a list serves the item
   // at the same position of the new kind.
   m_lists.resize(n, PitList{placeholder});
   std::size_t i = 0;
   for (const auto& [count, type] : {std::pair{d.scales, ItemType::Scale}, std::pair{d.boxes, ItemType::ValueBox},
                                    std::pair{d.barColumns, ItemType::BarColumn}}) {
      for (std::uint8_t k = 0; k < count; ++k, ++i) {
         panel::item::utils::AdjustPITs(m_lists[i], type, placeholder);
      }
   }
}

void DialogConfig::PopulateMenu()
{
   // Comes first because the rows below index m_lists by position and need a list for every item
   // of the kind.
   VerifyPITs();
   GetTree()->Clear();
   const panel::gauge::utils::Desc& d = *panel::gauge::utils::FindDesc(m_kind);
   menu::MenuItemCallback* type =
      AddItem([this] { OnChangeGaugeType(); }, QStringLiteral("Gauge type"), d.icon);
   type->SetInfoBottom(QString::fromLatin1(d.description));
   type->SetType(menu::type::InfoIcon);
   type->SetUserData(TypeId);
   int next = ConstructItemGroup(QStringLiteral("Scales"), d.scales, 0, ItemType::Scale);
   next = ConstructItemGroup(QStringLiteral("Value boxes"), d.boxes, next, ItemType::ValueBox);
   ConstructItemGroup(QStringLiteral("Bars"), d.barColumns, next, ItemType::BarColumn);
   GetTree()->AddGroup(QStringLiteral("Special"));
   AddItem([this] { OnResetToDefault(); }, QStringLiteral("Reset to default"), icon::Id::SetToDefault)
      ->SetUserData(ResetId);
   // Each rebuild puts the selection back on the gauge type, whichever row was edited.
   GetTree()->SetCurrentItem(type);
}

int DialogConfig::ConstructItemGroup(const QString& title, int count, int first, ItemType type)
{
   // A kind without such items gets no header, and the next group starts at the same index.
   if (count == 0) {
      return first;
   }
   GetTree()->AddGroup(title);
   for (int i = 0; i < count; ++i) {
      const int list = first + i;
      auto* row = new menu::MenuItemBase();
      row->SetTitle(Capitalized(panel::gauge::utils::GetItemName(m_kind, type, static_cast<unsigned>(i))));
      row->SetInfoBottom(QString::fromStdString(
         panel::item::utils::GetCompositeParamName(m_lists[static_cast<std::size_t>(list)])));
      row->SetType(menu::type::Info);
      row->SetUserData(list);
      // The type goes above the low byte and the number into it, so Handle gets them back with a
      // shift by 8 and the mask 0xff. The number must stay below 256.
      row->SetUserData2((static_cast<int>(type) << 8) | i);
      AddItem(row);
   }
   // The return value is the first index of the next group: with 2 scales and 3 boxes the groups
   // start at 0, 2 and 5.
   return first + count;
}

void DialogConfig::Handle(const menu::MenuItemBase* row)
{
   const int id = row->GetUserData().toInt();
   // Rows whose id is not the index of a list are ignored here.
   if (id < 0 || static_cast<std::size_t>(id) >= m_lists.size()) {
      return;
   }
   const int data = row->GetUserData2().toInt();
   const auto type = static_cast<ItemType>(data >> 8);
   const auto number = static_cast<unsigned>(data & 0xff);
   QString title;
   switch (type) {
   case ItemType::Scale:
      title = QStringLiteral("Scale ") + QString::fromStdString(panel::gauge::utils::GetScaleNames(m_kind).at(number));
      break;
   case ItemType::BarColumn:
      title = QStringLiteral("Bars ") + QString::fromStdString(panel::gauge::utils::GetBarsNames(m_kind).at(number));
      break;
   case ItemType::ValueBox: title = Capitalized(panel::gauge::utils::GetItemName(m_kind, type, number)); break;
   }
   PitList& list = m_lists[static_cast<std::size_t>(id)];
   const parameter::Parameter* first = list.empty() ? nullptr : list.front().parameter;
   // The first entry decides which editor opens. An empty list or one without a parameter goes to
   // HandleOne, which returns at once when there is nothing to edit.
   if (first != nullptr && panel::gauge::utils::IsMultiPIT(type, first->GetId())) {
      HandleMulti(title, type, list);
   } else {
      HandleOne(title, list);
   }
}

void DialogConfig::HandleOne(const QString& title, PitList& list)
{
   if (list.empty()) {
      return;
   }
   const unsigned flags = DialogConfigPIT::UserTitle | DialogConfigPIT::Index
                        | (panel::gauge::utils::IsGeneral(m_kind) ? DialogConfigPIT::ChangeParameter : 0u);
   DialogConfigPIT editor(title, list.front(), flags, m_host, this);
   editor.exec();
   // Joined with the former value, so a change made in an earlier editor is not forgotten. It is
   // noted even when the edited entry is not taken over below.
   m_parametersChanged = m_parametersChanged || editor.IsParametersChanged();
   const panel::item::utils::ParIndTit& edited = editor.GetPIT();
   if (!edited.IsValid()) {
      return;
   }
   list.front() = edited;
   // The further entries make sense only for a vector parameter; for others the list is cut to the
   // edited one.
   if (!can::IsVector(edited.parameter->GetId())) {
      list.resize(1);
   }
   PopulateMenu();
}

void DialogConfig::HandleMulti(const QString& title, ItemType type, PitList& list)
{
   DialogConfigParams editor(title, type, list, m_host, this);
   editor.exec();
   m_parametersChanged = m_parametersChanged || editor.IsParametersChanged();
   // An unchanged list skips the rebuild, which would also move the selection away from the row.
   if (editor.GetList() != list) {
      list = editor.GetList();
      PopulateMenu();
   }
}

void DialogConfig::OnChangeGaugeType()
{
   if (!core::AskYesNo(QStringLiteral("Changing gauge type may reset some values.\nDo you want to continue?"), this,
                       false)) {
      return;
   }
   std::vector<menu::ListItem> rows;
   for (const Type t : panel::gauge::utils::GetTypes()) {
      const panel::gauge::utils::Desc& d = *panel::gauge::utils::FindDesc(t);
      rows.push_back(menu::ListItem{QString::fromLatin1(d.description), static_cast<int>(t), icon::Icons::GetIcon(d.icon)});
   }
   const menu::Dialogs::ListResult chosen = menu::Dialogs::Get().ListSelect(
      QStringLiteral("Select new gauge type"), rows,
      QString::fromLatin1(panel::gauge::utils::FindDesc(m_kind)->description), this);
   if (chosen.code != QDialog::Accepted || !chosen.data.isValid()) {
      return;
   }
   const auto kind = static_cast<Type>(chosen.data.toInt());
   if (kind != m_kind) {
      m_kind = kind;
      // The rebuild fits the lists to the new kind. Going from 5 lists to 3 drops the last two,
      // and changing back fills them with placeholders, not with the former entries.
      PopulateMenu();
   }
}

void DialogConfig::OnResetToDefault()
{
   // The menu is not rebuilt here, since VerifyPITs would fill the lists again. The dialog closes
   // as accepted with no lists at all.
   m_lists.clear();
   accept();
}

} // namespace dialog::gauge
