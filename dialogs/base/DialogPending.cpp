#include "dialogs/base/DialogPending.h"

#include "ui/dialog/DialogRegistry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace dialog {

DialogPending::DialogPending(const QString& title, QWidget* parent) : AbstractDialog(parent)
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   layout->setContentsMargins(12, GetTitleHeight() + 12, 12, 12);
   layout->addWidget(new QLabel(QString::fromLatin1(Registry::PendingText), this));
   auto* close = new QPushButton(QStringLiteral("Close"), this);
   connect(close, &QPushButton::clicked, this, &QDialog::reject);
   layout->addWidget(close);
   close->setFocus();
}

void DialogPending::Install(Registry& registry)
{
   registry.SetPendingFactory([](const QString& title, QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogPending>(title, parent);
   });
}

bool DialogPending::HandleOk()
{
   reject();
   return true;
}

bool DialogPending::HandleCancel()
{
   reject();
   return true;
}

bool DialogPending::HandleKnob(bool)
{
   return true; // nothing to move to; the window behind gets no turns
}

void DialogPending::keyPressEvent(QKeyEvent* event)
{
   // Return is OK on the display: it closes the dialog as Cancel does.
   if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      reject();
      return;
   }
   AbstractDialog::keyPressEvent(event);
}

} // namespace dialog
