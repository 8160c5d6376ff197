#include "dialogs/base/DialogSettingsTable.h"

#include "foundation/log/Log.h"
#include "options/OptionUnits.h"
#include "panel/Commons.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/Services.h"

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {

QString ToQString(std::string_view text)
{
   return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

bool SameValue(double a, double b)
{
   return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

} // namespace

DialogSettingsTable::DialogSettingsTable(const settings::Declaration& declaration, settings::Host host,
                                         QWidget* parent)
   : DialogMenuBase(ToQString(RowOf(declaration.id).title), parent), m_declaration(declaration), m_host(std::move(host))
{
   if (declaration.minimumWidth > 0) {
      setMinimumWidth(panel::Commons::GetPixel(declaration.minimumWidth));
   }
}

DialogSettingsTable::~DialogSettingsTable()
{
   Close();
}

std::unique_ptr<DialogSettingsTable> DialogSettingsTable::Make(const settings::Declaration& declaration,
                                                               settings::Host host, QWidget* parent)
{
   auto dialog = std::make_unique<DialogSettingsTable>(declaration, std::move(host), parent);
   dialog->Build();
   return dialog;
}

void DialogSettingsTable::AddRecord(const option::field::Block& table, option::Base& record, Pull pull, Push push)
{
   m_records.push_back(Record{&table, &record, std::move(pull), std::move(push)});
}

void DialogSettingsTable::WritesBlock(option::Key key)
{
   m_written.push_back(key);
   NoteOpened(key);
}

bool DialogSettingsTable::IsRecord(const option::Base* block) const
{
   return std::any_of(m_records.begin(), m_records.end(), [block](const Record& r) { return r.record == block; });
}

void DialogSettingsTable::NoteOpened(option::Key key)
{
   const option::Base* block = GetBlock(key);
   if (block == nullptr || IsRecord(block) || m_host.options == nullptr) {
      return;
   }
   if (std::none_of(m_opened.begin(), m_opened.end(), [key](const Opened& o) { return o.key == key; })) {
      m_opened.push_back(Opened{key, m_host.options->GetBLOB(key)});
   }
}

bool DialogSettingsTable::ChangedWhileOpen() const
{
   return std::any_of(m_opened.begin(), m_opened.end(), [this](const Opened& o) {
      const option::Base* block = GetBlock(o.key);
      return block != nullptr && (block->IsDirty() || m_host.options->GetBLOB(o.key) != o.form);
   });
}

void DialogSettingsTable::RunSubDialog(const std::function<void()>& run)
{
   std::vector<std::vector<std::uint8_t>> before;
   before.reserve(m_opened.size());
   for (const Opened& o : m_opened) {
      before.push_back(m_host.options->GetBLOB(o.key));
   }
   run();
   for (std::size_t i = 0; i < before.size(); ++i) {
      Opened& o = m_opened[i];
      const option::Base* block = GetBlock(o.key);
      // Still dirty: not stored, so still this dialog's to store.
      if (block == nullptr || block->IsDirty()) {
         continue;
      }
      std::vector<std::uint8_t> now = m_host.options->GetBLOB(o.key);
      if (now != before[i]) {
         o.form = std::move(now);
      }
   }
}

const option::field::Block* DialogSettingsTable::FindTable(option::Key key) const
{
   for (const Record& r : m_records) {
      if (r.table->key == key) {
         return r.table;
      }
   }
   return option::field::FindBlock(key);
}

option::Base* DialogSettingsTable::GetBlock(option::Key key) const
{
   for (const Record& r : m_records) {
      if (r.table->key == key) {
         return r.pulled ? r.record : nullptr;
      }
   }
   if (m_host.options == nullptr) {
      return nullptr;
   }
   const option::Container::Item* item = m_host.options->Find(key);
   return item != nullptr ? item->block : nullptr;
}

unit::Key DialogSettingsTable::UserUnit(parameter::UnitGroup group) const
{
   if (group == parameter::UnitGroup::None) {
      return unit::NoUnit;
   }
   if (m_host.options != nullptr) {
      if (const option::Container::Item* item = m_host.options->Find(option::key::Units)) {
         return static_cast<const option::Units*>(item->block)->GetKey(group);
      }
   }
   return parameter::unit_group_util::GetDetaultKey(group);
}

void DialogSettingsTable::Build()
{
   if (m_built) {
      return;
   }
   m_built = true;
   for (Record& r : m_records) {
      r.pulled = !r.pull || r.pull(*r.record);
      // The record as read is the reference: only an edit makes it dirty.
      r.record->SetDirty(false);
   }
   for (const settings::Row& row : m_declaration.rows) {
      AddDeclaredRow(row);
   }
}

void DialogSettingsTable::SetReadback(option::Key block, std::string_view field, Readback readback)
{
   m_readbacks.push_back(FieldReadback{block, field, std::move(readback)});
}

menu::MenuItemBase* DialogSettingsTable::AddDeclaredRow(const settings::Row& row)
{
   if (row.shown != nullptr && !row.shown(m_host)) {
      return nullptr;
   }
   option::Base* block = GetBlock(row.block);
   const option::field::Block* table = FindTable(row.block);
   const option::field::Info* info = table != nullptr ? table->Find(row.field) : nullptr;
   if (block == nullptr) {
      return nullptr; // a record whose pull failed, or no option set
   }
   if (info == nullptr) {
      TARVO_WARN(dialogs, "{}: no field {} in block {}", RowOf(m_declaration.id).title, row.field, row.block);
      return nullptr;
   }
   if (!row.group.empty()) {
      GetTree()->AddGroup(ToQString(row.group));
   }
   Bound bound{&row, info, block, nullptr, 0.0, {}};
   if (info->editor == option::field::Editor::Text) {
      bound.openedText = info->getText(*block);
   } else {
      bound.opened = info->get(*block);
   }
   NoteOpened(row.block);
   bound.item = AddItem(MakeItem(row, *info, *block));
   m_bound.push_back(bound);
   return bound.item;
}

menu::MenuItemBase* DialogSettingsTable::MakeItem(const settings::Row& row, const option::field::Info& info,
                                                  option::Base& block)
{
   const QString title = ToQString(row.title.empty() ? info.title : row.title);
   option::Base* target = &block;
   const auto store = [target, &info, transform = row.store](double v) {
      info.set(*target, transform != nullptr ? transform(v) : v);
   };
   switch (info.editor) {
   case option::field::Editor::Spin: {
      const auto readback = std::find_if(m_readbacks.begin(), m_readbacks.end(), [&row](const FieldReadback& r) {
         return r.block == row.block && r.field == row.field;
      });
      menu::MenuItemSpin<float>* item = nullptr;
      if (readback != m_readbacks.end()) {
         auto* withReadback = new menu::MenuItemSpinReadback(title);
         withReadback->readback = readback->readback;
         item = withReadback;
      } else {
         item = new menu::MenuItemSpin<float>(title);
      }
      item->SetUnits(info.systemUnit, info.ShownUnit(UserUnit(info.group)));
      item->SetRange(menu::LoHiStDec{static_cast<float>(info.lower), static_cast<float>(info.upper),
                                     static_cast<float>(info.step), static_cast<unsigned>(info.decimals)},
                     info.systemUnit);
      if (info.Has(option::field::WholeInFpm) && item->userUnit == unit::key::ftmin) {
         item->decimals = 0;
      }
      item->minimumText = ToQString(info.lowerText);
      item->maximumText = ToQString(info.upperText);
      double v = info.get(block);
      if (row.open != nullptr) {
         v = row.open(v);
      }
      item->callback = [store](float x) { store(x); };
      item->SetValue(static_cast<float>(v));
      return item;
   }
   case option::field::Editor::Choice: {
      auto* item = new menu::MenuItemList<double>(title);
      const double v = row.open != nullptr ? row.open(info.get(block)) : info.get(block);
      if (row.listed) {
         FillListed(*item, row, v);
         item->callback = [store](double x) { store(x); };
         return item;
      }
      QVariant current(v);
      for (std::size_t i = 0; i < info.choices.size(); ++i) {
         const option::field::Choice& c = info.choices[i];
         if (m_offer && !m_offer(row, c.value)) {
            continue;
         }
         const QIcon icon = i < row.choiceIcons.size() ? widget::Services::Icon(row.choiceIcons[i]) : QIcon();
         item->AppendItem(ToQString(c.text), QVariant(c.value), icon);
         if (SameValue(c.value, v)) {
            current = QVariant(c.value);
         }
      }
      item->SetCurrent(current);
      item->callback = [store](double x) { store(x); };
      return item;
   }
   case option::field::Editor::Toggle: {
      auto* item = new menu::MenuItemToggle(title);
      item->SetState(info.get(block) != 0.0);
      item->callback = [store](bool on) { store(on ? 1.0 : 0.0); };
      return item;
   }
   case option::field::Editor::Text: {
      if (row.listed) {
         auto* list = new menu::MenuItemList<QString>(title);
         if (m_textChoices) {
            for (const menu::ListItem& choice : m_textChoices(row)) {
               list->AppendItem(choice.text, choice.data, choice.icon);
            }
         }
         // A stored name no choice has shows "Invalid" and stays.
         list->SetCurrent(QVariant(QString::fromStdString(info.getText(block))));
         list->callback = [target, &info](const QString& text) { info.setText(*target, text.toStdString()); };
         return list;
      }
      auto* item = new menu::MenuItemEdit<QString>(title);
      item->SetText(QString::fromStdString(info.getText(block)));
      item->callback = [target, &info](const QString& text) { info.setText(*target, text.toStdString()); };
      return item;
   }
   case option::field::Editor::Degree: {
      // A range within a quarter turn either side is a latitude.
      auto* item = new menu::MenuItemDegree(title, info.upper <= 1.5708 ? menu::MenuItemDegree::Latitude
                                                                       : menu::MenuItemDegree::Longitude);
      item->SetValue(static_cast<float>(info.get(block)));
      item->callback = [store](float rad) { store(rad); };
      return item;
   }
   }
   return nullptr;
}

void DialogSettingsTable::FillListed(menu::MenuItemList<double>& item, const settings::Row& row, double value) const
{
   item.ClearItems();
   if (m_textChoices) {
      for (const menu::ListItem& choice : m_textChoices(row)) {
         item.AppendItem(choice.text, QVariant(choice.data.toDouble()), choice.icon);
      }
   }
   // A value no choice has shows "Invalid" and stays.
   item.SetCurrent(QVariant(value));
}

bool DialogSettingsTable::RefillChoices(option::Key block, std::string_view field)
{
   for (const Bound& b : m_bound) {
      if (b.row->block == block && b.row->field == field && b.row->listed) {
         if (auto* list = dynamic_cast<menu::MenuItemList<double>*>(b.item)) {
            FillListed(*list, *b.row, b.info->get(*b.block));
            return true;
         }
      }
   }
   return false;
}

menu::MenuItemBase* DialogSettingsTable::FindRow(option::Key block, std::string_view field) const
{
   for (const Bound& b : m_bound) {
      if (b.row->block == block && b.row->field == field) {
         return b.item;
      }
   }
   return nullptr;
}

bool DialogSettingsTable::RowChanged(const Bound& b) const
{
   return b.info->editor == option::field::Editor::Text ? b.info->getText(*b.block) != b.openedText
                                                        : !SameValue(b.info->get(*b.block), b.opened);
}

bool DialogSettingsTable::MarkedChanged() const
{
   return std::any_of(m_bound.begin(), m_bound.end(),
                      [this](const Bound& b) { return b.info->Has(option::field::Restart) && RowChanged(b); });
}

bool DialogSettingsTable::RowsChanged() const
{
   return std::any_of(m_bound.begin(), m_bound.end(), [this](const Bound& b) { return RowChanged(b); });
}

DialogSettingsTable::Closed DialogSettingsTable::Close()
{
   Closed closed;
   if (m_closed) {
      return closed;
   }
   m_closed = true;
   for (const Record& r : m_records) {
      if (r.pulled && r.record->IsDirty() && r.push) {
         closed.pushed = r.push(*r.record);
      }
   }
   // Only the blocks of this dialog's rows count: others (the last known
   // position) change on their own while the dialog is open. And what
   // changed counts, not what is dirty now: the model stores every dirty
   // block with the last known position once a minute, perhaps between an
   // edit and this close.
   bool anyDirty = false;
   for (const Opened& o : m_opened) {
      const option::Base* block = GetBlock(o.key);
      anyDirty = anyDirty || (block != nullptr && block->IsDirty());
   }
   const bool changed = ChangedWhileOpen();
   const bool marked = MarkedChanged();
   if (anyDirty && m_host.save) {
      closed.stored = m_host.save();
   }
   // The changes are in the settings database: stored now or before.
   const bool kept = !anyDirty || closed.stored;
   const QString text = ToQString(m_declaration.restartText);
   switch (m_declaration.close) {
   case settings::Close::Save:
      break;
   case settings::Close::SaveRestartMarked: closed.restarted = kept && marked; break;
   case settings::Close::SaveRestartAnyDirty: closed.restarted = changed; break;
   case settings::Close::SaveRepaint: closed.repainted = changed; break;
   }
   if (m_closeHook) {
      m_closeHook(*this);
   }
   if (closed.repainted && m_host.repaint) {
      m_host.repaint();
   }
   if (closed.restarted && m_host.restart) {
      m_host.restart(text);
   }
   return closed;
}

} // namespace dialog
