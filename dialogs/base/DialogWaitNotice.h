#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"

#include <functional>

namespace dialog {

// What the display waits for, once a named wait (a read of a unit, a tool)
// has lasted (tarvo::WaitNotice): the text, a running bar and Cancel, its
// only choice. Cancel, OK, a tap on Cancel or the close cross leave the
// wait, and so does its closing from outside (the power-off sequence closes
// the dialogs). Modal for the whole display: while the wait runs nothing
// else takes a key or a tap but a message or the power-off countdown over
// it. The knob turns nothing.
class DialogWaitNotice : public AbstractDialog, public core::AbstractInput
{
public:
   DialogWaitNotice(const QString& what, std::function<void()> leave);

   // Makes it the wait's notice for the whole run.
   static void Install();

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;
   bool TakesLongOk() const override { return true; }

   void done(int result) override;

protected:
   void keyPressEvent(QKeyEvent* event) override;

private:
   std::function<void()> m_leave;
};

} // namespace dialog
