// The network set-up's tools and outputs: the supplicant client, the QMI
// client, ip and mdio, run through the tool runner against the stand-in on
// PATH (and the real ip and wpa_cli where the machine has them).

#include "services/network/ConfigFiles.h"
#include "services/network/DhcpClient.h"
#include "services/network/Ethernet.h"
#include "services/network/Modem.h"
#include "services/network/StatusPoller.h"
#include "services/network/Supplicant.h"
#include "services/network/ToolRunner.h"
#include "services/tests/support/NetworkFakes.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <tuple>

namespace nettools {

using network::Ethernet;
using network::Modem;
using network::RowTexts;
using network::StatusPoller;
using network::Supplicant;
using networktest::FakeBoard;

// Generous limits where a tool should answer in full: a loaded machine
// may take longer than the board's limits to start the stand-in.
constexpr int Slow = 20000;

// clang-format off
const QByteArray StatusConnected =
   "bssid=02:00:00:00:01:00\nfreq=2412\nssid=Hangar\nid=0\nmode=station\npairwise_cipher=CCMP\n"
   "group_cipher=CCMP\nkey_mgmt=WPA2-PSK\nwpa_state=COMPLETED\nip_address=192.168.1.23\n"
   "address=02:00:00:00:00:00\n";

QByteArray CardStatus(const char* appState, int pin1, int puk1)
{
   return QByteArray("[/dev/cdc-wdm0] Successfully got card status\n"
                     "Provisioning applications:\n\tPrimary GW:   slot '1', application '1'\n"
                     "Slot [1]:\n\tCard state: 'present'\n\tUPIN state: 'not-initialized'\n"
                     "\t\tUPIN retries: '0'\n\t\tUPUK retries: '0'\n"
                     "\tApplication [1]:\n\t\tApplication type:  'usim (2)'\n\t\tApplication state: '")
      + appState + "'\n\t\tApplication ID:\n\t\t\tA0:00:00:00:87:10:02:FF\n"
      + "\t\tPIN1 state: 'enabled-not-verified'\n\t\t\tPIN1 retries: '" + QByteArray::number(pin1)
      + "'\n\t\t\tPUK1 retries: '" + QByteArray::number(puk1) + "'\n"
      + "\t\tPIN2 state: 'enabled-not-verified'\n\t\t\tPIN2 retries: '3'\n\t\t\tPUK2 retries: '10'\n";
}

const QByteArray SignalLte = "[/dev/cdc-wdm0] Successfully got signal info\nLTE:\n\tRSSI: '-65 dBm'\n"
                             "\tRSRQ: '-9 dB'\n\tRSRP: '-95 dBm'\n\tSNR: '11.0 dB'\n";
// clang-format on

// --- Supplicant output -----------------------------------------------------

TEST(NetworkSupplicant, StatusRow)
{
   struct Case
   {
      QByteArray output;
      RowTexts row;
   };
   const Case cases[] = {
      {StatusConnected, {"CONNECTED", "Hangar/WPA2-PSK", "192.168.1.23"}},
      // the name from "ssid", never from "bssid" before it; no key_mgmt
      {"bssid=aa:bb\nssid=Strip\nwpa_state=SCANNING\n", {"SCANNING", "Strip/", ""}},
      {"", {"", "/", ""}},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Supplicant::DescribeStatus(QString::fromUtf8(c.output)), c.row) << c.output.constData();
   }
}

TEST(NetworkSupplicant, ScanAndNetworkLists)
{
   const QString scan = "bssid / frequency / signal level / flags / ssid\n"
                        "02:00:00:00:01:00\t2412\t-40\t[WPA2-PSK-CCMP][ESS]\tHangar\n"
                        "02:00:00:00:02:00\t2437\t-70\t[ESS]\t\n"
                        "02:00:00:00:03:00\t2462\t-50\t[ESS]\tHangar\n";
   EXPECT_EQ(Supplicant::ParseScanNames(scan), (std::vector<QString>{"Hangar", "", "Hangar"}));
   const QString list = "network id / ssid / bssid / flags\n0\tHangar\tany\t[CURRENT]\nx\tBad\tany\t\n"
                        "7\tClub\tany\t[DISABLED]\n";
   const auto known = Supplicant::ParseNetworkList(list);
   ASSERT_EQ(known.size(), 2u);
   EXPECT_EQ(known[0].id, 0);
   EXPECT_EQ(known[0].name, "Hangar");
   EXPECT_EQ(known[1].id, 7);
   EXPECT_TRUE(Supplicant::ParseScanNames("").empty());
}

TEST(NetworkSupplicant, NetworkIdSsidAndPasswordChecks)
{
   EXPECT_EQ(Supplicant::ParseNetworkId("3\n"), 3);
   EXPECT_EQ(Supplicant::ParseNetworkId(" 12 "), 12);
   for (const char* bad : {"FAIL\n", "", "-1", "1a", "99999999999"}) {
      EXPECT_FALSE(Supplicant::ParseNetworkId(bad)) << bad;
   }
   // The supplicant's escapes of the shown name go back to its bytes.
   EXPECT_EQ(Supplicant::SsidToHex("Hangar"), "48616e676172");
   EXPECT_EQ(Supplicant::SsidToHex(R"(a\"b\\c)"), "6122625c63");
   EXPECT_EQ(Supplicant::SsidToHex(R"(\xe2\x82\xac 1)"), "e282ac2031");
   EXPECT_EQ(Supplicant::SsidToHex(QString::fromUtf8("Café")), "436166c3a9");
   EXPECT_EQ(Supplicant::SsidToHex("a;b'$(x)"), "613b622724287829");
   // "\x" takes exactly two hex digits; anything else is the text as shown.
   EXPECT_EQ(Supplicant::SsidToHex(R"(\x+1)"), "5c782b31");
   EXPECT_EQ(Supplicant::SsidToHex(R"(\x 1)"), "5c782031");
   EXPECT_EQ(Supplicant::SsidToHex(R"(\x-1z)"), "5c782d317a");
   EXPECT_EQ(Supplicant::SsidToHex(R"(\xA)"), "5c7841");
   EXPECT_EQ(Supplicant::SsidToHex(R"(\xFf)"), "ff");
   EXPECT_TRUE(Supplicant::CheckPassword("").isEmpty());
   EXPECT_TRUE(Supplicant::CheckPassword("correct horse 8!").isEmpty());
   EXPECT_TRUE(Supplicant::CheckPassword(QString(63, 'x')).isEmpty());
   for (const QString& bad : {QString("short"), QString(64, 'x'), QString("with\"quote"), QString("line\nbreak1"),
                              QString::fromUtf8("umlaut-äöü")}) {
      EXPECT_FALSE(Supplicant::CheckPassword(bad).isEmpty()) << bad.toStdString();
   }
}

// --- Supplicant commands against the stand-in ------------------------------

class NetworkCommands : public ::testing::Test
{
protected:
   NetworkCommands() { networktest::CoreApp(); }
   FakeBoard board;
};

