#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"

#include <QString>

namespace dialog {

class Registry;

// The least form of a dialog whose content is not in this version: its
// title and a line that says so, closed by its button, OK or Cancel. The
// knob's keys reach it through its own input, whichever of its widgets has
// the focus: a display without touch can close it too.
class DialogPending : public AbstractDialog, public core::AbstractInput
{
public:
   DialogPending(const QString& title, QWidget* parent = nullptr);

   // Makes it the registry's dialog for every id without its own.
   static void Install(Registry& registry);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

protected:
   void keyPressEvent(QKeyEvent* event) override;
};

} // namespace dialog
