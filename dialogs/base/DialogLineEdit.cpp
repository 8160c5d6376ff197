#include "dialogs/base/DialogLineEdit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace dialog {

DialogLineEdit::DialogLineEdit(const QString& title, const QString& label, const QString& text,
                               widget::EditBox::Keyboard keyboard, QWidget* parent)
   : AbstractDialog(parent), m_edit(new widget::EditBox(text, keyboard, this))
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   if (!label.isEmpty())
      layout->addWidget(new QLabel(label, this));
   m_edit->setMinimumWidth(140);
   layout->addWidget(m_edit);
   connect(m_edit, &widget::EditBox::TarvoOk, this, &QDialog::accept);
   connect(m_edit, &widget::EditBox::TarvoEditCancel, this, &QDialog::reject);
   m_edit->SetEditMode();
}

} // namespace dialog