// The password reaches the client whole, on its standard input: no command
// line, which every user can read in /proc, holds it.
TEST_F(NetworkCommands, AddNetworkSendsTheNameInHexAndThePasswordOnStandardInput)
{
   board.Answer("wpa_cli", "add_network", "4\n");
   board.Answer("wpa_cli", "set_network", "OK\n");
   board.Answer("wpa_cli", "select_network", "OK\n");
   board.Answer("wpa_cli", "save_config", "OK\n");
   Supplicant supplicant(Supplicant::Blocking(Slow), nullptr, Supplicant::Interactive(Slow));
   EXPECT_TRUE(supplicant.AddNetwork("Club \"A\"", "pass word;$(reboot)").isEmpty());
   const auto calls = board.Calls("wpa_cli");
   const std::vector<QStringList> expected{
      {"-i", "wlan0", "add_network"},
      {"-i", "wlan0", "set_network", "4", "ssid", Supplicant::SsidToHex("Club \"A\"")},
      {"-i", "wlan0", "set_network", "4", "psk", "\"pass word;$(reboot)\""},
      {"-i", "wlan0", "select_network", "4"},
      {"-i", "wlan0", "save_config"},
   };
   EXPECT_EQ(calls, expected);
   const std::vector<QStringList> lines = board.CommandLines("wpa_cli");
   ASSERT_EQ(lines.size(), 5u);
   EXPECT_EQ(lines[2], (QStringList{"-i", "wlan0"}));
   for (const QStringList& line : lines) {
      EXPECT_FALSE(line.join(' ').contains("pass word")) << line.join(' ').toStdString();
   }
}

TEST_F(NetworkCommands, OpenNetworkRefusedPasswordAndNoNetworkId)
{
   board.Answer("wpa_cli", "add_network", "0\n");
   board.Answer("wpa_cli", "set_network", "OK\n");
   board.Answer("wpa_cli", "select_network", "OK\n");
   board.Answer("wpa_cli", "save_config", "OK\n");
   Supplicant supplicant(Supplicant::Blocking(Slow), nullptr);
   EXPECT_TRUE(supplicant.AddNetwork("Open", "").isEmpty());
   EXPECT_EQ(board.Commands("wpa_cli"),
             (QStringList{"add_network", "set_network", "set_network", "select_network", "save_config"}));
   EXPECT_EQ(board.Calls("wpa_cli")[2], (QStringList{"-i", "wlan0", "set_network", "0", "key_mgmt", "NONE"}));
   for (const QStringList& call : board.Calls("wpa_cli")) {
      EXPECT_FALSE(call.contains("psk"));
   }

   // A password the supplicant would read otherwise: nothing is sent.
   FakeBoard other;
   EXPECT_FALSE(supplicant.AddNetwork("Open", "bad\"quote1").isEmpty());
   EXPECT_TRUE(other.Calls("wpa_cli").empty());

   // "add_network" answering no number addresses no network.
   other.Answer("wpa_cli", "add_network", "FAIL\n");
   EXPECT_FALSE(supplicant.AddNetwork("Open", "").isEmpty());
   EXPECT_EQ(other.Commands("wpa_cli"), QStringList{"add_network"});
}

// A step the supplicant answers with "FAIL" is reported, and the network it
// left half-made is removed again: nothing is selected or saved for it. The
// interactive client's answers come as the real one prints them: a prompt,
// the command echoed, then "OK" or "FAIL".
TEST(NetworkSupplicantRefusal, ARefusedStepIsReportedAndNothingHalfMadeIsSaved)
{
   networktest::CoreApp();
   const QByteArray interactive = "Selected interface 'wlan0'\n\nInteractive mode\n\n";
   struct Case
   {
      const char* what;
      const char* password;
      std::vector<std::pair<QString, QByteArray>> answers; // command[.name] -> output
      bool reported;
      QStringList commands;
   };
   const QStringList refused{"add_network", "set_network", "set_network", "remove_network"};
   const QStringList whole{"add_network", "set_network", "set_network", "select_network", "save_config"};
   const std::vector<Case> cases{
      {"password refused",
       "secret123",
       {{"set_network.psk", interactive + "> set_network 4 psk \"secret123\"\nFAIL\n> \r\x1b[K"}},
       true,
       refused},
      {"name refused",
       "secret123",
       {{"set_network.ssid", "FAIL\n"}},
       true,
       {"add_network", "set_network", "remove_network"}},
      {"open network refused", "", {{"set_network.key_mgmt", "FAIL\n"}}, true, refused},
      {"configuration not saved", "secret123", {{"save_config", "FAIL\n"}}, true, whole},
      {"password taken, its echo starting with the word",
       "FAIL-safe-1",
       {{"set_network.psk", interactive + "> set_network 4 psk \"FAIL-safe-1\"\nOK\n> \r\x1b[K"}},
       false,
       whole},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      FakeBoard board;
      board.Answer("wpa_cli", "add_network", "4\n");
      board.Answer("wpa_cli", "set_network", "OK\n");
      board.Answer("wpa_cli", "select_network", "OK\n");
      board.Answer("wpa_cli", "save_config", "OK\n");
      board.Answer("wpa_cli", "remove_network", "OK\n");
      for (const auto& [command, output] : c.answers) {
         board.Answer("wpa_cli", command, output);
      }
      Supplicant supplicant(Supplicant::Blocking(Slow), nullptr, Supplicant::Interactive(Slow));
      const QString why = supplicant.AddNetwork("Hangar", c.password);
      EXPECT_EQ(!why.isEmpty(), c.reported) << why.toStdString();
      EXPECT_EQ(board.Commands("wpa_cli").join(' ').toStdString(), c.commands.join(' ').toStdString());
      if (c.commands.contains("remove_network")) {
         EXPECT_EQ(board.Calls("wpa_cli").back(), (QStringList{"-i", "wlan0", "remove_network", "4"}));
      }
   }
}

// --- DHCP client -----------------------------------------------------------

// The DHCP client's stand-in: a shell that records SIGUSR1 and SIGUSR2.
// It waits in "wait", which a signal ends at once, so each is recorded as
// it comes (signals that wait for a foreground command are taken in the
// order of their numbers, not of their arrival).
class DhcpStandIn
{
public:
   explicit DhcpStandIn(const QString& log)
   {
      m_process.start("sh", {"-c",
                             "trap 'echo USR1 >> \"$0\"' USR1; trap 'echo USR2 >> \"$0\"' USR2; : > \"$0.ready\"; "
                             "while :; do sleep 1 & wait $!; done",
                             log});
      EXPECT_TRUE(m_process.waitForStarted(10000));
      EXPECT_TRUE(networktest::WaitFor([&] { return QFile::exists(log + ".ready"); }));
   }
   ~DhcpStandIn()
   {
      m_process.kill();
      m_process.waitForFinished(10000);
   }
   int Pid() const { return static_cast<int>(m_process.processId()); }

private:
   QProcess m_process;
};

