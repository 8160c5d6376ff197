/*
 * Collects the grips and displays from the unit container, preselects the first ones and lets the
 * user change the three choices before a key map is generated. The choices live in the record:
 * list rows write to it, and so does ProcessFiko() when a listed grip reports an event.
 * OnConfigure() hands them to Gui::Configure(), which fills m_result, and then accepts the dialog.
 * Leaving by the exit row rejects it and generates nothing.
 */
#include "dialogs/units/DialogFikoWizard.h"

#include "app/TarvoUnitInfoContainer.h"
#include "options/FikoGui.h"
#include "panel/Commons.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/ListItem.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

namespace {

using fiko::config::Gui;
using fiko::config::WizardKey;

constexpr settings::Row WizardRows[] = {
   {.block = WizardKey, .field = "pilotGrip", .group = "Select", .listed = true},
   {.block = WizardKey, .field = "pilotDisplay", .listed = true},
   {.block = WizardKey, .field = "copilotDisplay", .listed = true},
};
const settings::Declaration WizardDeclaration{IdOfClass<DialogFikoWizard, Id::FikoWizard>(), WizardRows};

// The text is for the reader; the data carries the serial alone, which is what the record stores
// and what ProcessFiko() searches for.
menu::ListItem Entry(const can::UnitInfoBase* unit)
{
   return {unit->GetHardwareName() + QStringLiteral(" S/N ") + QString::number(unit->GetSerial()),
           QVariant(static_cast<double>(unit->GetSerial())), QIcon()};
}

} // namespace

DialogFikoWizard::DialogFikoWizard(units::Host host, QWidget* parent)
   : RecordTable(WizardDeclaration, settings::Host{}, fiko::config::WizardChoice{}, parent), m_host(std::move(host))
{
   setMinimumWidth(panel::Commons::GetPixel(400));
   // Both lists have to be filled before Build(), because Choices() serves the rows from them.
   // Without a container they stay empty and the three choices become 0.
   TarvoUnitInfoContainer* units = m_host.Units();
   bool box = false;
   bool servos = false;
   if (units != nullptr) {
      for (const can::UnitInfoBase* unit : Gui::GetSortedDisplays(*units)) {
         m_displays.push_back(Entry(unit));
      }
      for (const can::UnitInfoBase* unit : units->GetUnits(Gui::FikoHardwareId, true)) {
         m_grips.push_back(Entry(unit));
      }
      box = !units->GetUnits(Gui::UlvoHardwareId, true).empty();
      servos = !units->GetUnits(Gui::TaviHardwareId, true).empty();
   }
   auto& choice = record.value;
   // 0 stands for no unit. Displays with serials 512 and 640 give the pilot 512 and the copilot
   // 640; with 512 alone the copilot gets 0.
   choice.pilotGrip = m_grips.empty() ? 0 : m_grips.front().data.toUInt();
   choice.pilotDisplay = m_displays.empty() ? 0 : m_displays.front().data.toUInt();
   choice.copilotDisplay = m_displays.size() < 2 ? 0 : m_displays[1].data.toUInt();

   AddRecord(fiko::config::WizardFields(), record, nullptr, nullptr);
   SetTextChoices([this](const settings::Row& row) { return Choices(row.field); });
   Build();
   if (menu::MenuItemBase* grip = FindRow(WizardKey, "pilotGrip")) {
      grip->SetInfoTop(QStringLiteral("press a button on pilot Fiko"));
   }
   // "Error - no display" and "N/A" only say why there is no display to
   // choose: neither is a choice, so the row shows no value and reads 0.
   if (m_displays.empty()) {
      LeaveUnchosen("pilotDisplay");
   }
   // This holds with no display too, so an empty list leaves both rows unchosen, while a single
   // display leaves only the copilot's.
   if (m_displays.size() < 2) {
      LeaveUnchosen("copilotDisplay");
   }

   GetTree()->AddGroup(QStringLiteral("Related devices"));
   const auto detected = [](bool found) { return found ? QStringLiteral("Detected") : QStringLiteral("Not detected"); };
   // The two flags only feed these labels; they are not passed to Gui::Configure().
   const std::pair<QString, bool> related[] = {{QStringLiteral("Ulvo"), box}, {QStringLiteral("AP servos"), servos}};
   for (const auto& [title, found] : related) {
      auto* row = new menu::MenuItemBase();
      row->SetType(menu::type::SplitLabel);
      row->SetTitle(title);
      row->SetDescription(detected(found));
      AddItem(row);
   }
   GetTree()->AddGroup(QStringLiteral("Action"));
   AddItem([this] { OnConfigure(); }, QStringLiteral("Configure now"), icon::Id::Automatic);
   AddItem([this] { reject(); }, QStringLiteral("Exit - no change"), icon::Id::Exit);

   // The dialog holds the focus in place of the tree, and the Handle methods below pass OK, cancel
   // and the knob on to the tree.
   GetTree()->setFocusPolicy(Qt::NoFocus);
   setFocusPolicy(Qt::WheelFocus);
   setFocus(Qt::OtherFocusReason);
}

