/*
 * Builds a menu of actions, not option rows: two open other dialogs through the registry, one
 * picks the WiFi source of the traffic data, and one, added only while there are errors to list,
 * shows them. Whether the error row exists is decided once, in the constructor, from the traffic
 * model's status. The WiFi choice writes the Traffic block directly, then saves and asks for a
 * restart. The model and the callbacks may be absent, and the actions check for that.
 */
#include "dialogs/settings/DialogADSB.h"

#include "app/TarvoModel.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionTraffic.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/Services.h"

#include <vector>

namespace dialog {

namespace {

namespace key = option::key;

// Bit 8 of the status word; while it is set, the error list is not offered.
constexpr std::uint16_t FlarmNotReady = 0x100;

} // namespace

const settings::Declaration& DialogADSB::Declaration()
{
   // Built at the first call and shared afterwards. The row table is empty because the constructor
   // adds the rows itself.
   static const settings::Declaration d{IdOfClass<DialogADSB, Id::ADSB>(), {}};
   return d;
}

bool DialogADSB::OffersErrors(std::uint16_t status, std::uint32_t ageMs, std::size_t errors) noexcept
{
   // Status 0x0003 aged 400 ms with 2 errors gives true; 0x0103 gives false whatever the count.
   return common::IsFresh(ageMs) && (status & FlarmNotReady) == 0 && errors > 0;
}

DialogADSB::DialogADSB(const settings::Pilot& pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent), m_pilot(pilot)
{
   // No declared row names the Traffic block, so it is named here for ConfigWiFiPorts, which
   // writes it.
   WritesBlock(key::Traffic);
   AddItem([this] { ConfigRange(); }, QStringLiteral("Range settings"), icon::Id::ADSBRange);
   AddItem([this] { ConfigNewTraffic(); }, QStringLiteral("'New traffic' messages"), icon::Id::NewTraffic);
   AddItem([this] { ConfigWiFiPorts(); }, QStringLiteral("WiFi traffic settings"), icon::Id::Wireless);
   // Fed from the traffic model's live FLARM status.
   if (m_pilot.model != nullptr) {
      vazu::traffic::Module& traffic = m_pilot.model->GetTraffic();
      const auto [record, stamp] = traffic.GetModel().GetStatus();
      // Keeps the low 16 bits of the record: 0x12340103 becomes 0x0103.
      const auto status = static_cast<std::uint16_t>(record.GetU64() & 0xFFFFu);
      if (OffersErrors(status, common::MsSince(stamp, common::GetTime()), traffic.GetErrors().GetCount())) {
         // The pointer is kept so that ShowErrors can hide the row later.
         m_errorsRow = AddItem([this] { ShowErrors(); }, QStringLiteral("Errors & Warnings"), icon::Id::Alarm);
      }
   }
   Build();
}

void DialogADSB::ConfigRange()
{
   Registry::Get().Run(Id::TrafficRange, this);
}

void DialogADSB::ConfigNewTraffic()
{
   Registry::Get().Run(Id::NewTraffic, this);
}

void DialogADSB::ShowErrors()
{
   if (m_pilot.showTrafficErrors) {
      m_pilot.showTrafficErrors();
   }
   // Acknowledged, the list has nothing left to show: the row goes (hidden,
   // as its own action is still running) and the knob stands on the first.
   if (m_errorsRow != nullptr && m_pilot.model != nullptr
       && m_pilot.model->GetTraffic().GetErrors().GetCount() == 0) {
      m_errorsRow->setHidden(true);
      // Forgotten once hidden, so a further call does not hide it or move the selection again.
      m_errorsRow = nullptr;
      GetTree()->setCurrentItem(GetTree()->topLevelItem(0));
   }
}

void DialogADSB::ConfigWiFiPorts()
{
   option::Base* block = GetBlock(key::Traffic);
   const option::field::Info* port = option::field::Find(key::Traffic, "networkSource");
   if (block == nullptr || port == nullptr) {
      return;
   }
   const double stored = port->get(*block);
   std::vector<menu::ListItem> rows;
   // Stays empty when the stored value matches none of the choices; the list then gets no current
   // entry.
   QString current;
   for (const option::field::Choice& c : port->choices) {
      QString text = QString::fromUtf8(c.text.data(), static_cast<int>(c.text.size()));
      if (c.value == 2) {
         text += QStringLiteral(" @ ") + m_pilot.flarmAddress;
      }
      if (c.value == stored) {
         current = text;
      }
      rows.push_back({text, QVariant(c.value), widget::Services::Icon(static_cast<int>(icon::Id::Empty))});
   }
   const menu::Dialogs::ListResult chosen =
      menu::Dialogs::Get().ListSelect(QStringLiteral("Select Protocol:Port - Format"), rows, current, this);
   // Code 0 or data without a value means that nothing was chosen, and the option stays untouched.
   if (chosen.code == 0 || !chosen.data.isValid()) {
      return;
   }
   const double value = chosen.data.toDouble();
   // Choosing the stored port again must not cause a restart.
   if (value == stored) {
      return;
   }
   // Stored by this dialog's close (before the program ends).
   port->set(*block, value);
   // Saving comes before the restart request, so the new port is already stored when the program
   // goes down.
   if (GetHost().save) {
      GetHost().save();
   }
   if (GetHost().restart) {
      GetHost().restart(QStringLiteral("Traffic WiFi settings changed."));
   }
}

} // namespace dialog