class NetworkDhcp : public NetworkCommands
{
protected:
   NetworkDhcp() : client(board.Root() + "/signals")
   {
      board.WriteFile("/var/run/udhcpc.wlan", " " + QByteArray::number(client.Pid()) + " \n");
      board.WriteFile("/proc/" + QString::number(client.Pid()) + "/comm", "udhcpc\n");
   }
   QByteArray Signals() const { return board.ReadFile("/signals"); }
   bool WaitSignals(const QByteArray& expected)
   {
      return networktest::WaitFor([&] { return Signals() == expected; });
   }
   DhcpStandIn client;
};

TEST(NetworkDhcpPid, PidFileText)
{
   EXPECT_EQ(network::DhcpClient::ParsePid(" 1234 \n"), 1234);
   EXPECT_EQ(network::DhcpClient::ParsePid("77"), 77);
   for (const char* bad : {"", "udhcpc", "12 34", "-5", "0"}) {
      EXPECT_EQ(network::DhcpClient::ParsePid(bad), 0) << bad;
   }
}

TEST_F(NetworkDhcp, ConnectRenewsTheLeaseRemoveLeavesItReleased)
{
   for (const char* command : {"remove_network", "select_network", "save_config"}) {
      board.Answer("wpa_cli", command, "OK\n");
   }
   network::DhcpClient dhcp;
   Supplicant supplicant(Supplicant::Blocking(Slow), &dhcp);
   EXPECT_EQ(supplicant.Remove(1), "");
   EXPECT_TRUE(WaitSignals("USR2\n"));
   EXPECT_EQ(supplicant.Connect(1), "");
   EXPECT_TRUE(WaitSignals("USR2\nUSR2\nUSR1\n")) << Signals().constData();
   EXPECT_EQ(board.Commands("wpa_cli"),
             (QStringList{"remove_network", "save_config", "select_network", "save_config"}));
}

TEST_F(NetworkDhcp, SignalsGoOnlyToTheClientNamedInThePidFileNow)
{
   network::DhcpClient dhcp;
   // Another process has taken the id: it is left alone.
   board.WriteFile("/proc/" + QString::number(client.Pid()) + "/comm", "bash\n");
   EXPECT_FALSE(dhcp.RenewDHCP());
   // A pid file of text, or none.
   board.WriteFile("/proc/" + QString::number(client.Pid()) + "/comm", "udhcpc\n");
   board.WriteFile("/var/run/udhcpc.wlan", "starting\n");
   EXPECT_FALSE(dhcp.ReleaseDHCP());
   QFile::remove(board.Root() + "/var/run/udhcpc.wlan");
   EXPECT_FALSE(dhcp.ReleaseDHCP());
   // The client written back: the id is read again, and it gets the signal.
   board.WriteFile("/var/run/udhcpc.wlan", QByteArray::number(client.Pid()));
   EXPECT_TRUE(dhcp.RenewDHCP());
   EXPECT_TRUE(WaitSignals("USR1\n"));
}

// --- Modem -----------------------------------------------------------------

TEST(NetworkModem, CardStatusRows)
{
   struct Case
   {
      QByteArray output;
      RowTexts row;
      bool ready;
   };
   const Case cases[] = {
      {CardStatus("pin1-or-upin-pin-required", 3, 10), {"Enter PIN (3 retries)", "PIN REQUIRED", ""}, false},
      {CardStatus("pin1-or-upin-pin-required", 0, 10), {"Enter PUK (10 retries)", "PIN REQUIRED", ""}, false},
      {CardStatus("puk1-or-upin-puk-required", 0, 0), {"Card Locked", "PIN REQUIRED", ""}, false},
      {CardStatus("ready", 3, 10), {"SIM Ready", "READY", ""}, true},
      {CardStatus("detected", 3, 10), {"detected", "ERROR", ""}, false},
      {CardStatus("detected", 3, 10) + "UIM state: 'UIM_STATE_READY'\n", {"SIM Ready", "READY", ""}, true},
      {"Slot [1]:\n\tCard state: 'absent'\n", {"Card not present", "NO SIM", ""}, false},
      {"", {"Card not present", "NO SIM", ""}, false},
   };
   for (const Case& c : cases) {
      const Modem::Card card = Modem::DescribeCard(QString::fromUtf8(c.output));
      EXPECT_EQ(card.row, c.row) << c.output.constData();
      EXPECT_EQ(card.ready, c.ready) << c.output.constData();
   }
}

TEST(NetworkModem, OnlyUsimApplicationsCount)
{
   // A second application that is no USIM changes nothing; a second USIM
   // overrides the first.
   const QByteArray base = CardStatus("pin1-or-upin-pin-required", 3, 10);
   const QByteArray isim = "\tApplication [2]:\n\t\tApplication type:  'isim (5)'\n"
                           "\t\tApplication state: 'ready'\n\t\t\tPIN1 retries: '1'\n\t\t\tPUK1 retries: '2'\n";
   Modem::PinStatus s = Modem::ParseSimCardStatus(QString::fromUtf8(base + isim));
   EXPECT_TRUE(s.pinRequired);
   EXPECT_EQ(s.pin1Retries, 3);
   EXPECT_EQ(s.puk1Retries, 10);
   EXPECT_EQ(s.pin1State, "enabled-not-verified");
   const QByteArray usim = "\tApplication [2]:\n\t\tApplication type:  'usim (2)'\n"
                           "\t\tApplication state: 'ready'\n\t\t\tPIN1 retries: '2'\n\t\t\tPUK1 retries: '9'\n";
   s = Modem::ParseSimCardStatus(QString::fromUtf8(base + usim));
   EXPECT_FALSE(s.pinRequired);
   EXPECT_EQ(s.applicationState, "ready");
   EXPECT_EQ(s.pin1Retries, 2);
   EXPECT_EQ(s.puk1Retries, 9);
}

TEST(NetworkModem, SignalAndCodes)
{
   EXPECT_EQ(Modem::ParseSignal(QString::fromUtf8(SignalLte)), "LTE: -65 dBm");
   EXPECT_EQ(Modem::ParseSignal("[/dev/cdc-wdm0] Successfully got signal info\nLTE:\n\tRSRQ: '-9 dB'\n"), "");
   EXPECT_EQ(Modem::ParseSignal(""), "");
   EXPECT_TRUE(Modem::CheckCode("1234", Modem::Entry::Pin).isEmpty());
   EXPECT_TRUE(Modem::CheckCode("12345678", Modem::Entry::Puk).isEmpty());
   for (const char* bad : {"", "123", "123456789", "12,4", "-1234", "12 34"}) {
      EXPECT_FALSE(Modem::CheckCode(bad, Modem::Entry::Pin).isEmpty()) << bad;
   }
   EXPECT_FALSE(Modem::CheckCode("1234", Modem::Entry::Puk).isEmpty());
}

