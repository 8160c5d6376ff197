#pragma once

#include "ui/menu/MenuItemBase.h"

#include <functional>

namespace menu {

// An on/off row; OK flips it.
class MenuItemToggle : public AbstractMenuItemEdit
{
public:
   explicit MenuItemToggle(const QString& title);

   // Stores and shows the state; the callback is not called.
   void SetState(bool on);
   bool GetState() const noexcept { return m_state; }
   int Edit(int autoCancelMs) override;
   void ValueChanged(QVariant value) override;

   // Shared by every toggle row.
   static void SetToggleIcon(const QIcon& on, const QIcon& off);
   const QIcon& GetToggleIcon() const;

   std::function<void(bool)> callback;

private:
   bool m_state = false;
};

} // namespace menu
