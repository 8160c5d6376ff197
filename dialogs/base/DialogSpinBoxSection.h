#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QTimer>

namespace menu {
class MenuItemDegree;
class MenuItemSpinBase;
} // namespace menu
namespace widget {
class DegreeSpinBox;
class RadioSpinBox;
class SquawkSpinBox;
} // namespace widget

namespace dialog {

// The sectioned editors: the knob moves one section (MHz, 100 kHz, 5 kHz;
// a squawk digit; hemisphere, degrees, minutes) at a time. Each closes
// after 10 s without a change.
inline constexpr int SectionIdleMs = 10000;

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