TEST_F(NetworkCommands, PinIsVerifiedAloneUntilAskedToDisableTheRequest)
{
   board.Answer("qmicli", "--uim-verify-pin", "[/dev/cdc-wdm0] PIN verified successfully\n");
   Modem modem(Modem::Blocking(Slow));
   EXPECT_TRUE(modem.VerifyPin("1234"));
   const QString device = "--device=" + board.Root() + "/dev/cdc-wdm0";
   EXPECT_EQ(board.Calls("qmicli"), (std::vector<QStringList>{{"--uim-verify-pin=PIN1,1234", "-p", device}}));
   modem.DisableRequest("1234");
   EXPECT_EQ(board.Commands("qmicli").last(), "--uim-set-pin-protection=PIN1,disable,1234");
   EXPECT_FALSE(modem.UnblockPin("12345678", "4321")); // no success line
   EXPECT_EQ(board.Commands("qmicli").last(), "--uim-unblock-pin=PIN1,12345678,4321");
}

// The client's answer to a PIN or a PUK decides whether the card took it
// (and so whether the PIN request is switched off): only the client's own
// success line for that command counts, a refusal or another command's
// success line does not.
TEST_F(NetworkCommands, ACodeIsTakenOnlyOnItsOwnSuccessLine)
{
   struct Case
   {
      const char* output;
      bool verified;
      bool unblocked;
   };
   const Case cases[] = {
      {"[/dev/cdc-wdm0] PIN verified successfully\n", true, false},
      {"[/dev/cdc-wdm0] PIN unblocked successfully\n", false, true},
      {"error: couldn't verify PIN: QMI protocol error (12): 'IncorrectPin'\n", false, false},
      {"error: couldn't unblock PIN: QMI protocol error (12): 'IncorrectPin'\n", false, false},
      {"[/dev/cdc-wdm0] PIN changed successfully\n", false, false},
      {"", false, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.output);
      board.Answer("qmicli", "--uim-verify-pin", c.output);
      board.Answer("qmicli", "--uim-unblock-pin", c.output);
      Modem modem(Modem::Blocking(Slow));
      EXPECT_EQ(modem.VerifyPin("1234"), c.verified);
      EXPECT_EQ(modem.UnblockPin("12345678", "4321"), c.unblocked);
   }
}

// The success lines matched above are the ones the installed QMI client
// prints ("[<device>] ..."), read from the client itself.
TEST(NetworkModem, RealModemClientPrintsTheSuccessLinesMatched)
{
   const QString real = QStandardPaths::findExecutable("qmicli", {"/usr/bin", "/usr/sbin", "/bin"});
   if (real.isEmpty()) {
      GTEST_SKIP() << "no qmicli";
   }
   QFile client(real);
   ASSERT_TRUE(client.open(QIODevice::ReadOnly));
   const QByteArray bytes = client.readAll();
   for (const char* line : {"[%s] PIN verified successfully", "[%s] PIN unblocked successfully"}) {
      EXPECT_TRUE(bytes.contains(line)) << line;
   }
}

// Every option the dialog gives the QMI client is one the installed client
// lists in its help, with the value form it takes ("PIN1,..." where a PIN
// is named).
TEST_F(NetworkCommands, RealModemClientKnowsEveryOptionSent)
{
   const QString real = QStandardPaths::findExecutable("qmicli", {"/usr/bin", "/usr/sbin", "/bin"});
   if (real.isEmpty()) {
      GTEST_SKIP() << "no qmicli";
   }
   QStringList help;
   for (const char* topic : {"--help", "--help-uim", "--help-nas"}) {
      QProcess p;
      p.start(real, {QString::fromLatin1(topic)});
      ASSERT_TRUE(p.waitForFinished(Slow)) << topic;
      help += QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
   }
   Modem modem(Modem::Blocking(Slow));
   modem.ReadCard();
   modem.VerifyPin("1234");
   modem.DisableRequest("1234");
   modem.UnblockPin("12345678", "4321");
   std::vector<QStringList> sent = board.Calls("qmicli");
   sent.push_back(Modem::Arguments("--nas-get-signal-info"));
   ASSERT_EQ(sent.size(), 5u);
   for (const QStringList& call : sent) {
      for (const QString& argument : call) {
         const qsizetype equals = argument.indexOf(QLatin1Char('='));
         // "-p" is the short form of the proxy option; the others are long.
         const QString option = argument == "-p" ? QStringLiteral("-p, --device-open-proxy")
                                                 : argument.left(equals < 0 ? argument.size() : equals + 1);
         const auto line = std::find_if(help.begin(), help.end(), [&option](const QString& l) {
            return l.trimmed().startsWith(option) || l.contains(QStringLiteral(", ") + option);
         });
         ASSERT_NE(line, help.end()) << qPrintable(argument);
         if (argument.mid(equals + 1).startsWith("PIN1,")) {
            EXPECT_TRUE(line->contains("PIN1|")) << qPrintable(*line);
         }
      }
   }
}

// --- Ethernet --------------------------------------------------------------

TEST(NetworkEthernet, LinkAndAddress)
{
   struct Case
   {
      const char* mdio;
      bool up;
   };
   for (const Case c : {Case{"0x0004\n", true}, Case{"0x796d", true}, Case{"0x0782", false}, Case{"0x0000", false},
                        Case{"4", true}, Case{"012", false}, Case{"", false}, Case{"error", false}}) {
      EXPECT_EQ(Ethernet::IsLinkUp(c.mdio), c.up) << c.mdio;
   }
   EXPECT_EQ(Ethernet::ParseBriefAddress("eth0             UP             10.0.0.2/24 \n"), "10.0.0.2/24");
   EXPECT_EQ(Ethernet::ParseBriefAddress("eth0 DOWN\n"), "No IP");
   EXPECT_EQ(Ethernet::ParseBriefAddress(""), "No IP");
}

// The three roles of the wired link as the list offers them, and the file
// each writes for the system; the row when the link is down.
TEST(NetworkEthernet, ModesAndTheirFiles)
{
   struct Mode
   {
      const char* title;
      int data;
      const char* content;
   };
   const Mode modes[] = {
      {"Master (Static)", 1, "ETH_MODE=master\nETH_DHCP=static\n"},
      {"Slave (Static)", 2, "ETH_MODE=slave\nETH_DHCP=static\n"},
      {"Slave (DHCP)", 3, "ETH_MODE=slave\nETH_DHCP=client\n"},
   };
   ASSERT_EQ(Ethernet::Modes().size(), std::size(modes));
   for (std::size_t i = 0; i < std::size(modes); ++i) {
      EXPECT_STREQ(Ethernet::Modes()[i].title, modes[i].title);
      EXPECT_EQ(Ethernet::Modes()[i].data, modes[i].data);
      EXPECT_STREQ(Ethernet::Modes()[i].content, modes[i].content);
   }
   EXPECT_EQ(Ethernet::Describe("", "0x0000"), (RowTexts{"Link DOWN", "", "No IP"}));
}

