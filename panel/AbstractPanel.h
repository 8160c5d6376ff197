#pragma once

#include "app/base/AbstractInput.h"
#include "panel/AbstractItemGroup.h"
#include "panel/PanelRole.h"

#include <QRect>
#include <QSize>

#include <vector>

namespace menu {
class MenuItemBase;
}

namespace panel {

// A full-screen page: an item group over the whole screen with a fixed
// role. It takes the OK, Cancel and knob keys, adds its own rows to the
// application menu and may forbid panel switching by swipe. Its edit mode is
// the group's edit flag; in edit mode the top-right corner opens its edit
// menu.
class AbstractPanel : public AbstractItemGroup, public core::AbstractInput
{
public:
   static constexpr int EditButtonSide = 45;

   AbstractPanel(Role role, QSize screen);

   void PrepareDraw(PainterGL* painter) override;
   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;

   bool HandleOk() override;
   bool HandleCancel() override;
   // clockwise: one step up.
   bool HandleKnob(bool clockwise) override;
   virtual bool HandleButtons(int key, bool pressed);
   // The rows go to the caller.
   virtual std::vector<menu::MenuItemBase*> GetMenuItems();
   virtual bool IsSwipeEnabled() const;
   virtual void OnMenuClick();
   virtual void LockPanel();

   Role GetRole() const noexcept { return m_role; }
   const QRect& GetEditButton() const noexcept { return m_editButton; }

private:
   Role m_role;
   QRect m_editButton;
   int m_menuImage = -1; // the edit-menu button's image in the atlas
};

} // namespace panel
