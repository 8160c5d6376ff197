#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QString>

#include <string_view>

namespace dialog {

// The least form of a dialog whose content is not in this version: its
// title and a line that says so, closed by its button, OK or Cancel.
class DialogPending : public AbstractDialog
{
public:
   DialogPending(const QString& title, QWidget* parent = nullptr);

   // The title the dialog of a class name shows ("dialog::DialogSettings"
   // -> "Settings"); empty for a name it does not know.
   static QString GetTitleOf(std::string_view name);
   // Runs the dialog of the class name modally; 0 for an unknown name.
   static int Run(std::string_view name, QWidget* parent);

protected:
   void keyPressEvent(QKeyEvent* event) override;
};

} // namespace dialog
