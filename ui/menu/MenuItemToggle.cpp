#include "ui/menu/MenuItemToggle.h"

#include "app/base/Icons.h"
#include "ui/widget/Services.h"

namespace menu {

namespace {
QIcon& OnIcon()
{
   static QIcon icon;
   return icon;
}
QIcon& OffIcon()
{
   static QIcon icon;
   return icon;
}
} // namespace

MenuItemToggle::MenuItemToggle(const QString& title)
{
   SetTitle(title);
   SetType(type::Toggle);
}

void MenuItemToggle::SetState(bool on)
{
   m_state = on;
   emitDataChanged();
}

int MenuItemToggle::Edit(int)
{
   SetState(!m_state);
   ValueChanged(QVariant(m_state));
   return 1;
}

void MenuItemToggle::ValueChanged(QVariant value)
{
   if (callback)
      callback(value.toBool());
}

void MenuItemToggle::SetToggleIcon(const QIcon& on, const QIcon& off)
{
   OnIcon() = on;
   OffIcon() = off;
}

const QIcon& MenuItemToggle::GetToggleIcon() const
{
   QIcon& icon = m_state ? OnIcon() : OffIcon();
   if (icon.isNull()) {
      // Set before the icon catalogue was there (the main window is made
      // before the program's services): the catalogue's check boxes, once
      // it has them.
      icon = widget::Services::Icon(icon::Number(m_state ? icon::Id::ItemChecked : icon::Id::ItemUnchecked));
   }
   return icon;
}

} // namespace menu
