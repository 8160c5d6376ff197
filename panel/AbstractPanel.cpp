/*
 * Runs a full-screen page by passing drawing, touches and keys on to its item group and adding a
 * menu button in edit mode. The button's square is fixed at construction in the top-right corner
 * and serves both Draw and OnTouch, while its picture comes from PrepareDraw, which has to run
 * before Draw can show it. The remaining hooks have plain defaults for derived panels to override.
 */
#include "panel/AbstractPanel.h"

#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ListItem.h"
#include "ui/widget/Services.h"

#include <QImage>
#include <QString>

#include <array>

namespace panel {

namespace {

constexpr int IconLock = icon::Number(icon::Id::Lock);

} // namespace

AbstractPanel::AbstractPanel(Role role, QSize screen)
   : AbstractItemGroup(QString::fromLatin1(GetText(role).data(), static_cast<int>(GetText(role).size()))),
     m_role(role),
     m_editButton(screen.width() - EditButtonSide, 0, EditButtonSide, EditButtonSide)
{
   SetGeometry(QRect(QPoint(0, 0), screen));
   SetEditable(true);
}

void AbstractPanel::PrepareDraw(PainterGL* painter)
{
   AbstractItemGroup::PrepareDraw(painter);
   const QImage image = pixmap::Pixmaps::GetImage(pixmap::Id::LayoutMenu);
   // Stays -1 without an image, and Draw then leaves the button out.
   m_menuImage = image.isNull() ? -1 : painter->GetAtlas().AddImage(image, "");
}

void AbstractPanel::Draw(PainterGL* painter)
{
   AbstractItemGroup::Draw(painter);
   if (IsEditMode() && m_menuImage >= 0) {
      // The edit-menu button over everything of the panel.
      painter->SetTopLayer();
      painter->AddImage(QRectF(m_editButton), m_menuImage);
   }
}

bool AbstractPanel::OnTouch(const QPoint& p)
{
   // Tested before the children, since the button lies over them and an item beneath could
   // otherwise take the touch.
   if (IsEditMode() && m_editButton.contains(p)) {
      OnMenuClick();
      return true;
   }
   return AbstractItemGroup::OnTouch(p);
}

bool AbstractPanel::HandleOk()
{
   return OnOk();
}

bool AbstractPanel::HandleCancel()
{
   // The group gets Cancel first; the panel leaves edit mode only when the group declines, and
   // outside edit mode the key stays unhandled.
   if (OnCancel()) {
      return true;
   }
   if (IsEditMode()) {
      LockPanel(); // leaving edit mode is the panel's answer to Cancel
      return true;
   }
   return false;
}

bool AbstractPanel::HandleKnob(bool clockwise)
{
   return OnKnob(QPoint(0, 0), clockwise ? 1 : -1);
}

bool AbstractPanel::HandleButtons(int, bool)
{
   return false;
}

std::vector<menu::MenuItemBase*> AbstractPanel::GetMenuItems()
{
   return {};
}

bool AbstractPanel::IsSwipeEnabled() const
{
   return true;
}

void AbstractPanel::OnMenuClick()
{
   // Editable panels replace this with their edit menu.
   const std::array<menu::ListItem, 1> rows = {
      menu::ListItem{QStringLiteral("Lock"), 100, widget::Services::Icon(IconLock)}};
   menu::Dialogs::Get().ListSelect(QStringLiteral("Insert"), rows, QString(), nullptr);
}

void AbstractPanel::LockPanel() {}

} // namespace panel
