#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QTimer>

namespace menu {
class MenuItemDegree;
} // namespace menu
namespace widget {
class DegreeSpinBox;
} // namespace widget

namespace dialog {

// A latitude or longitude of a degree row (radians). Every change goes to
// the row at once; OK, cancel and the time-out all accept.
class DialogDegreeSpinBox : public AbstractDialog
{
public:
   explicit DialogDegreeSpinBox(menu::MenuItemDegree* row, QWidget* parent = nullptr);

   widget::DegreeSpinBox* GetSpinBox() const noexcept { return m_spin; }
   int GetIdleInterval() const noexcept { return m_timer.interval(); }
   // Restarts the idle time with another length.
   void SetIdleTime(int ms) { m_timer.start(ms); }

private:
   void OnValueChanged(double value);

   widget::DegreeSpinBox* m_spin;
   menu::MenuItemDegree* m_row;
   QTimer m_timer;
};

} // namespace dialog
