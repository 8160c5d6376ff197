#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QTimer>

namespace menu {
class MenuItemSpinBase;
} // namespace menu
namespace widget {
class RadioSpinBox;
} // namespace widget

namespace dialog {

// The COM standby frequency. Every change retunes at once; OK, cancel and
// the time-out all accept what was dialled.
class DialogSpinBoxRadio : public AbstractDialog
{
public:
   static constexpr float EmergencyMHz = 121.5f;

   explicit DialogSpinBoxRadio(menu::MenuItemSpinBase* row, QWidget* parent = nullptr);

   widget::RadioSpinBox* GetSpinBox() const noexcept { return m_spin; }
   int GetIdleInterval() const noexcept { return m_timer.interval(); }
   // Restarts the idle time with another length.
   void SetIdleTime(int ms) { m_timer.start(ms); }
   // Sets the box to the frequency, passes it to the row and accepts.
   void SetAndClose(float frequency);

private:
   void OnValueChanged(double value);

   widget::RadioSpinBox* m_spin;
   menu::MenuItemSpinBase* m_row;
   QTimer m_timer;
};

} // namespace dialog
