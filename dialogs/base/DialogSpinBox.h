#pragma once

#include "dialogs/base/AbstractDialog.h"
#include "ui/menu/Dialogs.h"

#include <QTimer>

class QLabel;

namespace menu {
class MenuItemSpinBase;
}
namespace widget {
class DoubleSpinBox;
class SpinBoxBase;
} // namespace widget

namespace dialog {

// The numeric value dialog of the menu rows. Every change goes to the row
// (a live row passes it on at once) and restarts the inactivity timer,
// after which the dialog cancels itself. OK passes the final value once
// more when something was turned; cancel and the time-out pass nothing
// further and undo nothing.
class DialogSpinBox : public AbstractDialog
{
public:
   // readback: poll the row's reading every 250 ms.
   DialogSpinBox(menu::MenuItemSpinBase* row, int autoCancelMs, QWidget* parent = nullptr, bool readback = false);

   widget::DoubleSpinBox* GetSpinBox() const noexcept { return m_spin; }
   QLabel* GetReadback() const noexcept { return m_readback; }
   void done(int code) override;

private:
   void RestartTimer();

   menu::MenuItemSpinBase* m_row;
   widget::DoubleSpinBox* m_spin;
   QLabel* m_readback = nullptr;
   QTimer m_timer;
   bool m_turned = false;
};

// The sectioned boxes: a COM frequency or a squawk code. Every change goes
// to the row at once; OK, cancel and 10 s without a change all accept.
class DialogSpinBoxSection : public AbstractDialog
{
public:
   DialogSpinBoxSection(menu::MenuItemSpinBase* row, menu::Dialogs::Spin kind, int autoCancelMs,
                        QWidget* parent = nullptr);

   widget::SpinBoxBase* GetSpinBox() const noexcept { return m_spin; }
   // Sets the box to a value, passes it to the row and accepts.
   void SetAndClose(float value);

private:
   menu::MenuItemSpinBase* m_row;
   widget::SpinBoxBase* m_spin;
   QTimer m_timer;
};

} // namespace dialog
