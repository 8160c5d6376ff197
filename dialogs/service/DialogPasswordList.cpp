#include "dialogs/service/DialogPasswordList.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/base/DialogReboot.h"
#include "foundation/log/Log.h"
#include "foundation/parallel/WaitSteps.h"
#include "logger/Log2Logger.h"
#include "options/OptionTarvoMisc.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <memory>

namespace dialog {

namespace {

using Host = service::Host;

// A partition copy gives up after this; a sync past it is logged.
constexpr std::chrono::minutes PartitionCopyLimit{10};
constexpr std::chrono::seconds SyncLimit{120};
constexpr std::uint8_t RiloHardwareId = 2;
constexpr std::uint8_t ResetChannelsCode = 45;
constexpr std::uint8_t StaticSensorCode = 58;

// The listed actions in order: code and text.
struct Listed
{
   std::uint32_t Host::Codes::*code;
   const char* text;
};
constexpr Listed ListedActions[] = {
   {&Host::Codes::master, "Set master mode"},
   {&Host::Codes::slave, "Set slave mode"},
   {&Host::Codes::mountMatrix, "Set Pemo mount matrix"},
   {&Host::Codes::resetRilo, "Reset Rilo flash"},
   {&Host::Codes::resetLogger, "Reset logger"},
   {&Host::Codes::deleteDatabase, "Delete database (options, params...)"},
   {&Host::Codes::copyPrivate, "Copy logger and settings to USB"},
   {&Host::Codes::secondStatic, "Select second static sensor"},
   {&Host::Codes::firstStatic, "Select first static sensor"},
   {&Host::Codes::calibrateCO, "Calibrate CO"},
   {&Host::Codes::toggleDebug, "Toggle debug mode"},
   {&Host::Codes::portrait, "Set portrait orientation"},
   {&Host::Codes::landscape, "Set landscape orientation"},
};

option::TarvoMisc* Misc(const Host& host)
{
   return host.model != nullptr ? &host.model->GetOptions().tarvoMisc : nullptr;
}

void SetSlave(const Host& host, QWidget* parent, bool slave)
{
   if (host.board == nullptr || !DialogPasswordList::Authorize(host, parent)) {
      return;
   }
   if (!host.board->SetSlave(slave)) {
      host.Post("Boot environment not written.");
      return;
   }
   host.Post(slave ? "Slave mode set." : "Master mode set.");
}

void SetOrientation(const Host& host, QWidget* parent, update::ModelData::Orientation orientation)
{
   if (host.board == nullptr || !DialogPasswordList::Authorize(host, parent)) {
      return;
   }
   if (!host.board->SetOrientation(orientation)) {
      host.Post("Boot environment not written.");
      return;
   }
   host.Post(orientation == update::ModelData::Orientation::Portrait ? "Portrait mode set. Please restart."
                                                                     : "Landscape mode set. Please restart.");
}

void ClearServicePassword(const Host& host)
{
   if (option::TarvoMisc* misc = Misc(host)) {
      misc->SetServicePassword(std::string());
   }
}

void EnterTestMode(const Host& host)
{
   if (host.enterTestMode) {
      host.enterTestMode();
   }
}

// A valid air-data unit, or null.
can::UnitInfoBase* Pemo(const Host& host)
{
   TarvoUnitInfoContainer* units = host.Units();
   return units != nullptr ? units->GetPemo() : nullptr;
}

} // namespace

DialogPasswordList::DialogPasswordList(service::Host host, QWidget* parent)
   : DialogMenuBase(Title<DialogPasswordList, Id::PasswordList>(), parent), m_host(std::move(host))
{
   for (const Listed& listed : ListedActions) {
      const std::uint32_t code = m_host.codes.*listed.code;
      GetTree()->AddRow(QString::number(code), QString::fromUtf8(listed.text), QVariant(static_cast<uint>(code)));
   }
}

void DialogPasswordList::Handle(const menu::MenuItemBase* row)
{
   if (row != nullptr) {
      HandlePassword(m_host, this, row->GetUserData().toUInt());
   }
   accept();
}

void DialogPasswordList::HandlePassword(const service::Host& host, QWidget* parent, std::uint32_t code)
{
   const Host::Codes& c = host.codes;
   if (code == 0) {
      return;
   }
   if (code == c.master || code == c.slave) {
      SetSlave(host, parent, code == c.slave);
   } else if (code == c.mountMatrix) {
      SetPemoMountMatrix(host, parent);
   } else if (code == c.resetRilo) {
      ResetRilo(host);
   } else if (code == c.resetLogger) {
      ResetLogger(host, parent);
   } else if (code == c.deleteDatabase) {
      DeleteDatabase(host, parent);
   } else if (code == c.copyPrivate) {
      CopyLoggerAndSettingToUSB(host);
   } else if (code == c.secondStatic || code == c.firstStatic) {
      SwitchStaticSensor(host, code == c.secondStatic);
   } else if (code == c.calibrateCO) {
      CalibrateCO(parent);
   } else if (code == c.toggleDebug) {
      ToggleDebug(host);
   } else if (code == c.portrait || code == c.landscape) {
      SetOrientation(host, parent,
                     code == c.portrait ? update::ModelData::Orientation::Portrait
                                        : update::ModelData::Orientation::Landscape);
   } else if (code == c.testMode) {
      EnterTestMode(host);
   } else if (code == c.ubootUpdate) {
      UpdateUboot(host, parent);
   } else if (code == c.clearText) {
      ClearServicePassword(host);
   }
}

bool DialogPasswordList::Authorize(const service::Host& host, QWidget* parent)
{
   DialogLineEdit entry(QStringLiteral("Service access"), QStringLiteral("Enter password"), QString(),
                        widget::EditBox::Full, parent);
   entry.GetEditBox()->setEchoMode(QLineEdit::Password);
   if (entry.exec() != QDialog::Accepted) {
      return false;
   }
   if (host.checkEntry && host.checkEntry(entry.GetInputText())) {
      return true;
   }
   host.Post("Wrong password.");
   return false;
}

void DialogPasswordList::SetPemoMountMatrix(const service::Host& host, QWidget* parent)
{
   if (Pemo(host) != nullptr) {
      Registry::Get().Run(Id::PemoMountPos, parent);
   }
}

void DialogPasswordList::ResetRilo(const service::Host& host)
{
   TarvoUnitInfoContainer* units = host.Units();
   const std::vector<can::UnitInfoBase*> rilos = units != nullptr ? units->GetUnits(RiloHardwareId, true)
                                                                  : std::vector<can::UnitInfoBase*>{};
   if (rilos.empty()) {
      host.Post("Rilo not detected.");
      return;
   }
   rilos.front()->Configure(ResetChannelsCode, can::oldservice::DataType::ULong, can::Register::FromU32(0), 0);
   host.Post("Rilo channels flash reset.");
}

void DialogPasswordList::ResetLogger(const service::Host& host, QWidget* parent)
{
   logger2::Logger* logger = host.model != nullptr ? host.model->GetLogger2() : nullptr;
   if (logger == nullptr
       || !DialogMessage::AskYesNo(QStringLiteral("Reset the flight logger? Every logged flight is lost."), parent,
                                   false)
       || !Authorize(host, parent)) {
      return;
   }
   DialogProgress progress(QStringLiteral("Please Wait"), QStringLiteral("Logger reset in progress."), parent,
                           &host.GetWait());
   progress.show();
   progress.raise();
   // The reset writes the whole store: on its own thread, the bar follows.
   auto percent = std::make_shared<std::atomic<int>>(0);
   if (!logger->StartResetStorage([percent](int value) { percent->store(value); })) {
      host.Post("Logger reset failed.");
      return;
   }
   while (logger->IsResetting()) {
      progress.SetProgress(percent->load()); // polls the GUI thread's wait
      QThread::msleep(20);
   }
   progress.hide();
   progress.close();
   DialogReboot(QStringLiteral("Logbook was reset."), 3, parent).exec();
   common::RunAside(host.GetWait(), SyncLimit, [] {
      ::sync();
      return true;
   });
   host.Restart(QString());
}

void DialogPasswordList::DeleteDatabase(const service::Host& host, QWidget* parent)
{
   if (host.model == nullptr
       || !DialogMessage::AskYesNo(QStringLiteral("Delete the settings database (options, params...)?"), parent, false)
       || !Authorize(host, parent)) {
      return;
   }
   host.model->DeleteDatabase();
   host.Restart(QStringLiteral("Database was reset."));
}

bool DialogPasswordList::Copy(const QString& source, const QString& target, const common::AsideStop* stop)
{
   QFile in(source);
   if (!in.open(QIODevice::ReadOnly)) {
      TARVO_WARN(dialogs, "Input file open error.");
      return false;
   }
   QFile out(target);
   if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      TARVO_WARN(dialogs, "Output file open error {}.", target.toStdString());
      return false;
   }
   bool ok = true;
   for (;;) {
      if (stop != nullptr && stop->Requested()) {
         TARVO_WARN(dialogs, "Copy to {} stopped: it ran past its time.", target.toStdString());
         ok = false;
         break;
      }
      const QByteArray block = in.read(4096);
      if (block.isEmpty()) {
         ok = in.error() == QFileDevice::NoError || in.atEnd();
         break;
      }
      if (out.write(block) != block.size()) {
         TARVO_WARN(dialogs, "Write error.");
         ok = false;
         break;
      }
   }
   ok = out.flush() && ok;
   ok = ::fsync(out.handle()) == 0 && ok;
   out.close();
   ok = out.error() == QFileDevice::NoError && ok;
   if (!ok) {
      out.remove();
   }
   ::sync();
   return ok;
}

