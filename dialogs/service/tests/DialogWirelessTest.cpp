// The network dialog against the board's tools played by the stand-in on
// PATH: its groups and status rows, and the set-up flows driven with the
// knob as the installer does.

#include "dialogs/service/DialogWireless.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "services/tests/support/NetworkFakes.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QPushButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace wirelesstest {

using dialog::DialogLineEdit;
using dialog::DialogListSelect;
using dialog::DialogWireless;
using networktest::FakeBoard;
using uitest::Knob;

constexpr network::Limits Slow{20000, 20000};

QByteArray CardStatus(const char* state, int pin1, int puk1)
{
   return QByteArray("Slot [1]:\n\tCard state: 'present'\n\tApplication [1]:\n\t\tApplication type:  'usim (2)'\n"
                     "\t\tApplication state: '")
        + state + "'\n\t\tPIN1 state: 'enabled-not-verified'\n\t\t\tPIN1 retries: '" + QByteArray::number(pin1)
        + "'\n\t\t\tPUK1 retries: '" + QByteArray::number(puk1) + "'\n";
}

class NetworkDialog : public dialogtest::DialogTest
{
protected:
   static QStringList Groups(const DialogWireless& d)
   {
      QStringList titles;
      menu::TreeMenu* tree = d.GetTree();
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
         titles << tree->topLevelItem(i)->text(0);
      }
      return titles;
   }
   static void WaitRefreshed(const DialogWireless& d)
   {
      EXPECT_TRUE(networktest::WaitFor([&] { return !d.GetPoller().IsRunning(); }));
   }
   // Types the text into the next line-edit dialog and confirms it.
   static void EnterText(const QString& text)
   {
      uitest::WhenDialogOfTypeOpens<DialogLineEdit>([text](DialogLineEdit* edit) {
         // Passwords and PINs are entered masked.
         EXPECT_EQ(edit->GetEditBox()->echoMode(), QLineEdit::Password);
         edit->GetEditBox()->setText(text);
         Knob::Ok();
      });
   }
   // Chooses the row so many knob steps down in the next list dialog.
   static void Choose(int steps)
   {
      uitest::WhenDialogOfTypeOpens<DialogListSelect>([steps](DialogListSelect*) {
         Knob::Turn(true, steps);
         Knob::Ok();
      });
   }

   // Answers the next question with the button of that text.
   static void Answer(const QString& button)
   {
      auto* poll = new QTimer();
      uitest::ExpectDialogsWhileAlive(poll);
      QObject::connect(poll, &QTimer::timeout, [poll, button] {
         QWidget* modal = QApplication::activeModalWidget();
         if (modal == nullptr || !modal->isVisible()) {
            return;
         }
         for (QPushButton* b : modal->findChildren<QPushButton*>()) {
            if (b->text() == button) {
               poll->stop();
               poll->deleteLater();
               QTest::mouseClick(b, Qt::LeftButton);
               return;
            }
         }
      });
      poll->start(10);
   }

   FakeBoard board;
};

TEST_F(NetworkDialog, WithoutInterfacesOnlyWifiAndMobileAndNoStatusCommand)
{
   DialogWireless d(nullptr, {}, Slow);
   EXPECT_EQ(Groups(d), (QStringList{"Wi-Fi", "Mobile"}));
   EXPECT_EQ(d.GetEthernetRow(), nullptr);
   EXPECT_TRUE(d.GetEthernetStatus().isEmpty());
   WaitRefreshed(d);
   EXPECT_EQ(d.GetWifiRow()->GetDescription(), "Not detected");
   EXPECT_EQ(d.GetWifiRow()->GetInfoTop(), "");
   EXPECT_EQ(d.GetMobileRow()->GetDescription(), "Modem not present");
   EXPECT_EQ(d.GetWifiRow()->GetType(), static_cast<int>(menu::type::InfoIcon));
   // The scan for "Add" is asked for all the same.
   EXPECT_TRUE(networktest::WaitFor([&] { return board.Commands("wpa_cli") == QStringList{"scan"}; }));
   EXPECT_TRUE(board.Calls("qmicli").empty());
   EXPECT_TRUE(board.Calls("mdio").empty());
   // The mobile status row's action reads nothing without a card asking.
   d.EnterPin();
   EXPECT_EQ(board.Commands("qmicli"), QStringList{"--uim-get-card-status"});
}

TEST_F(NetworkDialog, EthernetRowAndModeFile)
{
   FakeBoard withIp(true);
   withIp.AddInterface("eth0");
   withIp.Answer("ip", "eth0             UP             10.0.0.2/24 \n");
   withIp.Answer("mdio", "0x0004\n");
   DialogWireless d(nullptr, {}, Slow);
   EXPECT_EQ(Groups(d), (QStringList{"Wi-Fi", "Mobile", "Ethernet"}));
   ASSERT_NE(d.GetEthernetRow(), nullptr);
   WaitRefreshed(d);
   EXPECT_EQ(d.GetEthernetStatus(), (QStringList{"Link UP", "10.0.0.2/24"}));

   Choose(2); // "Slave (DHCP)"
   d.ConfigureEthernet();
   EXPECT_EQ(withIp.ReadFile("/rw/eth.conf"), "ETH_MODE=slave\nETH_DHCP=client\n");
   // A closed list leaves the file as it was.
   uitest::WhenDialogOfTypeOpens<DialogListSelect>([](DialogListSelect*) { Knob::Cancel(); });
   d.ConfigureEthernet();
   EXPECT_EQ(withIp.ReadFile("/rw/eth.conf"), "ETH_MODE=slave\nETH_DHCP=client\n");
}

