#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QTimer>

namespace menu {
class MenuItemSpinBase;
} // namespace menu
namespace widget {
class SquawkSpinBox;
} // namespace widget

namespace dialog {

// The transponder code. The digits turned reach the transponder only by
// OK or a preset button: a code passed through on the way (7500, 7600,
// 7700) must never be sent. Cancel and the time-out leave the code as it
// was and reject.
class DialogSpinBoxSquawk : public AbstractDialog
{
public:
   explicit DialogSpinBoxSquawk(menu::MenuItemSpinBase* row, QWidget* parent = nullptr);

   widget::SquawkSpinBox* GetSpinBox() const noexcept { return m_spin; }
   int GetIdleInterval() const noexcept { return m_timer.interval(); }
   // Restarts the idle time with another length.
   void SetIdleTime(int ms) { m_timer.start(ms); }
   // Sets the box to the code, passes it to the row and accepts.
   void SetAndClose(unsigned short code);

private:
   void Confirm();

   widget::SquawkSpinBox* m_spin;
   menu::MenuItemSpinBase* m_row;
   QTimer m_timer;
};

} // namespace dialog