void DialogPasswordList::CopyLoggerAndSettingToUSB(const service::Host& host)
{
   // The stick is read-only again when the copy ends, whatever way.
   core::StickAction stick(host.filesystem);
   if (!stick) {
      return; // told: another action has the stick
   }
   switch (stick.MountRW()) {
   case core::Filesystem::StepResult::Busy: return;
   case core::Filesystem::StepResult::Failed: host.Post("Private data copy failed."); return;
   case core::Filesystem::StepResult::Done: break;
   }
   const std::filesystem::path folder = stick.Folder();
   // Whole partitions: each copied on a thread of its own while the
   // instruments go on.
   bool removed = false;
   const auto copy = [&host, &stick, &removed](const std::filesystem::path& source,
                                               const std::filesystem::path& target) {
      if (removed || !stick.StillMounted()) {
         removed = true;
         return false;
      }
      // Pulled during the copy: what went into the bare mount point goes.
      struct Check
      {
         const core::StickAction& stick;
         const std::filesystem::path& target;
         bool& removed;
         ~Check()
         {
            if (!removed && !stick.StillMounted()) {
               removed = true;
               std::error_code ec;
               std::filesystem::remove(target, ec);
            }
         }
      } check{stick, target, removed};
      return common::RunAside(host.GetWait(), PartitionCopyLimit, [&source, &target](const common::AsideStop& stop) {
         return Copy(QString::fromStdString(source.string()), QString::fromStdString(target.string()), &stop);
      });
   };
   const bool data = copy(host.dataDevice, folder / "MasterData.dat");
   TARVO_LOG(dialogs, "Data copy {}.", data ? 1 : 0);
   const bool log = copy(host.loggerDevice, folder / "MasterLogger.dat");
   TARVO_LOG(dialogs, "Log copy {}.", log ? 1 : 0);
   if (!removed) {
      host.Post(data && log ? "Private data copied successfully." : "Private data copy failed.");
   }
}

