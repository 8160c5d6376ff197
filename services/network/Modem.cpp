#include "services/network/Modem.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "services/network/ToolRunner.h"

#include <QRegularExpression>

namespace network {

namespace {

// The text between single quotes after a label, as the client prints it.
bool Quoted(const QString& line, const QRegularExpression& re, QString& out)
{
   const QRegularExpressionMatch m = re.match(line);
   if (!m.hasMatch()) {
      return false;
   }
   out = m.captured(1);
   return true;
}

void Number(const QString& line, const QRegularExpression& re, int& out)
{
   QString text;
   if (Quoted(line, re, text)) {
      bool ok = false;
      const int n = text.toInt(&ok, 10);
      if (ok) {
         out = n;
      }
   }
}

} // namespace

Modem::Run Modem::Blocking(int limitMs)
{
   return [limitMs](const QString& command, const QStringList& arguments) {
      return RunTool({QString::fromLatin1(Program), Arguments(command, arguments), limitMs});
   };
}

QStringList Modem::Arguments(const QString& command, const QStringList& arguments)
{
   QStringList list{command, QStringLiteral("-p"),
                    QStringLiteral("--device=") + QString::fromStdString(common::RootedPath(Device))};
   list += arguments;
   return list;
}

Modem::PinStatus Modem::ParseSimCardStatus(const QString& output)
{
   static const QRegularExpression cardState(QStringLiteral("Card state: '([^']*)'"));
   static const QRegularExpression appState(QStringLiteral("Application state: '([^']*)'"));
   static const QRegularExpression pin1State(QStringLiteral("PIN1 state: '([^']*)'"));
   static const QRegularExpression pin1Retries(QStringLiteral("PIN1 retries: '(\\d+)'"));
   static const QRegularExpression puk1Retries(QStringLiteral("PUK1 retries: '(\\d+)'"));
   PinStatus status;
   bool inSlot = false;
   bool inUsim = false;
   for (const QString& raw : output.split(QLatin1Char('\n'))) {
      const QString line = raw.trimmed();
      if (line.startsWith(QLatin1String("Card state:"))) {
         Quoted(line, cardState, status.cardState);
      } else if (line.startsWith(QLatin1String("Slot ["))) {
         inSlot = true;
         inUsim = false;
      } else if (inSlot && line.startsWith(QLatin1String("Application type:"))
                 && line.contains(QLatin1String("usim"))) {
         inUsim = true;
      } else if (!inUsim) {
         continue;
      } else if (line.startsWith(QLatin1String("Application state:"))) {
         if (Quoted(line, appState, status.applicationState)) {
            status.pinRequired = status.applicationState.contains(QLatin1String("-required"));
         }
      } else if (line.startsWith(QLatin1String("PIN1 state:"))) {
         Quoted(line, pin1State, status.pin1State);
      } else if (line.contains(QLatin1String("PIN1 retries:"))) {
         Number(line, pin1Retries, status.pin1Retries);
      } else if (line.contains(QLatin1String("PUK1 retries:"))) {
         Number(line, puk1Retries, status.puk1Retries);
      } else if (line.startsWith(QLatin1String("Application [")) && !line.contains(QLatin1String("[1]:"))) {
         inUsim = false; // a further application of the slot
      }
   }
   return status;
}

Modem::Entry Modem::GetEntry(const PinStatus& status)
{
   if (!status.pinRequired) {
      return Entry::None;
   }
   if (status.pin1Retries > 0) {
      return Entry::Pin;
   }
   return status.puk1Retries > 0 ? Entry::Puk : Entry::None;
}

Modem::Card Modem::DescribeCard(const QString& cardOutput)
{
   const PinStatus status = ParseSimCardStatus(cardOutput);
   Card card;
   if (status.cardState != QLatin1String("present")) {
      card.row = {QStringLiteral("Card not present"), QStringLiteral("NO SIM"), {}};
   } else if (status.pinRequired) {
      card.row.top = QStringLiteral("PIN REQUIRED");
      if (status.pin1Retries > 0) {
         card.row.description = QStringLiteral("Enter PIN (%1 retries)").arg(status.pin1Retries);
      } else if (status.puk1Retries > 0) {
         card.row.description = QStringLiteral("Enter PUK (%1 retries)").arg(status.puk1Retries);
      } else {
         card.row.description = QStringLiteral("Card Locked");
      }
   } else if (status.applicationState.contains(QLatin1String("ready"))
              || cardOutput.contains(QLatin1String("UIM state: 'UIM_STATE_READY'"))) {
      card.row = {QStringLiteral("SIM Ready"), QStringLiteral("READY"), {}};
      card.ready = true;
   } else {
      card.row = {status.applicationState, QStringLiteral("ERROR"), {}};
   }
   return card;
}

QString Modem::ParseSignal(const QString& output)
{
   static const QRegularExpression rssi(QStringLiteral("RSSI: '([^']*)'"));
   QString section;
   for (const QString& raw : output.split(QLatin1Char('\n'))) {
      const QString line = raw.trimmed();
      if (line.endsWith(QLatin1Char(':'))) {
         section = line;
      } else if (line.contains(QLatin1String("RSSI:"))) {
         const QRegularExpressionMatch m = rssi.match(line);
         return m.hasMatch() ? QStringLiteral("%2 %1").arg(m.captured(1), section) : QString();
      }
   }
   return {};
}

QString Modem::CheckCode(const QString& code, Entry kind)
{
   const int lo = kind == Entry::Puk ? 8 : 4;
   const int hi = 8;
   bool digits = !code.isEmpty();
   for (const QChar c : code) {
      digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
   }
   if (!digits || code.size() < lo || code.size() > hi) {
      return kind == Entry::Puk ? QStringLiteral("A PUK has 8 digits.") : QStringLiteral("A PIN has 4 to 8 digits.");
   }
   return {};
}

Modem::Modem(Run run) : m_run(std::move(run)) {}

QString Modem::QmiCommand(const QString& command)
{
   return m_run ? m_run(command, {}) : QString();
}

Modem::PinStatus Modem::ReadCard()
{
   return ParseSimCardStatus(QmiCommand(QStringLiteral("--uim-get-card-status")));
}

void Modem::DisableRequest(const QString& pin)
{
   const QString out = QmiCommand(QStringLiteral("--uim-set-pin-protection=PIN1,disable,%1").arg(pin));
   TARVO_DEBUG(services, "PIN disable result: {}", qUtf8Printable(out.trimmed()));
}

bool Modem::VerifyPin(const QString& pin)
{
   const QString out = QmiCommand(QStringLiteral("--uim-verify-pin=PIN1,%1").arg(pin));
   TARVO_DEBUG(services, "PIN entry result: {}", qUtf8Printable(out.trimmed()));
   return out.contains(QLatin1String("PIN verified successfully"));
}

bool Modem::UnblockPin(const QString& puk, const QString& newPin)
{
   const QString out = QmiCommand(QStringLiteral("--uim-unblock-pin=PIN1,%1,%2").arg(puk, newPin));
   TARVO_DEBUG(services, "PUK entry result: {}", qUtf8Printable(out.trimmed()));
   return out.contains(QLatin1String("PIN unblocked successfully"));
}

} // namespace network
