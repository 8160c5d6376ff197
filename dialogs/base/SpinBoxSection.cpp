#include "dialogs/base/SpinBoxSection.h"

#include "dialogs/base/IdleTimer.h"
#include "dialogs/base/LayoutPlusSpinMinus.h"
#include "ui/widget/SpinBoxBase.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace dialog {

namespace section {

QHBoxLayout* MakeSpinLine(widget::SpinBoxBase* box)
{
   auto* line = new QHBoxLayout();
   const auto [minus, plus] = LayoutPlusSpinMinus(line, box);
   QObject::connect(minus, &QPushButton::clicked, box, &widget::SpinBoxBase::Decrease);
   QObject::connect(plus, &QPushButton::clicked, box, &widget::SpinBoxBase::Increase);
   return line;
}

void StartIdle(QTimer& timer, QDialog* dialog, void (QDialog::*close)())
{
   timer.setSingleShot(true);
   timer.setInterval(SectionIdleMs);
   ConnectIdle(timer, dialog, [dialog, close] { (dialog->*close)(); });
   timer.start();
}

} // namespace section

} // namespace dialog
