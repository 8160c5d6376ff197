#include "dialogs/base/DialogWaitNotice.h"

#include "app/WaitNotice.h"
#include "app/base/FocusRequest.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace dialog {

DialogWaitNotice::DialogWaitNotice(const QString& what, std::function<void()> leave)
   : AbstractDialog(nullptr), m_leave(std::move(leave))
{
   SetTitle(QStringLiteral("Please wait"));
   setObjectName(QStringLiteral("WaitNotice"));
   // What was open under it stays open for when the wait has ended.
   core::FocusRequest::MarkBorrowing(this);
   auto* layout = new QVBoxLayout(this);
   layout->setContentsMargins(12, GetTitleHeight() + 12, 12, 12);
   layout->addWidget(new QLabel(what, this));
   auto* running = new QProgressBar(this);
   running->setRange(0, 0); // no end known: it runs
   running->setTextVisible(false);
   running->setMinimumWidth(250);
   layout->addWidget(running);
   auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
   connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
   layout->addWidget(cancel);
   cancel->setFocus();
}

void DialogWaitNotice::Install()
{
   tarvo::WaitNotice::Install([](const QString& what, std::function<void()> leave) -> std::unique_ptr<QWidget> {
      return std::make_unique<DialogWaitNotice>(what, std::move(leave));
   });
}

bool DialogWaitNotice::HandleOk()
{
   reject();
   return true;
}

bool DialogWaitNotice::HandleCancel()
{
   reject();
   return true;
}

bool DialogWaitNotice::HandleKnob(bool)
{
   return true; // nothing to choose; the window behind gets no turns
}

void DialogWaitNotice::done(int result)
{
   AbstractDialog::done(result);
   if (std::function<void()> leave = std::exchange(m_leave, {})) {
      leave();
   }
}

void DialogWaitNotice::keyPressEvent(QKeyEvent* event)
{
   // Return is OK on the display: its only choice is Cancel.
   if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      reject();
      return;
   }
   AbstractDialog::keyPressEvent(event);
}

} // namespace dialog
