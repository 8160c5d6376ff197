// What the board's network tools print, as the network set-up reads it:
// wpa_cli (status, scan_result, list_network, add_network), qmicli (card
// status, signal), ip and mdio. Besides memory safety: a scanned network
// name (which any access point in range chooses) reaches set_network only
// as hex digits of its bytes, the supplicant's escapes of any name read
// back to exactly its bytes, and the texts of the status rows are those
// the set-up knows.
//
// Input: one byte choosing the tool's output, then the bytes it printed
// (for the Ethernet pair: ip's, a 0x1F byte, mdio's).

#include "fuzz/support/Check.h"
#include "services/network/Ethernet.h"
#include "services/network/Modem.h"
#include "services/network/Supplicant.h"
#include "services/network/ToolRunner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using network::Ethernet;
using network::Modem;
using network::Supplicant;

bool NetworkToolsIsHex(const QString& text)
{
   if (text.size() % 2 != 0) {
      return false;
   }
   for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f'))) {
         return false;
      }
   }
   return true;
}

// A name's bytes as the supplicant prints them: a quote, a backslash and
// the usual control characters escaped, every other byte outside the
// printable ASCII range as \xNN.
QString NetworkToolsShown(const QByteArray& raw)
{
   QByteArray shown;
   for (const char c : raw) {
      const auto u = static_cast<unsigned char>(c);
      switch (c) {
      case '"': shown += "\\\""; break;
      case '\\': shown += "\\\\"; break;
      case '\033': shown += "\\e"; break;
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      case '\t': shown += "\\t"; break;
      default:
         if (u >= 32 && u < 127) {
            shown += c;
         } else {
            shown += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
         }
      }
   }
   return QString::fromLatin1(shown);
}

// Joins each scanned name through a supplicant that prints what the test
// gives for the new id and takes every other step; the name goes as one
// hex argument.
void NetworkToolsJoin(const QString& name, const QString& addAnswer)
{
   std::vector<QStringList> calls;
   QByteArray fed;
   const QString ok = QStringLiteral("OK\n");
   Supplicant supplicant(
      [&](const QString& command, const QStringList& arguments) {
         calls.push_back(QStringList{command} + arguments);
         return network::ToolResult{command == QLatin1String("add_network") ? addAnswer : ok, true};
      },
      nullptr, [&](const QByteArray& commands) {
         fed += commands;
         return network::ToolResult{ok, true};
      });
   const QString why = supplicant.AddNetwork(name, QStringLiteral("password1"));
   FUZZ_CHECK(!calls.empty() && calls.front() == QStringList{QStringLiteral("add_network")});
   if (!why.isEmpty()) {
      FUZZ_CHECK(calls.size() == 1 && fed.isEmpty());
      return;
   }
   // The password goes on the client's standard input, never on a command
   // line.
   FUZZ_CHECK(calls.size() == 4);
   FUZZ_CHECK(calls[1].size() == 4 && calls[1][2] == QLatin1String("ssid") && NetworkToolsIsHex(calls[1][3]));
   FUZZ_CHECK(fed.endsWith(" psk \"password1\"\n") && fed.count('\n') == 1);
   for (const QStringList& call : calls) {
      FUZZ_CHECK(!call.join(QLatin1Char(' ')).contains(QLatin1String("password1")));
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size == 0) {
      return 0;
   }
   const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
   const QString output = network::ToolOutput(bytes);
   FUZZ_CHECK(!output.contains(QChar(0)));
   switch (data[0] % 7) {
   case 0: { // wpa_cli status
      const network::RowTexts row = Supplicant::DescribeStatus(output);
      FUZZ_CHECK(row.top.contains(QLatin1Char('/')));
      FUZZ_CHECK(row.description != QLatin1String("COMPLETED"));
      break;
   }
   case 1: { // wpa_cli scan_result: the names are any access point's
      const std::vector<QString> names = Supplicant::ParseScanNames(output);
      for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
         FUZZ_CHECK(NetworkToolsIsHex(Supplicant::SsidToHex(names[i])));
         NetworkToolsJoin(names[i], QStringLiteral("0\n"));
      }
      // Any bytes of a name, escaped as the supplicant does, read back.
      FUZZ_CHECK(Supplicant::SsidToHex(NetworkToolsShown(bytes)) == QString::fromLatin1(bytes.toHex()));
      break;
   }
   case 2: { // wpa_cli list_network
      for (const Supplicant::Known& known : Supplicant::ParseNetworkList(output)) {
         FUZZ_CHECK(known.id >= 0);
      }
      break;
   }
   case 3: { // wpa_cli add_network
      const std::optional<int> id = Supplicant::ParseNetworkId(output);
      FUZZ_CHECK(!id || *id >= 0);
      NetworkToolsJoin(QStringLiteral("Hangar"), output);
      break;
   }
   case 4: { // qmicli --uim-get-card-status
      const Modem::PinStatus status = Modem::ParseSimCardStatus(output);
      FUZZ_CHECK(status.pin1Retries >= 0 && status.puk1Retries >= 0);
      const Modem::Card card = Modem::DescribeCard(output);
      FUZZ_CHECK(!card.row.top.isEmpty());
      FUZZ_CHECK(!card.ready || card.row.description == QLatin1String("SIM Ready"));
      const Modem::Entry entry = Modem::GetEntry(status);
      FUZZ_CHECK(entry == Modem::Entry::None || status.pinRequired);
      break;
   }
   case 5: { // qmicli --nas-get-signal-info
      const QString signal = Modem::ParseSignal(output);
      FUZZ_CHECK(signal.isEmpty() || signal.contains(QLatin1Char(' ')));
      break;
   }
   default: { // ip -4 -br a show dev eth0, then mdio's register
      const int split = bytes.indexOf('\x1f');
      const QString ip = network::ToolOutput(split < 0 ? bytes : bytes.left(split));
      const QString mdio = network::ToolOutput(split < 0 ? QByteArray() : bytes.mid(split + 1));
      const network::RowTexts row = Ethernet::Describe(ip, mdio);
      FUZZ_CHECK(row.description == QLatin1String("Link UP") || row.description == QLatin1String("Link DOWN"));
      FUZZ_CHECK(row.bottom == QLatin1String("No IP")
                 || (!row.bottom.isEmpty() && !row.bottom.contains(QLatin1Char(' '))));
      break;
   }
   }
   return 0;
}
