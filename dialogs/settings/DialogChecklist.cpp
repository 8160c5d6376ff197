/*
 * Offers one command, which brings a checklist file from the USB stick into the checklist folder.
 * ImportUSB claims the stick, mounts it, lets the pilot pick a file, tries that file, copies it
 * and loads the copy, stopping at the first step that fails. Up to the choice of a file it ends
 * without calling post; from then on the outcome goes there.
 */
#include "dialogs/settings/DialogChecklist.h"

#include "dialogs/base/DialogFileSelect.h"
#include "foundation/text/Strings.h"
#include "services/partition/StickAction.h"
#include "state/checklist/Checklist.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"

namespace dialog {

DialogChecklist::DialogChecklist(Host host, QWidget* parent)
   : DialogMenuBase(Title<DialogChecklist, Id::Checklist>(), parent), m_host(std::move(host))
{
   AddItem([this] { ImportUSB(); }, QStringLiteral("Import from USB"), icon::Id::CopyFromUSB);
}

void DialogChecklist::Install(Registry& registry, const Host& host)
{
   // The closure keeps its own copy of the host and hands a further copy to each dialog.
   registry.Register(Id::Checklist, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogChecklist>(host, parent);
   });
}

void DialogChecklist::ImportUSB()
{
   if (m_host.filesystem == nullptr) {
      return;
   }
   // The chosen file lies on the stick, so the claim is a local that lasts until the copy is done.
   core::StickAction stick(m_host.filesystem);
   if (!stick) {
      return; // told: another action has the stick
   }
   switch (stick.MountRW()) {
   case core::Filesystem::StepResult::Busy: return;
   case core::Filesystem::StepResult::Failed:
      m_host.filesystem->PostMessage(
         core::MountGuard::WriteAccessFailed(*m_host.filesystem, core::Filesystem::Type::Usb));
      return;
   case core::Filesystem::StepResult::Done: break;
   }
   DialogFileSelect files(QStringLiteral("Checklist file"), this, stick.Folder(), DialogFileSelect::TextMode::Size,
                          {QStringLiteral("*.ckl")}, m_host.folder);
   if (files.exec() == 0) {
      return;
   }
   const QString chosen = files.GetSelectedData().toString();
   if (chosen.isEmpty()) {
      return;
   }
   // A file that is no checklist must not cost the pilot the one in use,
   // nor the one the next start loads: it is tried before anything changes.
   bool ok = vazu::checklist::Checklist().Load(chosen.toStdString());
   if (ok) {
      const std::filesystem::path target = m_host.folder / "Checklist.ckl";
      // The load function reads the copy in the checklist folder, not the stick, and is not called
      // when the copy failed. An unset function is caught before the call and counts as a failure.
      ok = common::CopyFile(chosen, QString::fromStdString(target.string())) && m_host.load
        && m_host.load(target.string());
   }
   if (m_host.post) {
      m_host.post(ok);
   }
}

} // namespace dialog
