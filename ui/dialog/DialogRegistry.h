#pragma once

#include "ui/dialog/DialogId.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace dialog {

// Where the dialog libraries register the dialogs they hold and where
// callers open them by id. The program installs every library at start; an
// id a library declared still to come shows the plain pending dialog, and an
// id nobody registered shows it too but is a wiring fault and says so.
class Registry
{
public:
   using Factory = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;
   // Makes the plain dialog of a title that says the dialog is not there.
   using PendingFactory = std::function<std::unique_ptr<QDialog>(const QString& title, QWidget* parent)>;

   static constexpr const char* PendingText = "Not available in this version.";

   static Registry& Get();

   void Register(Id id, Factory factory);
   // The id's dialog is still to come: it opens the pending dialog quietly.
   void RegisterPending(Id id);
   void SetPendingFactory(PendingFactory factory);

   // What an id opens.
   enum class Kind
   {
      Missing, // nobody registered it
      Pending, // declared still to come
      Dialog,  // its own dialog
   };
   Kind GetKind(Id id) const noexcept;

   // The dialog of an id, or the pending dialog with the id's title (a
   // warning first when the id was never registered). Never null.
   std::unique_ptr<QDialog> Make(Id id, QWidget* parent) const;
   // Makes the dialog and runs it modally; its result code.
   int Run(Id id, QWidget* parent) const;

   // Forgets every registration (tests).
   void Clear();

private:
   struct Entry
   {
      Kind kind = Kind::Missing;
      Factory factory;
   };
   std::unique_ptr<QDialog> MakePending(const Row& row, QWidget* parent) const;

   std::array<Entry, static_cast<std::size_t>(Id::Count)> m_entries;
   PendingFactory m_pending;
};

} // namespace dialog
