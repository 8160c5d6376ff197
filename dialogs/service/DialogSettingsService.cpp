#include "dialogs/service/DialogSettingsService.h"

#include "app/TarvoModel.h"
#include "app/io/TarvoIO.h"
#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/service/DialogPasswordList.h"
#include "dialogs/service/SettingsBackup.h"
#include "foundation/log/Log.h"
#include "options/OptionTarvoMisc.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/TreeMenu.h"

#include <QStringList>

#include <memory>
#include <string>

namespace dialog {

namespace {

namespace key = option::key;

// The service password: shown masked, typed into a password field, never
// preset with the secret.
class MenuItemPassword : public menu::MenuItemEditBase
{
public:
   MenuItemPassword(const QString& title, option::TarvoMisc& misc, bool& changed)
      : MenuItemEditBase(title), m_misc(misc), m_changed(changed)
   {
      ShowMasked();
   }

   int Edit(int) override
   {
      DialogLineEdit entry(GetTitle(), QString(), QString(), widget::EditBox::Default, GetParentWidget());
      entry.GetEditBox()->setEchoMode(QLineEdit::Password);
      const int code = entry.exec();
      if (code == QDialog::Accepted) {
         const std::string password = entry.GetInputText().toStdString();
         m_changed = m_changed || !m_misc.CheckServicePassword(password);
         m_misc.SetServicePassword(password);
         ShowMasked();
      }
      return code;
   }
   void ValueChanged(QVariant) override {}

private:
   void ShowMasked()
   {
      const std::string_view masked = m_misc.GetServicePasswordMasked();
      SetText(QString::fromUtf8(masked.data(), static_cast<int>(masked.size())));
   }
   option::TarvoMisc& m_misc;
   bool& m_changed;
};

constexpr settings::Row Recorder{.block = key::TarvoMisc, .field = "recorder", .group = "Special"};
constexpr settings::Row VideoInput{.block = key::TarvoMisc, .field = "videoInput"};
constexpr settings::Row COSensor{.block = key::CO, .field = "internalSensor"};
constexpr settings::Row Battery{.block = key::TarvoMisc, .field = "internalBattery"};

// A list row of the menu with its icon.
void WithIcon(menu::MenuItemBase* row, icon::Id id)
{
   if (row != nullptr) {
      row->SetIcon(icon::Icons::GetIcon(id));
      row->SetType(menu::type::EditValueIcon);
   }
}

} // namespace

const settings::Declaration& DialogSettingsService::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsService, Id::SettingsService>(), {}};
   return d;
}

DialogSettingsService::DialogSettingsService(service::Host host, QWidget* parent)
   : DialogSettingsTable(Declaration(), host.settings, parent), m_service(std::move(host))
{
   Build();
   AddItem([this] { Registry::Get().Run(Id::SettingsFlap, this); }, QStringLiteral("Flap settings"), icon::Id::Flaps);
   AddItem([this] { Registry::Get().Run(Id::SettingsPropPitch, this); }, QStringLiteral("Propeller pitch"),
           icon::Id::Propeller);
   WithIcon(AddDeclaredRow(Recorder), icon::Id::Record);
   WithIcon(AddDeclaredRow(VideoInput), icon::Id::Video);
   AddItem([this] { Registry::Get().Run(Id::SettingsSerial, this); }, QStringLiteral("Serial ports"),
           icon::Id::SerialPort);
   AddItem([this] { OnSpecial(); }, QStringLiteral("Special"), icon::Id::Lock);
   AddItem(
      [this] {
         if (m_service.engineLogbook) {
            m_service.engineLogbook(this);
         }
      },
      QStringLiteral("Engine logbook"), icon::Id::LogbookEngine);
   AddItem([this] { OnCloud(); }, QStringLiteral("Claim device"), icon::Id::CopyLogbookUSB);
   WithIcon(AddDeclaredRow(COSensor), icon::Id::CO);
   WithIcon(AddDeclaredRow(Battery), icon::Id::Battery);
   if (auto* misc = static_cast<option::TarvoMisc*>(GetBlock(key::TarvoMisc))) {
      WritesBlock(key::TarvoMisc);
      auto* password = new MenuItemPassword(QStringLiteral("Service access password"), *misc, m_passwordChanged);
      password->SetIcon(icon::Icons::GetIcon(icon::Id::ServicePassword));
      AddItem(password);
   }
   GetTree()->AddGroup(QStringLiteral("Backup & restore"));
   AddItem([this] { Backup(); }, QStringLiteral("Backup"), icon::Id::CopyToUSB);
   AddItem([this] { Restore(); }, QStringLiteral("Restore"), icon::Id::CopyFromUSB);
}

DialogSettingsService::~DialogSettingsService()
{
   OnSave();
}

void DialogSettingsService::OnSave()
{
   if (m_saved) {
      return;
   }
   m_saved = true;
   // What the rows changed counts also when another save (the model's once
   // a minute) stored it already. A service code's own save (the debug
   // flag) does not restart.
   const bool changed = RowsChanged() || m_passwordChanged;
   // Every dirty block of the model, also those other dialogs left.
   if (m_service.Save() || changed) {
      m_service.Restart(QStringLiteral("Settings has changed!"));
   }
}

void DialogSettingsService::OnSpecial()
{
   DialogLineEdit entry(QStringLiteral("Special"), QStringLiteral("Enter password"), QString(),
                        widget::EditBox::Integer, this);
   if (entry.exec() != QDialog::Accepted) {
      return;
   }
   bool number = false;
   const std::uint32_t code = entry.GetInputText().trimmed().toUInt(&number);
   if (number && code == m_service.codes.list) {
      Registry::Get().Run(Id::PasswordList, this);
      return;
   }
   DialogPasswordList::HandlePassword(m_service, this, number ? code : 0);
}

