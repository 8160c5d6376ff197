#pragma once

#include "ui/dialog/DialogId.h"
#include "ui/dialog/DialogTypes.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace dialog {

// Where the dialog libraries register the dialogs they hold and where
// callers open them by id. The program installs every library at start; an
// id declared pending (its dialog needs what this run lacks, such as the
// model in a test of the registry) shows the plain pending dialog, and an id
// nobody registered shows it too but is a wiring fault and says so.
class Registry
{
public:
   using Factory = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;
   // Makes the plain dialog of a title that says the dialog is not there.
   using PendingFactory = std::function<std::unique_ptr<QDialog>(const QString& title, QWidget* parent)>;

   static constexpr const char* PendingText = "Not available in this version.";

   static Registry& Get();

   void Register(Id id, Factory factory);
   // The dialog of an id with its own request and result types (DialogTypes.h).
   template <Id id>
   using Typed = std::function<Result<id>(const Request<id>&, QWidget* parent)>;
   template <Id id>
   void Register(Typed<id> function);
   // The id's dialog takes arguments no id can carry (a waypoint, zones, a
   // route): it opens only through its opener, never by id.
   void RegisterOpener(Id id);
   // The same, typed: opened with its request by its opener (Open), never
   // by id alone.
   template <Id id>
   void RegisterOpener(Typed<id> function);
   // The id's dialog cannot be made in this run: it opens the pending
   // dialog quietly.
   void RegisterPending(Id id);
   void SetPendingFactory(PendingFactory factory);

   // What an id opens.
   enum class Kind
   {
      Missing, // nobody registered it
      Pending, // declared pending
      Dialog,  // its own dialog
      Opener,  // its own dialog, reached through its opener
   };
   Kind GetKind(Id id) const noexcept;

   // The dialog of an id, or the pending dialog with the id's title (a
   // warning first when the id was never registered). Null when the id's
   // own factory made none: it has nothing to show now and told the pilot
   // why (the checklist selection without a checklist).
   std::unique_ptr<QDialog> Make(Id id, QWidget* parent) const;
   // Makes the dialog and runs it modally; its result code (a typed
   // dialog gets the default request). Nothing opens, and the result is
   // rejected, when the factory made no dialog.
   int Run(Id id, QWidget* parent) const;
   // Runs the id's dialog with its request: the typed dialog's result, or
   // the result code of the plain or pending dialog with nothing more.
   template <Id id>
   Result<id> Open(const Request<id>& request, QWidget* parent) const;

   // Forgets every registration (tests).
   void Clear();

private:
   struct Entry
   {
      Kind kind = Kind::Missing;
      Factory factory;
      std::shared_ptr<void> typed; // a Typed<id>
      std::function<int(QWidget*)> run;
   };
   Entry& At(Id id) noexcept { return m_entries[static_cast<std::size_t>(id)]; }
   const Entry& At(Id id) const noexcept { return m_entries[static_cast<std::size_t>(id)]; }
   std::unique_ptr<QDialog> MakePending(const Row& row, QWidget* parent) const;

   std::array<Entry, static_cast<std::size_t>(Id::Count)> m_entries;
   PendingFactory m_pending;
};

template <Id id>
void Registry::Register(Typed<id> function)
{
   Entry& entry = At(id);
   if (!function) {
      entry = Entry{};
      return;
   }
   auto typed = std::make_shared<Typed<id>>(std::move(function));
   entry.kind = Kind::Dialog;
   entry.factory = nullptr;
   entry.run = [typed](QWidget* parent) { return (*typed)(Request<id>{}, parent).code; };
   entry.typed = std::move(typed);
}

template <Id id>
void Registry::RegisterOpener(Typed<id> function)
{
   RegisterOpener(id);
   if (function) {
      At(id).typed = std::make_shared<Typed<id>>(std::move(function));
   }
}

template <Id id>
Result<id> Registry::Open(const Request<id>& request, QWidget* parent) const
{
   const Entry& entry = At(id);
   if (entry.typed) {
      return (*static_cast<const Typed<id>*>(entry.typed.get()))(request, parent);
   }
   Result<id> result{};
   result.code = Run(id, parent);
   return result;
}

} // namespace dialog