// The real ip prints the brief listing the row reads.
TEST(NetworkEthernet, RealIpBriefListing)
{
   if (QStandardPaths::findExecutable("ip").isEmpty()) {
      GTEST_SKIP() << "no ip";
   }
   const QString out = network::RunTool({"ip", {"-4", "-br", "a", "show", "dev", "lo"}, 10000});
   EXPECT_EQ(Ethernet::ParseBriefAddress(out), "127.0.0.1/8") << out.toStdString();
}

// --- Files -----------------------------------------------------------------

TEST_F(NetworkCommands, EthernetModeFile)
{
   EXPECT_TRUE(network::config::WriteEthernetMode(3).isEmpty());
   EXPECT_EQ(board.ReadFile("/rw/eth.conf"), "ETH_MODE=slave\nETH_DHCP=client\n");
   EXPECT_TRUE(network::config::WriteEthernetMode(1).isEmpty());
   EXPECT_EQ(board.ReadFile("/rw/eth.conf"), "ETH_MODE=master\nETH_DHCP=static\n");
   EXPECT_FALSE(network::config::WriteEthernetMode(9).isEmpty());
   EXPECT_EQ(board.ReadFile("/rw/eth.conf"), "ETH_MODE=master\nETH_DHCP=static\n");
   // Only the file is in its folder: no temporary file is left beside it.
   EXPECT_EQ(QDir(board.Root() + "/rw").entryList(QDir::Files), QStringList{"eth.conf"});
   QDir(board.Root() + "/rw").removeRecursively();
   EXPECT_EQ(network::config::WriteEthernetMode(2), "Failed to open /rw/eth.conf for writing");
}

// The system reads the APN file with its shell: every value written must
// reach the shell's variable as it stands, and nothing in a value may run
// or split. Checked with /bin/sh itself.
TEST_F(NetworkCommands, ApnFileHoldsOnlyValuesTheShellReadsAsTheyStand)
{
   const auto sourced = [&] {
      QProcess sh;
      sh.setWorkingDirectory(board.Root());
      sh.start("/bin/sh", {"-c", ". ./rw/wan_apn.conf && printf %s \"$APN\"", "sh"});
      EXPECT_TRUE(sh.waitForFinished(60000));
      return sh.readAllStandardOutput();
   };
   struct Taken
   {
      const char* apn;
      const char* user;
      const char* password;
      const char* value; // of APN after the shell read the file
   };
   for (const Taken& c : {
           Taken{"internet.eplus.de", "eplus", "gprs%1", "ip-type=ipv4,apn=internet.eplus.de,user=eplus,password=gprs%1"},
           Taken{"http://172.18.83.129", "ppp@a1plus.at", "mms-cm1900",
                 "ip-type=ipv4,apn=http://172.18.83.129,user=ppp@a1plus.at,password=mms-cm1900"},
           Taken{"internet ", "+65", "", "ip-type=ipv4,apn=internet,user=+65,password="}, // a blank after an APN
           Taken{"web_1", "", "", "ip-type=ipv4,apn=web_1,user=,password="},
        }) {
      ASSERT_TRUE(network::config::WriteApn(c.apn, c.user, c.password).isEmpty()) << c.apn;
      EXPECT_EQ(board.ReadFile("/rw/wan_apn.conf"), QByteArray("APN=") + c.value + "\n");
      EXPECT_EQ(sourced(), c.value);
   }
   const QByteArray kept = board.ReadFile("/rw/wan_apn.conf");
   // Each in the APN, the user name and the password in turn; each would
   // run, split or add a field as written.
   const char* refused[] = {"a,b",       "u=x",        "p\nAPN=evil", "a b",   "a\tb", "a;touch ran",
                            "$(touch ran)", "`touch ran`", "'q'",         "\"064\"", "65(mobilenumber)",
                            "a|touch ran", "a&b",       "a<b",          "~root", "*",     "a\\b",
                            "$HOME",     "a#b",        "caf\u00e9"};
   for (const char* bad : refused) {
      const QString value = QString::fromUtf8(bad);
      EXPECT_FALSE(network::config::WriteApn(value, "", "").isEmpty()) << bad;
      EXPECT_FALSE(network::config::WriteApn("a", value, "").isEmpty()) << bad;
      EXPECT_FALSE(network::config::WriteApn("a", "", value).isEmpty()) << bad;
   }
   EXPECT_FALSE(network::config::WriteApn("a", QString(QChar(0)), "").isEmpty());
   EXPECT_EQ(board.ReadFile("/rw/wan_apn.conf"), kept);
   EXPECT_EQ(sourced(), "ip-type=ipv4,apn=web_1,user=,password=");
   EXPECT_FALSE(QFileInfo::exists(board.Root() + "/ran"));
}

// The APN file holds the APN password: only the program reads it, also
// when an older file was readable by all, and whatever the umask.
TEST_F(NetworkCommands, ApnFileIsPrivate)
{
   const std::string file = (board.Root() + "/rw/wan_apn.conf").toStdString();
   const auto mode = [&] {
      struct stat st{};
      EXPECT_EQ(::stat(file.c_str(), &st), 0);
      return st.st_mode & 07777;
   };
   const mode_t umask = ::umask(0);
   ASSERT_TRUE(network::config::WriteApn("internet", "user", "secret").isEmpty());
   EXPECT_EQ(mode(), 0600u);
   ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
   ASSERT_TRUE(network::config::WriteApn("internet", "user", "other").isEmpty());
   ::umask(umask);
   EXPECT_EQ(mode(), 0600u);
   EXPECT_EQ(board.ReadFile("/rw/wan_apn.conf"), "APN=ip-type=ipv4,apn=internet,user=user,password=other\n");
   EXPECT_EQ(QDir(board.Root() + "/rw").entryList(QDir::Files | QDir::Hidden), QStringList{"wan_apn.conf"});
}

// --- Tool runner and the refresh -------------------------------------------

TEST_F(NetworkCommands, OutputEndsAtNulAndAHangingToolAnswersAtItsLimit)
{
   board.Answer("mdio", QByteArray("0x0004\0garbage", 14));
   EXPECT_EQ(network::RunTool({"mdio", {}, 5000}), "0x0004");
   EXPECT_EQ(network::RunTool({"no-such-tool-here", {}, 400}), "");
   board.Hang("mdio");
   EXPECT_EQ(network::RunTool({"mdio", {}, 3000}), "0x0004");

   network::ToolRunner runner;
   std::vector<QString> answers;
   runner.Start({"mdio", {}, 3000}, [&](const QString& out) { answers.push_back(out); });
   runner.Start({"no-such-tool-here", {}, 3000}, [&](const QString& out) { answers.push_back(out); });
   EXPECT_EQ(runner.GetRunning() + static_cast<int>(answers.size()), 2);
   ASSERT_TRUE(networktest::WaitFor([&] { return answers.size() == 2; }));
   EXPECT_EQ(runner.GetRunning(), 0);
   std::sort(answers.begin(), answers.end());
   EXPECT_EQ(answers, (std::vector<QString>{"", "0x0004"}));
}

