#include "dialogs/base/DialogReboot.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace dialog {

DialogReboot::DialogReboot(const QString& message, int seconds, QWidget* parent) : AbstractDialog(parent)
{
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(new QLabel(message, this), 0, Qt::AlignHCenter);
   layout->addWidget(new QLabel(QStringLiteral("Instrument will restart."), this), 0, Qt::AlignHCenter);
   // A coarse timer may fire up to 5 % early; the pilot is promised the whole seconds.
   QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, this, [this] { accept(); });
}

} // namespace dialog
