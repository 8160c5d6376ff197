/*
 * Lists the parameter groups and leads from a chosen group to one parameter, which is handed back
 * to the caller or opened in the editor. A click reaches Handle, which passes the row's group to
 * Edit, while the action rows run LoadPredefined and Transfer through their own callbacks. Edits
 * and predefined settings set m_changed, which the destructor turns into a save and a restart
 * request. Transfer collects the units and Synchronize sends to them under m_transferring, which
 * blocks closing, clicks and a second pass for that time.
 */
#include "dialogs/parameter/DialogParameters.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/base/Icons.h"
#include "can/IdTable.h"
#include "can/unit/UnitInfoBase.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/parameter/DialogParamEdit.h"
#include "foundation/parallel/Wait.h"
#include "state/parameter/DefaultBands.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

#include <QCloseEvent>

namespace dialog {

namespace {

// Both ends are inclusive: IsSent accepts the ids 300 and 1759 and refuses 299 and 1760.
constexpr std::uint16_t FirstSentId = 300;
constexpr std::uint16_t LastSentId = 1759;

QIcon EmptyIcon()
{
   return icon::Icons::GetIcon(icon::Id::Empty);
}

QString UnitName(const can::UnitInfoBase& unit)
{
   return unit.GetHardwareName() + QStringLiteral(", SN: ") + QString::number(unit.GetSerial());
}

} // namespace

DialogParameters::DialogParameters(bool picker, const parameters::Host& host, QWidget* parent)
   : DialogMenuBase(picker ? QStringLiteral("Select parameter") : Title<DialogParameters, Id::Parameters>(), parent),
     m_picker(picker),
     m_host(host)
{
   menu::TreeMenu* tree = GetTree();
   if (!m_picker) {
      tree->AddGroup(QStringLiteral("Groups"));
   }
   for (const can::Group* group : can::GetEditGroups(true)) {
      if (group->count == 0) {
         continue;
      }
      // The row carries the group's address as a plain pointer that Handle casts back, so the
      // groups must outlive the dialog. The const_cast only makes the address fit void*; Handle
      // reads it as const again.
      tree->AddRow(QString::fromLatin1(group->name),
                   QVariant::fromValue(static_cast<void*>(const_cast<can::Group*>(group))),
                   icon::Icons::GetIcon(static_cast<icon::Id>(group->icon)), menu::type::IconLeft);
   }
   // A picker ends here without the action rows, so choosing a parameter cannot load or send
   // settings.
   if (m_picker) {
      return;
   }
   tree->AddGroup(QStringLiteral("Actions"));
   // A transfer serves pending events while it runs: neither action may
   // start inside it.
   AddItem(
      [this] {
         if (!m_transferring) {
            LoadPredefined();
         }
      },
      QStringLiteral("Use predefined"), icon::Id::SetToDefault);
   AddItem(
      [this] {
         if (!m_transferring) {
            Transfer();
         }
      },
      QStringLiteral("Synchronize"), icon::Id::SyncExportOne);
}

DialogParameters::~DialogParameters()
{
   if (m_host.model == nullptr) {
      return;
   }
   parameter::ParameterContainer& parameters = m_host.model->GetParameters();
   // Or-ed, so that a change marked before this dialog opened is not lost when nothing was changed
   // here.
   parameters.SetChanged(parameters.IsChanged() || m_changed);
   if (m_picker) {
      return;
   }
   // Saved even without a change, and before the restart request, so that the settings are stored
   // by the time the application goes down. The restart looks at m_changed alone: a change left
   // over from before does not ask for one.
   m_host.model->SaveParameters();
   if (m_changed && m_host.restart) {
      m_host.restart(QStringLiteral("Parameters were changed."));
   }
}

std::optional<unsigned> DialogParameters::Pick(const parameters::Host& host, QWidget* parent)
{
   DialogParameters picker(true, host, parent);
   if (picker.exec() != QDialog::Accepted || picker.GetChosen() == nullptr) {
      return std::nullopt;
   }
   // The chosen pointer leads into the model's container; only the id leaves this function, so
   // callers hold no pointer to a parameter.
   return can::ToU16(picker.GetChosen()->GetId());
}

rilo::EngineType DialogParameters::LoadEngineType(const parameters::Host& host)
{
   const TarvoUnitInfoContainer* list = parameters::GetUnits(host);
   // The dynamic_cast gives null both for a missing engine unit and for one of another class, so
   // these end in None just like a missing list.
   const auto* rilo = list != nullptr ? dynamic_cast<const can::UnitInfoRilo*>(list->GetBaseRilo()) : nullptr;
   return rilo != nullptr ? static_cast<rilo::EngineType>(rilo->GetEngineType()) : rilo::EngineType::None;
}

bool DialogParameters::IsSent(const parameter::Parameter& p)
{
   const std::uint16_t id = can::ToU16(p.GetId());
   return id >= FirstSentId && id <= LastSentId && p.IsValid() && p.GetBands().GetCount() >= 2;
}

void DialogParameters::reject()
{
   // Qt turns the Escape key into reject, so the key has no effect while a pass is running.
   // Synchronize still uses this object's members then.
   if (m_transferring) {
      return;
   }
   DialogMenuBase::reject();
}

void DialogParameters::closeEvent(QCloseEvent* event)
{
   if (m_transferring) {
      // An ignored close event makes Qt keep the window open.
      event->ignore();
      return;
   }
   DialogMenuBase::closeEvent(event);
}

void DialogParameters::Handle(const menu::MenuItemBase* row)
{
   // Clicks still arrive during a transfer. Opening the editor then would change parameters in the
   // container that Synchronize is walking through.
   if (row == nullptr || m_transferring) {
      return;
   }
   const QVariant data = row->GetUserData();
   if (!data.canConvert<void*>()) {
      return;
   }
   if (auto* group = static_cast<const can::Group*>(data.value<void*>())) {
      Edit(group);
   }
}

void DialogParameters::Edit(const can::Group* group)
{
   if (m_host.model == nullptr || group == nullptr) {
      return;
   }
   // The lookup is const, but the editor has to write: the rows below carry each parameter's
   // address without its const, and the one selected is cast back to a mutable parameter.
   const parameter::ParameterContainer& container = m_host.model->GetParameters();
   const std::vector<const parameter::Parameter*> found = container.Locate(group->begin(), group->end());
   if (found.empty()) {
      return;
   }
   std::vector<menu::ListItem> rows;
   for (const parameter::Parameter* p : found) {
      rows.push_back({QString::fromLatin1(can::GetIdDetail(p->GetId()).name),
                      QVariant::fromValue(static_cast<void*>(const_cast<parameter::Parameter*>(p))), EmptyIcon()});
   }
   const menu::Dialogs::ListResult r = menu::Dialogs::Get().ListSelect(QString::fromLatin1(group->name), rows,
                                                                       QString(), this);
   if (r.code != QDialog::Accepted || !r.data.canConvert<void*>()) {
      return;
   }
   auto* p = static_cast<parameter::Parameter*>(r.data.value<void*>());
   if (p == nullptr) {
      return;
   }
   // Picker mode stops at the choice: accept ends the exec in Pick, which then reads m_chosen. The
   // editor is not reached.
   if (m_picker) {
      m_chosen = p;
      accept();
      return;
   }
   QString title;
   // The title is recovered by matching the selected pointer against the rows, so the editor shows
   // the same name as the list.
   for (const menu::ListItem& row : rows) {
      if (row.data == r.data) {
         title = row.text;
      }
   }
   DialogParamEdit editor(title, p, LoadEngineType(m_host), m_host, this);
   editor.exec();
   // Or-ed, so that a later edit without changes does not erase an earlier one.
   m_changed = m_changed || editor.IsChanged();
}

void DialogParameters::LoadPredefined()
{
   if (m_host.model == nullptr) {
      return;
   }
   std::vector<menu::ListItem> rows;
   for (const auto& [type, name] : parameter::DefaultBands::GetEngines()) {
      // The engine type travels as an int in the row's data and is cast back after the selection.
      rows.push_back({QString::fromStdString(name), static_cast<int>(type), EmptyIcon()});
   }
   const menu::Dialogs::ListResult r = menu::Dialogs::Get().ListSelect(QStringLiteral("Select engine"), rows, QString(),
                                                                       this);
   if (r.code != QDialog::Accepted) {
      return;
   }
   // When the model answers false, m_changed stays as it was and closing asks for no restart on
   // this account.
   if (m_host.model->LoadPredefinedParameters(static_cast<rilo::EngineType>(r.data.toInt()))) {
      m_changed = true;
   }
}

void DialogParameters::Transfer()
{
   if (m_transferring || m_host.model == nullptr) {
      return;
   }
   std::vector<can::UnitInfoBase*> units;
   bool remote = false;
   if (const TarvoUnitInfoContainer* list = parameters::GetUnits(m_host)) {
      remote = list->GetRemoteTarvoOrBrino() != nullptr;
      // The order here is the order of sending: the Wase units come first, then the Tolva units.
      for (const std::uint8_t kind : {WaseHardwareId, TolvaHardwareId}) {
         for (can::UnitInfoBase* unit : list->GetUnits(kind, true)) {
            units.push_back(unit);
         }
      }
   }
   const SyncReport report = Synchronize(units, remote);
   if (report.steps == 0) {
      parameters::PostInfo(m_host, "No remote units.");
      return;
   }
   if (!report.failed.empty()) {
      QString text = QStringLiteral("Parameters were not sent to:");
      for (const QString& unit : report.failed) {
         text += QLatin1Char('\n') + unit;
      }
      parameters::PostInfo(m_host, text.toStdString());
   }
}

DialogParameters::SyncReport DialogParameters::Synchronize(const std::vector<can::UnitInfoBase*>& units, bool remote)
{
   SyncReport report;
   if (m_host.model == nullptr || m_transferring) {
      return report;
   }
   parameter::ParameterContainer& container = m_host.model->GetParameters();
   // Every parameter counts for every unit, whether it is sent or not. With 2 units, 50 parameters
   // and a remote display the total is 2 * 50 + 1 = 101.
   const long long total = static_cast<long long>(units.size() * container.GetSize()) + (remote ? 1 : 0);
   report.steps = total;
   if (total == 0) {
      return report;
   }
   m_transferring = true;
   // Cleared on every way out: while it stands the dialog does not close.
   struct Transferring
   {
      bool& flag;
      ~Transferring() { flag = false; }
   } transferring{m_transferring};
   DialogProgress progress(QStringLiteral("Sending to ..."), QStringLiteral("Wase & Qeto & Tolva"), nullptr,
                           &m_host.model->GetWait());
   progress.show();
   progress.raise();
   // One wait the pilot can leave: the unit under way and those after it,
   // and the other display, are then named as not sent.
   std::size_t done = 0;
   // Without a remote display nothing is outstanding, so this starts true. It lives outside the
   // lambda, like done, because both are read after the wait was left early.
   bool remoteDone = !remote;
   const bool sent = common::WaitFor(*can::UnitInfoBase::s_wait, SendingWait, [&] {
      long long step = 0;
      for (can::UnitInfoBase* unit : units) {
         progress.SetString(UnitName(*unit));
         int failed = 0;
         for (auto& [id, p] : container.GetMap()) {
            progress.SetProgress2(step, total);
            // Counted before the filter, so skipped parameters move the progress as well. With 50
            // parameters the second unit starts at step 50.
            ++step;
            if (!IsSent(p)) {
               continue;
            }
            const std::vector<std::uint8_t> buffer = parameter::ParamStorage::GetParameterFB(&p);
            // An empty buffer is passed over and is no failure. A failed download is counted, but
            // the remaining parameters are still sent to the unit.
            if (!buffer.empty() && !unit->Download(can::oldservice::BufferDownloadCommand{0}, buffer)) {
               ++failed;
            }
         }
         // Raised before the failure check, because its continue would otherwise skip the count
         // and the loop after the wait would name units already dealt with.
         ++done;
         // A unit that missed a download keeps its stored settings.
         if (failed > 0) {
            report.failed.push_back(UnitName(*unit));
            continue;
         }
         // Downloading alone does not finish a unit: the settings are stored by a separate
         // command, which differs for Tolva units.
         if (unit->GetHardwareId() == TolvaHardwareId) {
            unit->ConfigureU(TolvaStoreCode, 0, 0);
         } else {
            unit->BurnFlash();
         }
      }
      if (remote) {
         progress.SetString(QStringLiteral("Remote Tarvo"));
         // Must come before the push, which sends the stored settings; without it the other
         // display would get the previous ones.
         m_host.model->SaveParameters();
         if (m_host.pushToDisplay && !m_host.pushToDisplay()) {
            report.failed.push_back(QStringLiteral("Remote Tarvo"));
         }
         // Set after a failed push too, since that failure is already in the list and must not be
         // added again below.
         remoteDone = true;
      }
   });
   if (!sent) {
      // If the pilot leaves during the second of three units, done is 1 and the units at index 1
      // and 2 are named.
      for (std::size_t i = done; i < units.size(); ++i) {
         report.failed.push_back(UnitName(*units[i]));
      }
      if (!remoteDone) {
         report.failed.push_back(QStringLiteral("Remote Tarvo"));
      }
   }
   progress.hide();
   progress.close();
   return report;
}

} // namespace dialog
