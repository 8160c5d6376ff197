#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/service/ServiceHost.h"

#include <QString>

#include <cstdint>

namespace common {
class AsideStop;
}

namespace dialog {

// "Special password list": the service actions with their codes. Choosing
// one runs it and closes the list; HandlePassword runs the action of a
// typed code. The actions that change the system (master or slave role,
// orientation, logger, database, boot loader) first need the service
// password (or, while none is set, the master entry); the destructive ones
// ask before.
class DialogPasswordList : public DialogMenuBase
{
public:
   explicit DialogPasswordList(service::Host host, QWidget* parent = nullptr);

   // Runs the code's action; a code bound to nothing does nothing.
   static void HandlePassword(const service::Host& host, QWidget* parent, std::uint32_t code);

   static void SetPemoMountMatrix(const service::Host& host, QWidget* parent);
   static void ResetRilo(const service::Host& host);
   static void ResetLogger(const service::Host& host, QWidget* parent);
   static void DeleteDatabase(const service::Host& host, QWidget* parent);
   static void CopyLoggerAndSettingToUSB(const service::Host& host);
   // Every byte of the source into the target; false on any failed read,
   // write or close (the partial target is removed).
   // Gives up (false) once `stop` is asked.
   static bool Copy(const QString& source, const QString& target, const common::AsideStop* stop = nullptr);
   static void SwitchStaticSensor(const service::Host& host, bool second);
   static void CalibrateCO(QWidget* parent);
   static void ToggleDebug(const service::Host& host);
   static void UpdateUboot(const service::Host& host, QWidget* parent);
   // The password entry for the system actions; true when it opened them.
   static bool Authorize(const service::Host& host, QWidget* parent);

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   service::Host m_host;
};

} // namespace dialog
