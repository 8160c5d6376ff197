/*
 * Keeps one entry per dialog id and turns an id into an open dialog. Registering an id again
 * replaces its entry as a whole. Run prefers the entry's own run function and otherwise executes
 * what Make returns; Make uses the registered factory or falls back to a placeholder titled from
 * the id's row.
 */
#include "ui/dialog/DialogRegistry.h"

#include "foundation/log/Log.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace dialog {

// Built on the first call, so code that registers during static initialisation finds it ready.
Registry& Registry::Get()
{
   static Registry registry;
   return registry;
}

void Registry::Register(Id id, Factory factory)
{
   Entry& entry = At(id);
   // Clears what an earlier registration left, such as its run function, which Run would otherwise
   // still prefer.
   entry = Entry{};
   // Tested before the move below, which may leave the factory empty.
   entry.kind = factory ? Kind::Dialog : Kind::Missing;
   entry.factory = std::move(factory);
}

void Registry::RegisterPending(Id id)
{
   At(id) = Entry{};
   At(id).kind = Kind::Pending;
}

void Registry::RegisterOpener(Id id)
{
   At(id) = Entry{};
   At(id).kind = Kind::Opener;
}

void Registry::SetPendingFactory(PendingFactory factory)
{
   m_pending = std::move(factory);
}

Registry::Kind Registry::GetKind(Id id) const noexcept
{
   return m_entries[static_cast<std::size_t>(id)].kind;
}

// Null comes back only when a registered factory makes nothing; the other cases end in a
// placeholder.
std::unique_ptr<QDialog> Registry::Make(Id id, QWidget* parent) const
{
   const Row& row = RowOf(id);
   const Entry& entry = m_entries[static_cast<std::size_t>(id)];
   if (entry.kind == Kind::Dialog && entry.factory) {
      // A factory that makes nothing opens nothing: no placeholder in its
      // place.
      std::unique_ptr<QDialog> dialog = entry.factory(parent);
      if (!dialog) {
         TARVO_LOG(dialogs, "dialog::Registry: {} has nothing to show", row.className);
      }
      return dialog;
   }
   if (entry.kind == Kind::Missing) {
      TARVO_WARN(dialogs, "dialog::Registry: no dialog registered for {}", row.className);
   } else if (entry.kind == Kind::Opener || entry.typed) {
      TARVO_WARN(dialogs, "dialog::Registry: {} takes arguments; it opens through its opener", row.className);
   }
   return MakePending(row, parent);
}

int Registry::Run(Id id, QWidget* parent) const
{
   if (const Entry& entry = At(id); entry.run) {
      return entry.run(parent);
   }
   const std::unique_ptr<QDialog> dialog = Make(id, parent);
   // With nothing to show, the caller gets the same result as from a cancelled dialog.
   return dialog ? dialog->exec() : QDialog::Rejected;
}

void Registry::Clear()
{
   m_entries = {};
   m_pending = nullptr;
}

std::unique_ptr<QDialog> Registry::MakePending(const Row& row, QWidget* parent) const
{
   const QString title = QString::fromUtf8(row.title.data(), static_cast<int>(row.title.size()));
   if (m_pending) {
      // An installed factory may also return null; the bare dialog then takes over.
      if (std::unique_ptr<QDialog> dialog = m_pending(title, parent)) {
         return dialog;
      }
   }
   // No dialog library installed (a test of the lower layers): a bare
   // dialog with the same line.
   auto dialog = std::make_unique<QDialog>(parent);
   dialog->setWindowTitle(title);
   // The dialog owns the layout and the label and deletes them with itself.
   auto* layout = new QVBoxLayout(dialog.get());
   layout->addWidget(new QLabel(QString::fromLatin1(PendingText), dialog.get()));
   return dialog;
}

} // namespace dialog
