#pragma once

#include "services/network/RowTexts.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace network {

// What the modem's QMI client prints about the SIM card and the signal, and
// the PIN commands sent through it. Every command goes as "qmicli
// <command> -p --device=/dev/cdc-wdm0 <arguments>".
class Modem
{
public:
   static constexpr const char* Program = "qmicli";
   static constexpr const char* Device = "/dev/cdc-wdm0"; // under TARVO_ROOT
   static constexpr int LimitMs = 400;

   using Run = std::function<QString(const QString& command, const QStringList& arguments)>;

   // The client run as a child process, waited for at most limitMs.
   static Run Blocking(int limitMs = LimitMs);
   static QStringList Arguments(const QString& command, const QStringList& arguments = {});

   // The card status of the USIM application: a later USIM application
   // overrides an earlier one, other applications change nothing.
   struct PinStatus
   {
      QString cardState;
      QString applicationState;
      QString pin1State;
      int pin1Retries = 0;
      int puk1Retries = 0;
      bool pinRequired = false;
   };
   static PinStatus ParseSimCardStatus(const QString& output);

   // The status row from the card status; signal tells whether the card is
   // ready, so that the signal is read for the bottom text.
   struct Card
   {
      RowTexts row;
      bool ready = false;
   };
   static Card DescribeCard(const QString& cardOutput);
   // The signal as "<section>: <RSSI>" (for instance "LTE: -65 dBm"), empty
   // without an RSSI line.
   static QString ParseSignal(const QString& output);

   // What the card asks for.
   enum class Entry
   {
      None, // nothing to enter, or nothing left to try
      Pin,
      Puk,
   };
   static Entry GetEntry(const PinStatus& status);
   // Empty when the code may be sent (4 to 8 digits for a PIN, 8 for a
   // PUK), otherwise why not.
   static QString CheckCode(const QString& code, Entry kind);

   explicit Modem(Run run);

   PinStatus ReadCard();
   // True when the card took the PIN.
   bool VerifyPin(const QString& pin);
   // True when the card took the PUK and the new PIN.
   bool UnblockPin(const QString& puk, const QString& newPin);
   // Switches the card's PIN request off (only when the installer asked).
   void DisableRequest(const QString& pin);

private:
   QString QmiCommand(const QString& command);

   Run m_run;
};

} // namespace network