void DialogSettingsService::OnCloud()
{
   // Only displays with a serial number above 1000 have the cloud link.
   const bool serialHasLink = m_service.board == nullptr || m_service.board->GetSerial() > 1000;
   if (!serialHasLink || !m_service.cloud.connected || !m_service.cloud.connected() || !m_service.cloud.claim) {
      m_service.Post("Cloud connection not available");
      return;
   }
   DialogLineEdit entry(QStringLiteral("Cloud e-mail"), QStringLiteral("Enter your cloud user e-mail:"), QString(),
                        widget::EditBox::Full, this);
   if (entry.exec() == QDialog::Accepted) {
      m_service.cloud.claim(entry.GetInputText());
   }
}

void DialogSettingsService::Backup()
{
   using Step = core::Filesystem::StepResult;
   // The stick is this backup's from its first step to its last; the
   // stick goes back to read-only whatever way it ends.
   core::StickAction stick(m_service.filesystem);
   if (!stick) {
      return; // told: another action has the stick
   }
   switch (stick.MountRW()) {
   case Step::Busy: return;
   case Step::Failed: m_service.Post("USB memory stick not detected/writable."); return;
   case Step::Done: break;
   }
   // What a backup cut short by a pull left on this stick.
   service::backup::RemoveUnfinished(stick.Folder());
   // This backup's copy of the settings lives in a staging folder of its
   // own, gone when the backup ends.
   const service::backup::Staging staging(m_service.temporary);
   const tarvo::IO::BackedUp backedUp = m_service.model != nullptr && staging
                                         ? tarvo::IO::Backup(*m_service.model, staging.Get() / service::backup::Folder)
                                         : tarvo::IO::BackedUp{};
   if (!backedUp) {
      if (!Ended()) {
         m_service.Post("Internal backup failed.");
      }
      return;
   }
   // The bus reads and the copy took a while: the stick may be gone.
   bool removed = false;
   const auto stillThere = [&stick, &removed](bool begun) {
      removed = !stick.StillMounted(begun ? service::backup::StickRemovedUnfinished : core::StickAction::StickRemoved);
      return !removed;
   };
   if (!stillThere(false)) {
      return; // told
   }
   const std::filesystem::path target = stick.Folder();
   const std::string base = service::backup::Base(m_service.board != nullptr ? m_service.board->GetModelString() : "",
                                                  m_service.board != nullptr ? m_service.board->GetSerial() : 0);
   const std::string name = service::backup::Name(base, service::backup::NextNumber(target, base));
   if (!service::backup::Write(staging.Get(), target / name, m_service.GetWait(), stillThere)) {
      if (!removed && !Ended()) {
         m_service.Post("Backup copy failed.");
      }
      return;
   }
   // A unit whose configuration was not saved makes no plain success.
   m_service.Post(service::backup::WrittenMessage(name, backedUp.unitsNotSaved), 6000, 5000,
                  !backedUp.unitsNotSaved.empty());
}

bool DialogSettingsService::Ended() const
{
   // The power key, SIGTERM or the supply's loss cut the step short: nothing
   // more is done or said, and no restart takes the power-off's place.
   if (!m_service.GetWait().IsEnding()) {
      return false;
   }
   TARVO_WARN(dialogs, "Backup or restore stopped: the display ends");
   return true;
}

bool DialogSettingsService::RefusedInFlight() const
{
   // A restore ends in a restart, which the instruments must not go through
   // in flight or with an engine running.
   if (m_service.model == nullptr || !m_service.model->IsFlyingOrEngineRunning()) {
      return false;
   }
   m_service.Post("Aircraft must not fly.\nEngine must not run.");
   return true;
}

void DialogSettingsService::Restore()
{
   if (m_service.filesystem == nullptr || RefusedInFlight()) {
      return;
   }
   // Nothing else changes the stick while the archive is chosen and read.
   const core::StickAction stick(m_service.filesystem);
   if (!stick) {
      return;
   }
   DialogFileSelect select(QStringLiteral("Select backup"), this, stick.Folder(), DialogFileSelect::TextMode::Name,
                           {QStringLiteral("*.tgz")}, m_service.temporary);
   if (select.exec() != QDialog::Accepted) {
      return;
   }
   // Asked again: the choice took a while.
   if (RefusedInFlight()) {
      return;
   }
   const std::string archive = select.GetSelectedData().toString().toStdString();
   TARVO_OUT(dialogs, "Options restore from {} to {}", archive, m_service.temporary.string());
   // The steps take a while (the instruments go on meanwhile): the pilot
   // sees the restore running until it has ended.
   auto progress = std::make_unique<DialogProgress>(QStringLiteral("Restore"), QString::fromUtf8(RestoreRunning.data(),
                                                    static_cast<int>(RestoreRunning.size())), this, &m_service.GetWait());
   progress->show();
   progress->raise();
   progress->Refresh();
   // Unpacked where nobody else reads, and gone afterwards.
   const service::backup::Staging staging(m_service.temporary);
   const auto folder = staging ? service::backup::Extract(archive, staging.Get(), m_service.GetWait()) : std::nullopt;
   progress->SetProgress(50);
   const tarvo::IO::Restored restored = folder && m_service.model != nullptr
                                           ? tarvo::IO::Restore(*m_service.model, *folder)
                                           : tarvo::IO::Restored{};
   progress.reset();
   if (Ended()) {
      return;
   }
   if (!restored) {
      m_service.Post("Restore FAILED.");
      return;
   }
   // Success only when every step succeeded and the backup held every unit:
   // the units left out are named.
   m_service.Restart(
      QString::fromStdString(service::backup::RestoredMessage(restored.unitsNotSaved, restored.unitsNotRestored)));
}

} // namespace dialog
