#pragma once

#include "ui/menu/MenuItemBase.h"

#include <functional>

namespace menu {

// A text row; the text is its bottom info text. The text dialog's input
// reaches the owner only when the dialog ends with OK.
class MenuItemEditBase : public AbstractMenuItemEdit
{
public:
   explicit MenuItemEditBase(const QString& title);

   void SetText(const QString& text) { SetInfoBottom(text); }
   // The character set of the text dialog (widget::EditBox::Keyboard).
   void SetKeyboard(int keyboard) noexcept { m_keyboard = keyboard; }
   int GetKeyboard() const noexcept { return m_keyboard; }

   int Edit(int autoCancelMs) override;

private:
   int m_keyboard = 0;
};

// Hands the text to the owner as T (QString, int or float; a text that is
// no number gives 0) and shows it as typed.
template <typename T>
class MenuItemEdit : public MenuItemEditBase
{
public:
   using MenuItemEditBase::MenuItemEditBase;

   std::function<void(T)> callback;

   void ValueChanged(QVariant v) override
   {
      if (callback)
         callback(v.value<T>());
      SetInfoBottom(v.toString());
   }
};

} // namespace menu
