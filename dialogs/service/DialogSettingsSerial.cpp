/*
 * Lists the serial ports and lets the user pick a device kind and, where needed, a speed for each.
 * The constructor adds one row per port with the port index as its data; a click reads that index
 * back, runs the selection dialogs and writes both values through the block's field table.
 * SetPortItem draws a row at the start and again after a change, so both paths show a pair in the
 * same way.
 */
#include "dialogs/service/DialogSettingsSerial.h"

#include "devices/extdev/Device.h"
#include "dialogs/base/DialogListSelect.h"
#include "options/OptionSerialPort.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <array>
#include <string>

namespace dialog {

namespace {

// The fields of the ports' kind and speed, by port.
constexpr std::array<std::string_view, DialogSettingsSerial::PortCount> DeviceFields{"device1", "device2", "device3",
                                                                                     "device4"};
// The order must match DeviceFields: a click on the row with index 1 writes device2 and speed2.
constexpr std::array<std::string_view, DialogSettingsSerial::PortCount> SpeedFields{"speed1", "speed2", "speed3",
                                                                                    "speed4"};

// Precondition: name is a field of the block, as the result of the lookup is dereferenced at once.
const option::field::Info& Field(std::string_view name)
{
   return *option::SerialPort::Fields().Find(name);
}

QString Name(std::uint16_t device)
{
   const std::string_view name = vazu::extdev::GetDeviceName(static_cast<vazu::extdev::Device>(device));
   return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

} // namespace

const settings::Declaration& DialogSettingsSerial::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsSerial, Id::SettingsSerial>(),
                                        {},
                                        settings::Close::SaveRestartAnyDirty,
                                        "Settings changed"};
   return d;
}

QString DialogSettingsSerial::GetName(int port)
{
   // Indexed from 0 while the title counts from 1: index 3 gives "Port 4 (Transponder)".
   static constexpr std::array<const char*, PortCount> Roles{"Service", "ADSB", "Radio", "Transponder"};
   if (port < 0 || port >= PortCount) {
      return QStringLiteral("Unknown");
   }
   return QStringLiteral("Port %1 (%2)").arg(port + 1).arg(QLatin1String(Roles[static_cast<std::size_t>(port)]));
}

DialogSettingsSerial::DialogSettingsSerial(settings::Host host, QWidget* parent)
   : DialogSettingsTable(Declaration(), std::move(host), parent)
{
   Build();
   m_ports = static_cast<option::SerialPort*>(GetBlock(option::key::SerialPort));
   // Without the block the dialog gets no port rows, and OnClick returns early on the same null
   // pointer.
   if (m_ports == nullptr) {
      return;
   }
   // The declaration lists no rows that would name this block, so it is announced by hand for the
   // rows added below.
   WritesBlock(option::key::SerialPort);
   for (int i = 0; i < PortCount; ++i) {
      menu::MenuItemBase* row = GetTree()->AddRow(GetName(i), QVariant(i), QIcon(), menu::type::EditValue);
      const auto port = static_cast<std::size_t>(i);
      SetPortItem(row, m_ports->devices[port], m_ports->baudRates[port]);
   }
}

menu::MenuItemBase* DialogSettingsSerial::GetPortRow(int port) const
{
   QTreeWidgetItem* item = GetTree()->topLevelItem(port);
   // Finds the row by its position in the tree, so the port rows have to stay the first top-level
   // items, in port order.
   return item != nullptr ? menu::MenuItemBase::FromItem(item) : nullptr;
}

void DialogSettingsSerial::SetPortItem(menu::MenuItemBase* row, std::uint16_t device, std::uint32_t speed)
{
   row->SetInfoBottom(Name(device));
   // Kind 0 shows no speed at all. For any other kind speed 0 reads "Automatic" and 9600 reads
   // "9600 baud".
   if (device == 0) {
      row->SetInfoTop(QString());
   } else {
      row->SetInfoTop(speed == 0 ? QStringLiteral("Automatic") : QStringLiteral("%1 baud").arg(speed));
   }
   GetTree()->viewport()->update();
}

void DialogSettingsSerial::OnClick(menu::MenuItemBase* row)
{
   if (m_ports == nullptr || row == nullptr) {
      return;
   }
   const int i = row->GetUserData().toInt();
   if (i < 0 || i >= PortCount) {
      return;
   }
   const auto port = static_cast<std::size_t>(i);
   const option::field::Info& kindField = Field(DeviceFields[port]);
   DialogListSelect kinds(QStringLiteral("Select device"), this);
   for (const option::field::Choice& choice : kindField.choices) {
      kinds.AddItem(QString::fromUtf8(choice.text.data(), static_cast<int>(choice.text.size())),
                    QVariant(static_cast<int>(choice.value)));
   }
   kinds.SelectData(QVariant(static_cast<int>(m_ports->devices[port])));
   if (kinds.exec() != QDialog::Accepted) {
      return;
   }
   const auto device = static_cast<std::uint16_t>(kinds.GetSelectedData().toInt());
   const auto speeds = vazu::extdev::GetDeviceBaudrates(static_cast<vazu::extdev::Device>(device));
   // A kind without speeds keeps 0, a single speed is taken without asking, and several open the
   // second dialog.
   std::uint32_t speed = 0;
   if (speeds.size() == 1) {
      speed = vazu::extdev::GetBaudrateU32(speeds.front());
   } else if (speeds.size() > 1) {
      DialogListSelect choice(QStringLiteral("Select baudrate"), this);
      for (const vazu::extdev::Baudrate b : speeds) {
         const std::uint32_t bps = vazu::extdev::GetBaudrateU32(b);
         choice.AddItem(QString::number(bps), QVariant(static_cast<uint>(bps)));
      }
      choice.SelectData(QVariant(static_cast<uint>(m_ports->baudRates[port])));
      // Nothing has been written yet, so a cancel here also drops the newly chosen kind and the
      // port keeps its old pair.
      if (choice.exec() != QDialog::Accepted) {
         return;
      }
      speed = choice.GetSelectedData().toUInt();
   }
   // Through the port's fields: the block turns dirty only on a change.
   kindField.set(*m_ports, device);
   Field(SpeedFields[port]).set(*m_ports, speed);
   SetPortItem(row, device, speed);
}

} // namespace dialog