class NetworkRefresh : public NetworkCommands
{
protected:
   struct Rows
   {
      std::map<StatusPoller::Group, RowTexts> rows;
      int count = 0;
   };
   Rows RefreshOnce(StatusPoller& poller, Rows& rows)
   {
      EXPECT_TRUE(poller.Refresh());
      if (poller.IsRunning()) {
         EXPECT_FALSE(poller.Refresh()); // no second refresh while one runs
      }
      EXPECT_TRUE(networktest::WaitFor([&] { return !poller.IsRunning(); }));
      return rows;
   }
};

TEST_F(NetworkRefresh, WithoutInterfacesNoToolRuns)
{
   Rows rows;
   StatusPoller poller(false, [&](StatusPoller::Group g, const RowTexts& t) {
      rows.rows[g] = t;
      ++rows.count;
   });
   RefreshOnce(poller, rows);
   EXPECT_EQ(rows.count, 2);
   EXPECT_EQ(rows.rows[StatusPoller::Group::Wifi], (RowTexts{"Not detected", "", ""}));
   EXPECT_EQ(rows.rows[StatusPoller::Group::Mobile], (RowTexts{"Modem not present", "", ""}));
   EXPECT_TRUE(board.Calls("wpa_cli").empty());
   EXPECT_TRUE(board.Calls("qmicli").empty());
   EXPECT_TRUE(board.Calls("mdio").empty());
}

TEST_F(NetworkRefresh, AllThreeGroupsFromTheirTools)
{
   FakeBoard withIp(true);
   for (const char* name : {"wlan0", "wwan0", "eth0"}) {
      withIp.AddInterface(name);
   }
   withIp.Answer("wpa_cli", "status", StatusConnected);
   withIp.Answer("qmicli", "--uim-get-card-status", CardStatus("ready", 3, 10));
   withIp.Answer("qmicli", "--nas-get-signal-info", SignalLte);
   withIp.Answer("ip", "eth0             UP             10.0.0.2/24 \n");
   withIp.Answer("mdio", "0x796d\n");
   Rows rows;
   const auto deliver = [&](StatusPoller::Group g, const RowTexts& t) {
      rows.rows[g] = t;
      ++rows.count;
   };
   StatusPoller poller(true, deliver, {Slow, Slow});
   RefreshOnce(poller, rows);
   EXPECT_EQ(rows.count, 3);
   EXPECT_EQ(rows.rows[StatusPoller::Group::Wifi], (RowTexts{"CONNECTED", "Hangar/WPA2-PSK", "192.168.1.23"}));
   EXPECT_EQ(rows.rows[StatusPoller::Group::Mobile], (RowTexts{"SIM Ready", "READY", "LTE: -65 dBm"}));
   EXPECT_EQ(rows.rows[StatusPoller::Group::Ethernet], (RowTexts{"Link UP", "", "10.0.0.2/24"}));
   EXPECT_EQ(withIp.Calls("wpa_cli"), (std::vector<QStringList>{{"-i", "wlan0", "status"}}));
   EXPECT_EQ(withIp.Commands("qmicli"), (QStringList{"--uim-get-card-status", "--nas-get-signal-info"}));
   EXPECT_EQ(withIp.Calls("ip"), (std::vector<QStringList>{{"-4", "-br", "a", "show", "dev", "eth0"}}));
   EXPECT_EQ(withIp.Calls("mdio"), (std::vector<QStringList>{{"stmmac-0", "mmd", "0:1", "1"}}));

   // Tools that hang: the rows come at the limits with what was printed.
   withIp.Hang("ip");
   withIp.Hang("mdio");
   withIp.Hang("wpa_cli");
   StatusPoller hanging(true, deliver, {3000, 3000});
   RefreshOnce(hanging, rows);
   EXPECT_EQ(rows.count, 6);
   EXPECT_EQ(rows.rows[StatusPoller::Group::Ethernet], (RowTexts{"Link UP", "", "10.0.0.2/24"}));
   EXPECT_EQ(rows.rows[StatusPoller::Group::Wifi].description, "CONNECTED");
}

// --- The real supplicant client --------------------------------------------

// The supplicant's side of wpa_cli's control socket, in a folder of the
// board, and the real client put on PATH to use it.
class SupplicantSocket
{
public:
   explicit SupplicantSocket(FakeBoard& board, const QString& real) : m_dir(board.Root() + "/ctrl")
   {
      QDir().mkpath(m_dir);
      m_socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
      EXPECT_GE(m_socket, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const QByteArray path = (m_dir + "/wlan0").toUtf8();
      EXPECT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
      std::memcpy(address.sun_path, path.constData(),
                  std::min(static_cast<std::size_t>(path.size()), sizeof address.sun_path - 1));
      ::unlink(path.constData()); // an earlier server's
      m_bound = ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      EXPECT_TRUE(m_bound);
      timeval wait{30, 0};
      ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      // The real client with its control folder, as the board's would find it.
      board.WriteFile("/bin/wpa_cli-real", "#!/bin/sh\nexec " + real.toUtf8() + " -p " + m_dir.toUtf8() + " \"$@\"\n");
      QFile::remove(board.Root() + "/bin/wpa_cli");
      QFile::rename(board.Root() + "/bin/wpa_cli-real", board.Root() + "/bin/wpa_cli");
      QFile::setPermissions(board.Root() + "/bin/wpa_cli", QFileDevice::ExeOwner | QFileDevice::ReadOwner);
   }
   ~SupplicantSocket()
   {
      if (m_socket >= 0) {
         ::close(m_socket);
      }
   }
   SupplicantSocket(const SupplicantSocket&) = delete;
   SupplicantSocket& operator=(const SupplicantSocket&) = delete;

   bool IsBound() const noexcept { return m_bound; }

   // Each request answered by reply, on a thread of its own, until done
   // holds (or no request came for 30 s). The requests are read once the
   // thread is joined.
   std::thread Serve(std::function<QByteArray(const QString&)> reply, std::function<bool()> done)
   {
      return std::thread([this, reply = std::move(reply), done = std::move(done)] {
         while (!done()) {
            char buffer[512];
            sockaddr_un from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                                         &length);
            if (n <= 0) {
               return;
            }
            requests << QString::fromLatin1(buffer, static_cast<int>(n));
            lastSender = QString::fromLatin1(from.sun_path);
            senders.insert(lastSender);
            const QByteArray answer = reply(requests.last());
            ::sendto(m_socket, answer.constData(), static_cast<std::size_t>(answer.size()), 0,
                     reinterpret_cast<sockaddr*>(&from), length);
         }
      });
   }

