#include "dialogs/service/DialogWireless.h"

#include "app/GuiWait.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/log/Log.h"
#include "services/network/ApnChoice.h"
#include "services/network/ConfigFiles.h"
#include "services/network/Ethernet.h"
#include "services/network/Modem.h"
#include "services/network/Supplicant.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

#include <QElapsedTimer>
#include <QTimer>

namespace dialog {

using network::StatusPoller;

namespace {

// A status row: its texts come with each refresh; OK runs its action.
menu::MenuItemBase* AddStatusRow(DialogMenuBase& dialog, const std::function<void()>& action)
{
   menu::MenuItemBase* row = dialog.AddItem(action, QStringLiteral("Status"), icon::Id::Wireless);
   row->SetType(menu::type::InfoIcon);
   return row;
}

} // namespace

DialogWireless::DialogWireless(QWidget* parent, Notify notify, network::Limits limits)
   : DialogMenuBase(Title<DialogWireless, Id::Wireless>(), parent), m_notify(std::move(notify)), m_limits(limits)
{
   setMinimumWidth(600);
   menu::TreeMenu* tree = GetTree();

   tree->AddGroup(QStringLiteral("Wi-Fi"));
   m_wifiRow = AddStatusRow(*this, [] {});
   AddItem([this] { AddWifi(); }, QStringLiteral("Add"), icon::Id::New2);
   AddItem([this] { SelectWifi(); }, QStringLiteral("Select"), icon::Id::Wireless);
   // A fresh scan for "Add"; its answer is not needed.
   m_scan.Start({QString::fromLatin1(network::Supplicant::Program),
                 network::Supplicant::Arguments(QStringLiteral("scan")), m_limits.toolMs},
                {});

   tree->AddGroup(QStringLiteral("Mobile"));
   m_mobileRow = AddStatusRow(*this, [this] { EnterPin(); });
   AddItem([this] { SelectAPN(); }, QStringLiteral("Configure Mobile"), icon::Id::Wireless);

   const bool ethernet = StatusPoller::HasInterface("eth0");
   if (ethernet) {
      tree->AddGroup(QStringLiteral("Ethernet"));
      m_ethernetRow = AddStatusRow(*this, [] {});
      AddItem([this] { ConfigureEthernet(); }, QStringLiteral("Configure Mode"), icon::Id::Wireless)
         ->SetDescription(QString());
   }

   m_poller = std::make_unique<StatusPoller>(
      ethernet, [this](StatusPoller::Group group, const network::RowTexts& texts) { Show(group, texts); }, m_limits);
   OnRefresh();
   m_timer = new QTimer(this);
   m_timer->setInterval(RefreshMs);
   connect(m_timer, &QTimer::timeout, this, &DialogWireless::OnRefresh);
   m_timer->start();
}

DialogWireless::~DialogWireless()
{
   m_timer->stop();
   m_poller.reset(); // its tools end before the rows go
}

void DialogWireless::Install(Registry& registry, Notify notify)
{
   registry.Register(Id::Wireless, [notify](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogWireless>(parent, notify);
   });
}

void DialogWireless::OnRefresh()
{
   m_poller->Refresh();
}

void DialogWireless::Show(StatusPoller::Group group, const network::RowTexts& texts)
{
   menu::MenuItemBase* row = group == StatusPoller::Group::Wifi   ? m_wifiRow
                           : group == StatusPoller::Group::Mobile ? m_mobileRow
                                                                  : m_ethernetRow;
   if (row == nullptr) {
      return;
   }
   row->SetDescription(texts.description);
   row->SetInfoTop(texts.top);
   row->SetInfoBottom(texts.bottom);
}

QStringList DialogWireless::GetEthernetStatus() const
{
   if (m_ethernetRow == nullptr) {
      return {};
   }
   return {m_ethernetRow->GetDescription(), m_ethernetRow->GetInfoBottom()};
}

void DialogWireless::Tell(const QString& text)
{
   TARVO_WARN(dialogs, "Network: {}", qUtf8Printable(text));
   if (m_notify) {
      m_notify(text);
   }
}

QString DialogWireless::WpaCommand(const QString& command, const QStringList& arguments) const
{
   return network::Supplicant::Blocking(m_limits.toolMs)(command, arguments).output;
}

QString DialogWireless::QmiCommand(const QString& command, const QStringList& arguments) const
{
   return network::Modem::Blocking(m_limits.toolMs)(command, arguments);
}

network::Supplicant DialogWireless::MakeSupplicant()
{
   // The changes judge each answer, and whether the client ended in time.
   return network::Supplicant(network::Supplicant::Blocking(m_limits.toolMs), &m_dhcp,
                              network::Supplicant::Interactive(m_limits.toolMs));
}

void DialogWireless::AddWifi()
{
   DialogListSelect list(QStringLiteral("Available"), this);
   const QString scan = WpaCommand(QStringLiteral("scan_result"));
   for (const QString& name : network::Supplicant::ParseScanNames(scan)) {
      TARVO_DEBUG(dialogs, "Wi-Fi scan: {}", qUtf8Printable(name));
      list.AddItem(name, 1000, icon::Id::Wireless);
   }
   if (list.exec() != 1) {
      return;
   }
   const QString ssid = list.GetSelectedItem();
   DialogLineEdit password(QStringLiteral("Wireless"), QStringLiteral("Enter password"), QString(),
                           widget::EditBox::Full, this);
   password.GetEditBox()->setEchoMode(QLineEdit::Password);
   if (password.exec() != QDialog::Accepted) {
      return; // a cancelled entry adds nothing
   }
   network::Supplicant supplicant = MakeSupplicant();
   if (const QString why = supplicant.AddNetwork(ssid, password.GetInputText()); !why.isEmpty()) {
      Tell(why);
   }
}

void DialogWireless::SelectWifi()
{
   DialogListSelect list(QStringLiteral("Available Networks"), this);
   const QString known = WpaCommand(QStringLiteral("list_network"));
   for (const network::Supplicant::Known& network : network::Supplicant::ParseNetworkList(known)) {
      list.AddItem(network.name, network.id, icon::Id::Wireless);
   }
   if (list.exec() == 1) {
      ConnectTo(list.GetSelectedData().toInt());
   }
}

void DialogWireless::ConnectTo(int id)
{
   enum Action
   {
      Connect = 1,
      Remove = 2,
   };
   DialogListSelect list(QStringLiteral("Action"), this);
   list.AddItem(QStringLiteral("Connect"), Connect, icon::Id::Connect);
   list.AddItem(QStringLiteral("Remove"), Remove, icon::Id::Remove);
   if (list.exec() != 1) {
      return;
   }
   network::Supplicant supplicant = MakeSupplicant();
   const QString why = list.GetSelectedData().toInt() == Connect ? supplicant.Connect(id) : supplicant.Remove(id);
   if (!why.isEmpty()) {
      Tell(why);
   }
}

void DialogWireless::EnterPin()
{
   using Entry = network::Modem::Entry;
   network::Modem modem(
      [this](const QString& command, const QStringList& arguments) { return QmiCommand(command, arguments); });
   const network::Modem::PinStatus status = modem.ReadCard();
   const Entry entry = network::Modem::GetEntry(status);
   if (entry == Entry::None) {
      return;
   }
   const QString prompt = entry == Entry::Pin ? QStringLiteral("PIN1 (%1 retries)").arg(status.pin1Retries)
                                              : QStringLiteral("PUK1 (%1 retries)").arg(status.puk1Retries);
   DialogLineEdit code(QStringLiteral("Enter PIN"), prompt, QString(), widget::EditBox::Integer, this);
   code.GetEditBox()->setEchoMode(QLineEdit::Password);
   if (code.exec() != QDialog::Accepted || code.GetInputText().isEmpty()) {
      return;
   }
   const QString entered = code.GetInputText();
   if (const QString why = network::Modem::CheckCode(entered, entry); !why.isEmpty()) {
      Tell(why);
      return;
   }
   QString pin = entered;
   bool accepted = false;
   if (entry == Entry::Pin) {
      accepted = modem.VerifyPin(entered);
   } else {
      DialogLineEdit newPin(QStringLiteral("New PIN"), QStringLiteral("Enter new PIN:"), QString(),
                            widget::EditBox::Integer, this);
      newPin.GetEditBox()->setEchoMode(QLineEdit::Password);
      if (newPin.exec() != QDialog::Accepted || newPin.GetInputText().isEmpty()) {
         return;
      }
      pin = newPin.GetInputText();
      if (const QString why = network::Modem::CheckCode(pin, Entry::Pin); !why.isEmpty()) {
         Tell(why);
         return;
      }
      accepted = modem.UnblockPin(entered, pin);
   }
   // Once the card took a PIN it stops asking for it at power-up, so the
   // link comes up by itself after the next start.
   if (accepted) {
      modem.DisableRequest(pin);
   }
}

void DialogWireless::SelectAPN()
{
   ParseApnList();
   DialogListSelect countries(QStringLiteral("Select Country"), this);
   QElapsedTimer took;
   took.start();
   for (const network::CountryRow& row : network::CountryRows(m_providers)) {
      countries.AddItem(row.text, row.code, icon::Id::Empty);
   }
   TARVO_DEBUG(dialogs, "Countries dialog took {} ms", took.elapsed());
   if (countries.exec() != 1) {
      return;
   }
   const std::string code = countries.GetSelectedData().toString().toStdString();
   if (code.empty()) {
      return; // the separator
   }
   const std::vector<mobile::MobileProvider> providers = m_providers.GetProvidersForCountry(code);
   if (providers.empty()) {
      TARVO_DEBUG(dialogs, "No providers found for country: {}", code);
      return;
   }
   DialogListSelect providerList(QStringLiteral("Select Provider"), this);
   for (std::size_t i = 0; i < providers.size(); ++i) {
      providerList.AddItem(network::ChoiceText(providers[i].name, providers[i].primary), static_cast<int>(i),
                           icon::Id::Connect);
   }
   if (providerList.exec() != 1) {
      return;
   }
   const int chosen = providerList.GetSelectedData().toInt();
   if (chosen < 0 || static_cast<std::size_t>(chosen) >= providers.size()) {
      return;
   }
   const std::vector<mobile::ApnConfiguration>& apns = providers[static_cast<std::size_t>(chosen)].apns;
   if (apns.size() == 1) {
      ConfigureAPN(apns.front());
      return;
   }
   if (apns.empty()) {
      return;
   }
   DialogListSelect apnList(QStringLiteral("Select APN"), this);
   for (std::size_t i = 0; i < apns.size(); ++i) {
      apnList.AddItem(network::ChoiceText(apns[i].GetDisplayName(), apns[i].primary), static_cast<int>(i),
                      icon::Id::Settings);
   }
   if (apnList.exec() != 1) {
      return;
   }
   const int apn = apnList.GetSelectedData().toInt();
   if (apn >= 0 && static_cast<std::size_t>(apn) < apns.size()) {
      ConfigureAPN(apns[static_cast<std::size_t>(apn)]);
   }
}

void DialogWireless::ConfigureAPN(const mobile::ApnConfiguration& apn)
{
   EnterPin();
   TARVO_DEBUG(dialogs, "Configuring APN: {} APN: {}", apn.GetDisplayName(), apn.apn);
   WriteApnConfigFile(QString::fromStdString(apn.apn), QString::fromStdString(apn.username),
                      QString::fromStdString(apn.password));
}

bool DialogWireless::ParseApnList()
{
   return network::LoadProviders(m_providers);
}

bool DialogWireless::WriteApnConfigFile(const QString& apn, const QString& user, const QString& password)
{
   const QString why = network::config::WriteApn(apn, user, password, tarvo::GuiWait::Get());
   if (!why.isEmpty()) {
      Tell(why);
   }
   return why.isEmpty();
}

void DialogWireless::ConfigureEthernet()
{
   DialogListSelect list(QStringLiteral("IP Configuration"), this);
   for (const network::Ethernet::Mode& mode : network::Ethernet::Modes()) {
      list.AddItem(QString::fromLatin1(mode.title), mode.data, icon::Id::Settings);
   }
   if (list.exec() != 1) {
      return;
   }
   if (const QString why = network::config::WriteEthernetMode(list.GetSelectedData().toInt(), tarvo::GuiWait::Get());
       !why.isEmpty()) {
      Tell(why);
   }
}

} // namespace dialog
