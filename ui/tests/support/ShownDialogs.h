#pragma once

// Whatever dialog shows while this lives is written down by its title and
// closed again (rejected), so a test can tell that nothing opened.

#include "ui/tests/support/ExpectedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace uitest {

class ShownDialogs : public QObject
{
public:
   ShownDialogs() { qApp->installEventFilter(this); }
   ~ShownDialogs() override { qApp->removeEventFilter(this); }

   bool eventFilter(QObject* watched, QEvent* event) override
   {
      if (auto* d = qobject_cast<QDialog*>(watched); d != nullptr && event->type() == QEvent::Show) {
         titles.push_back(d->windowTitle());
         QTimer::singleShot(0, d, &QDialog::reject);
      }
      return QObject::eventFilter(watched, event);
   }

   QStringList titles;

private:
   ExpectAnyDialog m_expected;
};

} // namespace uitest