   // Sends the server a request of ours, so that it looks at done() again.
   void Wake() const
   {
      const int s = ::socket(AF_UNIX, SOCK_DGRAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const QByteArray path = (m_dir + "/wlan0").toUtf8();
      std::memcpy(address.sun_path, path.constData(),
                  std::min(static_cast<std::size_t>(path.size()), sizeof address.sun_path - 1));
      ::sendto(s, "WAKE", 4, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
      ::close(s);
   }

   QStringList requests;
   // The client's socket that sent the last request ("/tmp/wpa_ctrl_<pid>-<n>"),
   // and all that sent one.
   QString lastSender;
   std::set<QString> senders;

private:
   QString m_dir;
   int m_socket = -1;
   bool m_bound = false;
};

QString RealWpaCli()
{
   return QStandardPaths::findExecutable("wpa_cli", {"/usr/sbin", "/sbin", "/usr/bin"});
}

// wpa_cli itself, on a control socket of ours: the commands the dialog
// writes short ("scan_result", "list_network") reach the supplicant whole,
// and what it prints back is what the lists read.
TEST_F(NetworkCommands, RealClientTakesTheShortCommands)
{
   const QString real = RealWpaCli();
   if (real.isEmpty()) {
      GTEST_SKIP() << "no wpa_cli";
   }
   SupplicantSocket socket(board, real);
   ASSERT_TRUE(socket.IsBound());
   QStringList& requests = socket.requests;
   std::thread supplicant = socket.Serve(
      [](const QString& request) -> QByteArray {
         return request == "SCAN_RESULTS" ? "bssid / frequency / signal level / flags / ssid\n"
                                            "02:00:00:00:01:00\t2412\t-40\t[ESS]\tHangar\n"
                                          : "network id / ssid / bssid / flags\n3\tClub\tany\t[CURRENT]\n";
      },
      [&requests] { return requests.size() >= 2; });
   const auto run = [](const QString& command) {
      return network::RunTool({"wpa_cli", Supplicant::Arguments(command), 20000});
   };
   const QString scan = run("scan_result");
   const QString list = run("list_network");
   supplicant.join();
   EXPECT_EQ(requests, (QStringList{"SCAN_RESULTS", "LIST_NETWORKS"}));
   EXPECT_EQ(Supplicant::ParseScanNames(scan), std::vector<QString>{"Hangar"});
   const auto known = Supplicant::ParseNetworkList(list);
   ASSERT_EQ(known.size(), 1u);
   EXPECT_EQ(known[0].id, 3);
   EXPECT_EQ(known[0].name, "Club");

   // The password on standard input, the client in interactive mode: it
   // attaches, reads its lists, then sends the command whole.
   requests.clear();
   // No stations: the client stops asking for the next one.
   std::thread interactive = socket.Serve(
      [](const QString& request) -> QByteArray { return request.startsWith("STA") ? "FAIL\n" : "OK\n"; },
      [&requests] { return requests.contains("DETACH") || requests.size() >= 50; });
   // Its history goes to the board's home, not the tester's (it leaves
   // the password out of it).
   const QByteArray home = qgetenv("HOME");
   qputenv("HOME", board.Root().toUtf8());
   Supplicant::Interactive(20000)("set_network 3 psk \"pass word;$(x)\"\n");
   qputenv("HOME", home);
   interactive.join();
   EXPECT_TRUE(requests.contains("SET_NETWORK 3 psk \"pass word;$(x)\"")) << requests.join('|').toStdString();
   EXPECT_FALSE(board.ReadFile("/.wpa_cli_history").contains("pass word"));
}

// The supplicant refuses the password the real client hands on from its
// standard input: the pilot is told, and the network added for it is
// removed again, neither selected nor saved.
TEST_F(NetworkCommands, RealClientPasswordRefusedIsReportedAndTheNetworkRemoved)
{
   const QString real = RealWpaCli();
   if (real.isEmpty()) {
      GTEST_SKIP() << "no wpa_cli";
   }
   SupplicantSocket socket(board, real);
   ASSERT_TRUE(socket.IsBound());
   QStringList& requests = socket.requests;
   std::thread server = socket.Serve(
      [](const QString& request) -> QByteArray {
         if (request == "ADD_NETWORK") {
            return "7\n";
         }
         return request.startsWith("STA") || request.startsWith("SET_NETWORK 7 psk") ? "FAIL\n" : "OK\n";
      },
      [&requests] {
         return requests.contains("REMOVE_NETWORK 7") || requests.contains("SAVE_CONFIG") || requests.size() >= 100;
      });
   const QByteArray home = qgetenv("HOME");
   qputenv("HOME", board.Root().toUtf8());
   Supplicant supplicant(Supplicant::Blocking(Slow), nullptr, Supplicant::Interactive(Slow));
   const QString why = supplicant.AddNetwork("Hangar", "pass word 1");
   qputenv("HOME", home);
   server.join();
   EXPECT_FALSE(why.isEmpty());
   EXPECT_TRUE(requests.contains("SET_NETWORK 7 psk \"pass word 1\"")) << requests.join('|').toStdString();
   EXPECT_TRUE(requests.contains("REMOVE_NETWORK 7")) << requests.join('|').toStdString();
   EXPECT_FALSE(requests.contains("SAVE_CONFIG"));
   EXPECT_FALSE(requests.contains("SELECT_NETWORK 7"));
}

// The process id in the name of a client's socket ("/tmp/wpa_ctrl_<pid>-<n>").
int ClientPid(const QString& socket)
{
   const QString name = QFileInfo(socket).fileName();
   return name.section(QLatin1Char('_'), 2).section(QLatin1Char('-'), 0, 0).toInt();
}

// Whether a process is gone, reaped by whoever ran it.
bool Gone(int pid)
{
   return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Every step of a change through the real client is judged by its own
// answer: one the supplicant refuses ("FAIL"), or answers only after the
// client was ended at its limit, is reported to the pilot once, and what
// was half made is removed again and never saved.
TEST_F(NetworkCommands, RealClientEveryStepCountsOnlyOnItsOwnAnswer)
{
   const QString real = RealWpaCli();
   if (real.isEmpty()) {
      GTEST_SKIP() << "no wpa_cli";
   }
   enum class Action
   {
      Add,
      AddOpen,
      Connect,
      Remove,
   };
   struct Case
   {
      const char* what;
      Action action;
      QStringList bad;    // the requests answered badly
      QStringList sent;   // requests that must reach the supplicant
      QStringList unsent; // none may begin so
   };
   // clang-format off
   const std::vector<Case> cases{
      {"join, all taken", Action::Add, {},
       {"ADD_NETWORK", "SET_NETWORK 7 ssid", "SET_NETWORK 7 psk", "SELECT_NETWORK 7", "SAVE_CONFIG"}, {"REMOVE_NETWORK"}},
      {"join: new network", Action::Add, {"ADD_NETWORK"}, {"ADD_NETWORK"},
       {"SET_NETWORK", "SELECT_NETWORK", "REMOVE_NETWORK", "SAVE_CONFIG"}},
      {"join: name", Action::Add, {"SET_NETWORK 7 ssid"}, {"SET_NETWORK 7 ssid", "REMOVE_NETWORK 7"},
       {"SET_NETWORK 7 psk", "SELECT_NETWORK", "SAVE_CONFIG"}},
      {"join: password", Action::Add, {"SET_NETWORK 7 psk"}, {"SET_NETWORK 7 psk", "REMOVE_NETWORK 7"},
       {"SELECT_NETWORK", "SAVE_CONFIG"}},
      {"join: open network", Action::AddOpen, {"SET_NETWORK 7 key_mgmt"},
       {"SET_NETWORK 7 key_mgmt", "REMOVE_NETWORK 7"}, {"SET_NETWORK 7 psk", "SELECT_NETWORK", "SAVE_CONFIG"}},
      {"join: selection", Action::Add, {"SELECT_NETWORK 7"}, {"SELECT_NETWORK 7", "REMOVE_NETWORK 7"},
       {"SAVE_CONFIG"}},
      {"join: saving", Action::Add, {"SAVE_CONFIG"}, {"SELECT_NETWORK 7", "SAVE_CONFIG"}, {"REMOVE_NETWORK"}},
      {"join: name, and the removal", Action::Add, {"SET_NETWORK 7 ssid", "REMOVE_NETWORK 7"},
       {"REMOVE_NETWORK 7"}, {"SET_NETWORK 7 psk", "SELECT_NETWORK", "SAVE_CONFIG"}},
      {"connect, all taken", Action::Connect, {}, {"SELECT_NETWORK 3", "SAVE_CONFIG"}, {}},
      {"connect: selection", Action::Connect, {"SELECT_NETWORK 3"}, {"SELECT_NETWORK 3"}, {"SAVE_CONFIG"}},
      {"connect: saving", Action::Connect, {"SAVE_CONFIG"}, {"SELECT_NETWORK 3", "SAVE_CONFIG"}, {}},
      {"remove, all taken", Action::Remove, {}, {"REMOVE_NETWORK 3", "SAVE_CONFIG"}, {}},
      {"remove: removal", Action::Remove, {"REMOVE_NETWORK 3"}, {"REMOVE_NETWORK 3"}, {"SAVE_CONFIG"}},
      {"remove: saving", Action::Remove, {"SAVE_CONFIG"}, {"REMOVE_NETWORK 3", "SAVE_CONFIG"}, {}},
   };
   // clang-format on
   // The client's history goes to the board's home, not the tester's.
   const QByteArray home = qgetenv("HOME");
   qputenv("HOME", board.Root().toUtf8());
   // A step answered late has the client ended at a short limit (the
   // supplicant answers once it is gone); every other step has time.
   constexpr int Short = 1500;
   for (const Case& c : cases) {
      for (const bool late : {false, true}) {
         if (late && c.bad.isEmpty()) {
            continue;
         }
         SCOPED_TRACE(std::string(c.what) + (c.bad.isEmpty() ? "" : late ? ", answered late" : ", refused"));
         // A busy machine may end the client at the short limit before it
         // sent the late request at all: that try shows nothing and is made
         // again with twice the limit.
         for (int shortMs = Short;; shortMs *= 2) {
            SupplicantSocket socket(board, real);
            ASSERT_TRUE(socket.IsBound());
            const auto isBad = [&c](const QString& request) {
               return std::any_of(c.bad.begin(), c.bad.end(), [&](const QString& b) { return request.startsWith(b); });
            };
            std::atomic<bool> ended{false};
            std::thread supplicant = socket.Serve(
               [&](const QString& request) -> QByteArray {
                  if (isBad(request)) {
                     if (!late) {
                        return "FAIL\n";
                     }
                     // Taken, but answered only once the client is gone.
                     const int pid = ClientPid(socket.lastSender);
                     EXPECT_TRUE(networktest::WaitFor([pid] { return Gone(pid); })) << request.toStdString();
                     return request == "ADD_NETWORK" ? "7\n" : "OK\n";
                  }
                  if (request == "ADD_NETWORK") {
                     return "7\n";
                  }
                  // No stations: the interactive client stops asking.
                  return request.startsWith("STA") ? "FAIL\n" : "OK\n";
               },
               [&ended] { return ended.load(); });
            // Each command with the short limit when its request is the late one.
            const auto limit = [&](const QString& request) { return late && isBad(request) ? shortMs : Slow; };
            const Supplicant::Run run = [&](const QString& command, const QStringList& arguments) {
               const QString request = (command == "add_network" ? QStringList{"ADD_NETWORK"}
                                                                 : QStringList{command.toUpper()} + arguments)
                                          .join(' ');
               return Supplicant::Blocking(limit(request))(command, arguments);
            };
            Supplicant client(run, nullptr, Supplicant::Interactive(limit("SET_NETWORK 7 psk")));
            testing::internal::CaptureStderr();
            QString why;
            switch (c.action) {
            case Action::Add: why = client.AddNetwork("Hangar", "pass word 1"); break;
            case Action::AddOpen: why = client.AddNetwork("Hangar", ""); break;
            case Action::Connect: why = client.Connect(3); break;
            case Action::Remove: why = client.Remove(3); break;
            }
            const std::string log = testing::internal::GetCapturedStderr();
            ended = true;
            socket.Wake();
            supplicant.join();
            QStringList& requests = socket.requests;
            requests.removeAll("WAKE");
            const std::string seen = requests.join('|').toStdString();
            const bool lateSent = std::any_of(requests.begin(), requests.end(), isBad);
            if (late && !lateSent && shortMs < Slow) {
               for (const QString& sender : socket.senders) {
                  if (Gone(ClientPid(sender))) {
                     QFile::remove(sender);
                  }
               }
               continue;
            }
            EXPECT_EQ(why.isEmpty(), c.bad.isEmpty()) << why.toStdString();
            for (const QString& request : c.sent) {
               EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                                       [&](const QString& r) { return r.startsWith(request); }))
                  << request.toStdString() << " missing: " << seen;
            }
            for (const QString& request : c.unsent) {
               EXPECT_FALSE(std::any_of(requests.begin(), requests.end(),
                                        [&](const QString& r) { return r.startsWith(request); }))
                  << request.toStdString() << " sent: " << seen;
            }
            // A removal is logged as done only when the supplicant took it.
            if (c.bad.contains("REMOVE_NETWORK 7")) {
               EXPECT_EQ(log.find("it is removed"), std::string::npos) << log;
               EXPECT_TRUE(why.contains("could not be removed")) << why.toStdString();
            }
            // Clients ended at their limit leave their sockets behind.
            for (const QString& sender : socket.senders) {
               if (Gone(ClientPid(sender))) {
                  QFile::remove(sender);
               }
            }
            break;
         }
      }
   }
   qputenv("HOME", home);
}

} // namespace nettools
