/*
 * Shows the engine state as a list that is thrown away and rebuilt at each refresh. OnPopulate
 * does all of it, for the first display as well as for the timer: it notes the selected id, clears
 * the tree, adds rows with running numbers and selects the noted id again.
 */
#include "dialogs/navigation/DialogEngineStatus.h"

#include "panel/Commons.h"
#include "state/engine/AbstractEngineSource.h"
#include "state/engine/AbstractEngineStatus.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QIcon>

#include <string>

namespace dialog {

namespace {

QString EngineText(std::string_view text)
{
   return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

DialogEngineStatus::DialogEngineStatus(const vazu::engine::AbstractEngineSource* engine, QWidget* parent)
   : DialogMenuBase(Title<DialogEngineStatus, Id::EngineStatus>(), parent), m_engine(engine)
{
   // Filled once before the timer starts, otherwise the list would stay empty for the first
   // interval.
   OnPopulate();
   setMinimumWidth(panel::Commons::GetPixel(400));
   connect(&m_timer, &QTimer::timeout, this, &DialogEngineStatus::OnPopulate);
   m_timer.start(RefreshMs);
}

void DialogEngineStatus::Install(Registry& registry, const vazu::engine::AbstractEngineSource* engine)
{
   registry.Register(Id::EngineStatus, [engine](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogEngineStatus>(engine, parent);
   });
}

void DialogEngineStatus::OnPopulate()
{
   using vazu::engine::AbstractEngineStatus;
   using vazu::engine::Capability;
   using vazu::engine::Lane;
   menu::TreeMenu* tree = GetTree();
   // Row ids start at 1, so -1 can mean that nothing is to be selected again. A current row whose
   // data is no number also ends up as -1.
   int selected = -1;
   if (const menu::MenuItemBase* current = tree->GetCurrentRow()) {
      bool ok = false;
      const int id = current->GetUserData().toInt(&ok);
      selected = ok ? id : -1;
   }
   // The current row belongs to the tree, so its id has to be read before this call.
   tree->Clear();
   tree->AddGroup(QStringLiteral("General"));
   // Asked for at every refresh, so a status that appears or goes away while the dialog is open is
   // followed.
   const AbstractEngineStatus* status = m_engine != nullptr ? m_engine->GetEngineStatus() : nullptr;
   if (status != nullptr) {
      int id = 1;
      for (const Lane lane : {Lane::A, Lane::B}) {
         tree->AddRow(EngineText(status->GetLaneText(lane)),
                      EngineText(AbstractEngineStatus::GetText(status->GetLaneMode(lane))), id++);
      }
      // One capability bit decides on both the generator row and the economy row.
      const bool generator =
         (status->GetCapabilities() & vazu::engine::CapabilityBit(Capability::GeneratorEconomy)) != 0;
      if (generator) {
         tree->AddRow(QStringLiteral("Generator Control"), EngineText(status->GetLaneText(status->GetGeneratorControl())),
                      id++);
      }
      // Ids count only the rows added: this one is 4 with the generator row above it and 3
      // without. A selection therefore keeps to its line as long as the same rows are present.
      tree->AddRow(QStringLiteral("System"), EngineText(status->GetStatusText(false, false)), id++);
      if (generator) {
         tree->AddRow(QStringLiteral("ECO mode"),
                      status->IsEconomy() ? QStringLiteral("Active") : QStringLiteral("Inactive"), id++);
      }
      // A list shows only with its title and at least one line.
      for (const Capability list : {Capability::DeviceList, Capability::SensorList}) {
         const vazu::engine::TitledList titled = status->GetList(list);
         if (titled.title.empty() || titled.items.empty()) {
            continue;
         }
         tree->AddGroup(QString::fromStdString(titled.title));
         // Numbering runs on through both lists, with group titles taking no id. With the
         // generator rows present, two devices get 6 and 7 and the first sensor line gets 8.
         for (const std::string& line : titled.items) {
            tree->AddRow(QString::fromStdString(line), id++, QIcon(), menu::type::Command);
         }
      }
   }
   if (selected != -1) {
      tree->SelectId(selected);
   }
}

} // namespace dialog