TEST_F(NetworkDialog, AddWifiHonoursACancelledPassword)
{
   board.AddInterface("wlan0");
   board.Answer(
      "wpa_cli", "scan_result",
      "bssid / frequency / signal level / flags / ssid\n02:00:00:00:01:00\t2412\t-40\t[WPA2-PSK-CCMP]\tHangar\n");
   board.Answer("wpa_cli", "add_network", "2\n");
   for (const char* command : {"set_network", "select_network", "save_config"}) {
      board.Answer("wpa_cli", command, "OK\n");
   }
   DialogWireless d(nullptr, {}, Slow);
   WaitRefreshed(d);

   Choose(0);
   uitest::WhenDialogOfTypeOpens<DialogLineEdit>([](DialogLineEdit*) {
      Knob::Cancel();
      Knob::Cancel();
   });
   d.AddWifi();
   EXPECT_FALSE(board.Commands("wpa_cli").contains("add_network"));

   Choose(0);
   EnterText("secret123");
   d.AddWifi();
   QStringList after = board.Commands("wpa_cli");
   after.removeAll("scan");
   after.removeAll("status");
   after.removeAll("scan_result");
   EXPECT_EQ(after, (QStringList{"add_network", "set_network", "set_network", "select_network", "save_config"}));
   EXPECT_TRUE(board.WasCalled("wpa_cli", {"-i", "wlan0", "set_network", "2", "psk", "\"secret123\""}));
}

// The supplicant's client takes the interface before the command, the QMI
// client the command before its device; both return what the tool printed.
TEST_F(NetworkDialog, ClientCommandsPutTheCommandWhereEachClientTakesIt)
{
   board.Answer("wpa_cli", "list_network", "network id / ssid / bssid / flags\n");
   board.Answer("qmicli", "--nas-get-signal-info", "RSSI: '-65 dBm'\n");
   DialogWireless d(nullptr, {}, Slow);
   WaitRefreshed(d);

   EXPECT_EQ(d.WpaCommand("list_network", {"x"}), "network id / ssid / bssid / flags\n");
   EXPECT_EQ(d.QmiCommand("--nas-get-signal-info", {"x"}), "RSSI: '-65 dBm'\n");
   // The scan the dialog starts on opening, and its refreshes, may run after
   // these on a busy machine: each call is looked for, not taken as the last.
   EXPECT_TRUE(board.WasCalled("wpa_cli", {"-i", "wlan0", "list_network", "x"}));
   const auto qmiCalls = board.Calls("qmicli");
   const auto ours = std::find_if(qmiCalls.begin(), qmiCalls.end(),
                                  [](const QStringList& c) { return !c.isEmpty() && c.back() == "x"; });
   ASSERT_NE(ours, qmiCalls.end());
   const QStringList& qmi = *ours;
   ASSERT_EQ(qmi.size(), 4);
   EXPECT_EQ(qmi[0], "--nas-get-signal-info");
   EXPECT_EQ(qmi[1], "-p");
   EXPECT_TRUE(qmi[2].startsWith("--device=") && qmi[2].endsWith("/dev/cdc-wdm0")) << qmi[2].toStdString();
   EXPECT_EQ(qmi[3], "x");
}

// An APN value that would split the line's fields is refused: the file keeps
// what it held and the installer is told.
TEST_F(NetworkDialog, ApnFileRefusesAValueThatSplitsTheLine)
{
   QStringList told;
   DialogWireless d(
      nullptr, [&told](const QString& text) { told << text; }, Slow);
   WaitRefreshed(d);
   ASSERT_TRUE(d.WriteApnConfigFile("web.eins.de", "eins", "geheim"));
   EXPECT_FALSE(d.WriteApnConfigFile("web,user=x", "eins", "geheim"));
   EXPECT_EQ(board.ReadFile("/rw/wan_apn.conf"), "APN=ip-type=ipv4,apn=web.eins.de,user=eins,password=geheim\n");
   EXPECT_EQ(told.size(), 1);
}