void DialogPasswordList::SwitchStaticSensor(const service::Host& host, bool second)
{
   can::UnitInfoBase* pemo = Pemo(host);
   if (pemo == nullptr) {
      return;
   }
   pemo->Configure(StaticSensorCode, can::oldservice::DataType::ULong, can::Register::FromU32(second ? 1 : 0), 0);
   can::UnitInfoBase::Wait(50);
   pemo->BurnFlash();
}

void DialogPasswordList::CalibrateCO(QWidget* parent)
{
   Registry::Get().Run(Id::COLevel, parent);
}

void DialogPasswordList::ToggleDebug(const service::Host& host)
{
   option::TarvoMisc* misc = Misc(host);
   if (misc == nullptr) {
      return;
   }
   misc->SetDebugMode(!misc->debugMode);
   host.Save();
   host.Post("Debug mode toggled.");
}

void DialogPasswordList::UpdateUboot(const service::Host& host, QWidget* parent)
{
   if (!DialogMessage::AskYesNo(QStringLiteral("Update the boot loader?"), parent, false) || !Authorize(host, parent)) {
      return;
   }
   host.Post("Starting update. Please wait. It can take up to 15secs.");
   // The instruments go on (and the message shows) while the update runs;
   // the pilot's keys wait for its end.
   common::Wait& wait = host.GetWait();
   wait.Poll();
   QProcess process;
   process.start(QString::fromStdString(host.ubootUpdate.string()), QStringList());
   bool finished = process.waitForStarted(2000) && common::WaitForProcess(process, wait, host.ubootLimitMs);
   const std::string output = process.readAllStandardOutput().toStdString();
   finished = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
   TARVO_LOG(dialogs, "Boot loader update {}: exit {}", finished ? "done" : "failed", process.exitCode());
   host.Post((finished ? "Uboot updated." : "Oops, something is wrong.") + output);
}

} // namespace dialog
