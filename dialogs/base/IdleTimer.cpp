#include "dialogs/base/IdleTimer.h"

#include "foundation/log/Log.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace dialog {

void ConnectIdle(QTimer& timer, QDialog* dialog, std::function<void()> close)
{
   QPointer<QTimer> guarded(&timer);
   QObject::connect(&timer, &QTimer::timeout, dialog, [guarded, dialog, close = std::move(close)] {
      if (QApplication::activePopupWidget() != nullptr) {
         guarded->start(); // the pop-up has the knob: the editor waits
         return;
      }
      TARVO_LOG(dialogs, "\"{}\": no input for {} ms, closed", dialog->windowTitle().toStdString(),
                guarded->interval());
      close();
   });
   QObject::connect(qApp, &QApplication::focusChanged, dialog, [guarded, dialog](QWidget* old, QWidget* now) {
      const bool back = now != nullptr && now->window() == dialog && (old == nullptr || old->window() != dialog);
      if (back && guarded != nullptr && guarded->isActive()) {
         guarded->start();
      }
   });
}

} // namespace dialog