// "Connect" and "Remove" on a known network: a step the supplicant does not
// take is told to the installer once, and nothing is saved after it.
TEST_F(NetworkDialog, ARefusedConnectOrRemovalIsToldOnce)
{
   struct Case
   {
      const char* what;
      int action; // knob steps in the action list: 0 "Connect", 1 "Remove"
      const char* refused;
      QStringList told;
      QStringList commands;
   };
   const std::vector<Case> cases{
      {"connect", 0, nullptr, {}, {"select_network", "save_config"}},
      {"connect refused", 0, "select_network", {"The supplicant did not select the network."}, {"select_network"}},
      {"connect not saved",
       0,
       "save_config",
       {"The network is in use but was not saved."},
       {"select_network", "save_config"}},
      {"remove", 1, nullptr, {}, {"remove_network", "save_config"}},
      {"remove refused", 1, "remove_network", {"The supplicant did not remove the network."}, {"remove_network"}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      FakeBoard here;
      for (const char* command : {"select_network", "remove_network", "save_config"}) {
         here.Answer("wpa_cli", command, c.refused != nullptr && QString(c.refused) == command ? "FAIL\n" : "OK\n");
      }
      QStringList told;
      DialogWireless d(
         nullptr, [&told](const QString& text) { told << text; }, Slow);
      WaitRefreshed(d);
      Choose(c.action);
      d.ConnectTo(5);
      EXPECT_EQ(told, c.told);
      QStringList commands = here.Commands("wpa_cli");
      commands.removeAll("scan");
      EXPECT_EQ(commands, c.commands);
      EXPECT_TRUE(here.WasCalled("wpa_cli", {"-i", "wlan0", c.commands.front(), "5"}));
   }
}

// A PIN or PUK the card takes switches its PIN request off, with the PIN
// now valid and no question; a PIN it refuses switches nothing.
TEST_F(NetworkDialog, AnAcceptedPinOrPukSwitchesThePinRequestOff)
{
   board.AddInterface("wwan0");
   board.Answer("qmicli", "--uim-get-card-status", CardStatus("pin1-or-upin-pin-required", 3, 10));
   board.Answer("qmicli", "--uim-verify-pin", "error: couldn't verify PIN\n");
   DialogWireless d(nullptr, {}, Slow);
   WaitRefreshed(d);
   EXPECT_EQ(d.GetMobileRow()->GetInfoTop(), "PIN REQUIRED");
   EXPECT_EQ(d.GetMobileRow()->GetDescription(), "Enter PIN (3 retries)");
   const auto entered = [this] {
      QStringList commands = board.Commands("qmicli");
      commands.removeAll("--uim-get-card-status");
      return commands;
   };

   EnterText("1234");
   d.EnterPin();
   EXPECT_EQ(entered(), (QStringList{"--uim-verify-pin=PIN1,1234"}));

   board.Answer("qmicli", "--uim-verify-pin", "[/dev/cdc-wdm0] PIN verified successfully\n");
   EnterText("1234");
   d.EnterPin();
   EXPECT_EQ(entered(), (QStringList{"--uim-verify-pin=PIN1,1234", "--uim-verify-pin=PIN1,1234",
                                     "--uim-set-pin-protection=PIN1,disable,1234"}));
   EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing asked";

   // Blocked: the PUK and a new PIN, which the request is switched off with.
   board.Answer("qmicli", "--uim-get-card-status", CardStatus("pin1-or-upin-pin-required", 0, 10));
   board.Answer("qmicli", "--uim-unblock-pin", "[/dev/cdc-wdm0] PIN unblocked successfully\n");
   uitest::WhenDialogOfTypeOpens<DialogLineEdit>([](DialogLineEdit* puk) {
      EXPECT_EQ(puk->GetEditBox()->echoMode(), QLineEdit::Password);
      puk->GetEditBox()->setText("12345678");
      Knob::Ok();
      EnterText("4321"); // the new PIN, asked next
   });
   d.EnterPin();
   const QStringList commands = entered();
   ASSERT_GE(commands.size(), 2);
   EXPECT_EQ(commands.mid(commands.size() - 2), (QStringList{"--uim-unblock-pin=PIN1,12345678,4321",
                                                             "--uim-set-pin-protection=PIN1,disable,4321"}));
}

TEST_F(NetworkDialog, OneApnIsWrittenAtOnce)
{
   board.WriteFile("/etc/serviceproviders.xml",
                   "<serviceproviders format=\"2.0\">"
                   "<country code=\"us\"><name>United States</name><provider><name>Big</name>"
                   "<gsm><apn value=\"big.net\"/></gsm></provider></country>"
                   "<country code=\"de\"><name>Germany</name><provider><name>Eins</name>"
                   "<gsm><apn value=\"web.eins.de\"><username>eins</username><password>geheim</password></apn></gsm>"
                   "</provider></country></serviceproviders>");
   DialogWireless d(nullptr, {}, Slow);
   WaitRefreshed(d);
   // Germany first, the separator, then the rest.
   uitest::WhenDialogOfTypeOpens<DialogListSelect>([](DialogListSelect* countries) {
      EXPECT_EQ(countries->GetSelectedItem(), "Germany (DE)");
      Knob::Ok();
      Choose(0); // the one provider
   });
   d.SelectAPN();
   EXPECT_EQ(board.ReadFile("/rw/wan_apn.conf"), "APN=ip-type=ipv4,apn=web.eins.de,user=eins,password=geheim\n");
}

} // namespace wirelesstest
