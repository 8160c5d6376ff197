#pragma once

#include "dialogs/base/AbstractDialog.h"
#include "ui/widget/EditBox.h"

namespace dialog {

// A text dialog: OK on the wheel's pilcrow (or Return) accepts, cancel on
// an empty box rejects.
class DialogLineEdit : public AbstractDialog
{
public:
   DialogLineEdit(const QString& title, const QString& label, const QString& text, widget::EditBox::Keyboard keyboard,
                  QWidget* parent = nullptr);

   QString GetInputText() const { return m_edit->text(); }
   widget::EditBox* GetEditBox() const noexcept { return m_edit; }

protected:
   bool eventFilter(QObject* watched, QEvent* event) override;

private:
   widget::EditBox* m_edit;
};

} // namespace dialog
