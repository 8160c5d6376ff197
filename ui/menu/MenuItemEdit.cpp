#include "ui/menu/MenuItemEdit.h"

#include "ui/menu/Dialogs.h"

namespace menu {

MenuItemEditBase::MenuItemEditBase(const QString& title)
{
   SetTitle(title);
   SetType(type::EditValueIcon);
}

int MenuItemEditBase::Edit(int)
{
   const Dialogs::TextResult result = Dialogs::Get().LineEdit(GetTitle(), QString(), GetInfoBottom(), m_keyboard,
                                                              GetParentWidget());
   if (result.code == QDialog::Accepted)
      ValueChanged(QVariant(result.text));
   return result.code;
}

} // namespace menu