// With one display the pilot's row lists it and the copilot's gets "N/A"; with none, both get the
// error entry. The grip list is returned as it is, even when empty.
std::vector<menu::ListItem> DialogFikoWizard::Choices(std::string_view field) const
{
   if (field == "pilotGrip") {
      return m_grips;
   }
   if (m_displays.empty()) {
      return {{QStringLiteral("Error - no display"), QVariant(0.0), QIcon()}};
   }
   if (field == "copilotDisplay" && m_displays.size() == 1) {
      return {{QStringLiteral("N/A"), QVariant(0.0), QIcon()}};
   }
   return m_displays;
}

void DialogFikoWizard::LeaveUnchosen(std::string_view field)
{
   auto* row = dynamic_cast<menu::MenuItemList<double>*>(FindRow(WizardKey, field));
   if (row == nullptr) {
      return;
   }
   // A copy, because ClearItems() empties the row before the entries are added again.
   const std::vector<menu::ListItem> entries = row->GetItems();
   row->ClearItems();
   for (const menu::ListItem& entry : entries) {
      row->AppendItem(entry.text, entry.data, entry.icon);
   }
   row->SetInfoBottom(QString());
}

// The event data is ignored, so a press and a release count alike, and a repeated event just sets
// the same grip again.
void DialogFikoWizard::ProcessFiko(unsigned int grip, unsigned int /*data*/)
{
   auto* row = dynamic_cast<menu::MenuItemList<double>*>(FindRow(WizardKey, "pilotGrip"));
   if (row == nullptr) {
      return;
   }
   const QVariant serial(static_cast<double>(grip));
   // A grip that is not listed shows "Invalid" and leaves the choice.
   if (row->FindData(serial) != nullptr) {
      record.Set(record.value.pilotGrip, static_cast<std::uint32_t>(grip));
   }
   // Runs for an unlisted grip too; the record then still holds the last listed one.
   row->SetCurrent(serial);
   GetTree()->viewport()->update();
}

void DialogFikoWizard::OnConfigure()
{
   const auto& choice = record.value;
   TarvoUnitInfoContainer* units = m_host.Units();
   // Without a grip there is nothing to assign keys of.
   if (units == nullptr || choice.pilotGrip == 0) {
      return;
   }
   // Written before accept(), so the map is ready when the caller's exec returns. A display choice
   // of 0 is passed on unchanged.
   Gui::Configure(m_result, *units, choice.pilotGrip, choice.pilotDisplay, choice.copilotDisplay);
   accept();
}

bool DialogFikoWizard::HandleOk()
{
   return GetTree()->HandleOk();
}

bool DialogFikoWizard::HandleCancel()
{
   return GetTree()->HandleCancel();
}

bool DialogFikoWizard::HandleKnob(bool clockwise)
{
   return GetTree()->HandleKnob(clockwise);
}

} // namespace dialog
