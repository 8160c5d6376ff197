/*
 * Shows two rows, device and action, for one key of a grip and edits a copy of its item held in
 * the record. Choosing a device first stores its serial, then clears an action that the device's
 * kind does not offer, then refills the action list. Gui supplies the actions for the key's
 * function and the hardware id behind the serial. The caller reads the outcome back from the
 * record.
 */
#include "dialogs/units/DialogFikoEdit.h"

#include "app/TarvoUnitInfoContainer.h"
#include "options/FikoFields.h"
#include "options/FikoGui.h"
#include "ui/menu/ListItem.h"
#include "ui/menu/MenuItemList.h"

#include <algorithm>

namespace dialog {

namespace {

using fiko::config::Action;
using fiko::config::Gui;
using fiko::config::ItemKey;

constexpr settings::Row EditRows[] = {
   {.block = ItemKey, .field = "display", .listed = true},
   {.block = ItemKey, .field = "action", .listed = true},
};
const settings::Declaration EditDeclaration{IdOfClass<DialogFikoEdit, Id::FikoEdit>(), EditRows};

QString FromView(std::string_view text)
{
   // A string_view need not end in a zero, so its length is passed along.
   return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

QString DialogFikoEdit::KeyName(fiko::config::Function function)
{
   return FromView(Gui::GetName(function));
}

QString DialogFikoEdit::ActionText(Action action)
{
   return FromView(Gui::GetText(action));
}

DialogFikoEdit::DialogFikoEdit(units::Host host, const fiko::config::Item& item, QWidget* parent)
   : RecordTable(EditDeclaration, settings::Host{}, item, parent), m_host(std::move(host))
{
   SetTitle(KeyName(item.function));
   AddRecord(fiko::config::ItemFields(), record, nullptr, nullptr);
   SetTextChoices([this](const settings::Row& row) {
      return row.field == "display" ? Devices(m_host.Units()) : Actions();
   });
   // Comes before Build() so that the rows start from an action the device offers, even when the
   // item came in with one that does not fit.
   ClearUnoffered();
   Build();
   if (auto* device = dynamic_cast<menu::MenuItemList<double>*>(FindRow(ItemKey, "display"))) {
      // The row's own callback is kept and runs first: OnDevice() reads the serial from the record
      // and would otherwise judge the action by the previous device.
      device->callback = [this, store = device->callback](double serial) {
         store(serial);
         OnDevice();
      };
   }
}

std::vector<menu::ListItem> DialogFikoEdit::Devices(TarvoUnitInfoContainer* units)
{
   std::vector<menu::ListItem> devices;
   if (units != nullptr) {
      for (const std::uint8_t kind : Gui::GetDevices()) {
         for (const can::UnitInfoBase* unit : units->GetUnits(kind, true)) {
            // The list works with doubles, and a double holds a 32-bit serial exactly.
            devices.push_back({unit->GetHardwareName() + QStringLiteral(" - ") + QString::number(unit->GetSerial()),
                               QVariant(static_cast<double>(unit->GetSerial())), QIcon()});
         }
      }
   }
   devices.push_back({QStringLiteral("All"), QVariant(0.0), QIcon()});
   return devices;
}

unsigned char DialogFikoEdit::KindOf(unsigned int serial) const
{
   // "All" (0) and a serial that is not found both end as kind 0.
   TarvoUnitInfoContainer* units = m_host.Units();
   const can::UnitInfoBase* unit = units != nullptr && serial != 0 ? units->FindSerial(serial) : nullptr;
   return unit != nullptr ? unit->GetHardwareId() : 0;
}

std::vector<menu::ListItem> DialogFikoEdit::Actions() const
{
   std::vector<menu::ListItem> actions;
   for (const Action action : Gui::GetActions(record.value.function, KindOf(record.value.display))) {
      actions.push_back({ActionText(action), QVariant(static_cast<double>(action)), QIcon()});
   }
   return actions;
}

void DialogFikoEdit::ClearUnoffered()
{
   const std::vector<Action> offered = Gui::GetActions(record.value.function, KindOf(record.value.display));
   if (std::find(offered.begin(), offered.end(), record.value.action) == offered.end()) {
      // The long-press action goes with its action, so a key set to NotUsed keeps no long press.
      record.Set(record.value.action, Action::NotUsed);
      record.Set(record.value.longAction, Action::NotUsed);
      record.Set(record.value.spare, std::uint8_t{0});
   }
}

void DialogFikoEdit::OnDevice()
{
   ClearUnoffered();
   RefillChoices(ItemKey, "action");
}

} // namespace dialog
