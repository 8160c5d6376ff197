#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QString>

namespace dialog {

class Registry;

// The least form of a dialog whose content is not in this version: its
// title and a line that says so, closed by its button, OK or Cancel.
class DialogPending : public AbstractDialog
{
public:
   DialogPending(const QString& title, QWidget* parent = nullptr);

   // Makes it the registry's dialog for every id without its own.
   static void Install(Registry& registry);

protected:
   void keyPressEvent(QKeyEvent* event) override;
};

} // namespace dialog
