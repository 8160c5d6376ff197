#include "dialogs/base/DialogLineEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace dialog {

DialogLineEdit::DialogLineEdit(const QString& title, const QString& label, const QString& text,
                               widget::EditBox::Keyboard keyboard, QWidget* parent)
   : AbstractDialog(parent), m_edit(new widget::EditBox(QString(), keyboard, this))
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   m_edit->SetEditMode();
   m_edit->setText(text);
   m_edit->setMinimumWidth(140);
   if (!label.isEmpty())
      layout->addWidget(new QLabel(label, this));
   layout->addWidget(m_edit);
   connect(m_edit, &widget::EditBox::TarvoOk, this, [this] { accept(); });
   connect(m_edit, &widget::EditBox::TarvoEditCancel, this, [this] { reject(); });
   m_edit->installEventFilter(this);
}

bool DialogLineEdit::eventFilter(QObject* watched, QEvent* event)
{
   // A dialog shown gives its focus widget a tab focus, on which a line
   // edit selects all its text: the first Cancel would then erase the
   // whole text instead of its last character. The box gets a plain focus.
   if (watched == m_edit && event->type() == QEvent::FocusIn
       && static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
      QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
      QCoreApplication::sendEvent(m_edit, &plain);
      return true;
   }
   return AbstractDialog::eventFilter(watched, event);
}

} // namespace dialog
