#include "ui/menu/MenuItemToggle.h"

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
   return m_state ? OnIcon() : OffIcon();
}

} // namespace menu
