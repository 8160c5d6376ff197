#include "panel/AbstractPanel.h"

#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ListItem.h"
#include "ui/widget/Services.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>

namespace panel {

namespace {

constexpr int IconLock = icon::Number(icon::Id::Lock);

unsigned int Pack(const QColor& c)
{
   return static_cast<unsigned int>(c.red()) | (static_cast<unsigned int>(c.green()) << 8)
        | (static_cast<unsigned int>(c.blue()) << 16) | (static_cast<unsigned int>(c.alpha()) << 24);
}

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
   m_menuImage = image.isNull() ? -1 : painter->GetAtlas().AddImage(image, "");
}

void AbstractPanel::Draw(PainterGL* painter)
{
   AbstractItemGroup::Draw(painter);
   if (IsEditMode()) {
      // The edit-menu button over everything of the panel.
      painter->SetTopLayer();
      if (m_menuImage >= 0) {
         painter->AddImage(QRectF(m_editButton), m_menuImage);
         return;
      }
      // Its image unreadable (or not prepared by a page of its own): a
      // plain button all the same.
      painter->AddArea(QRectF(m_editButton), Pack(GetStdColor(Color::GreyShade)));
      const QRectF r(m_editButton.adjusted(8, 8, -8, -8));
      for (int i = 0; i < 3; ++i) {
         const float y = static_cast<float>(r.top() + r.height() * (i + 0.5) / 3.0);
         painter->AddLine(static_cast<float>(r.left()), y, static_cast<float>(r.right()), y, 0, 4, 0);
      }
   }
}

bool AbstractPanel::OnTouch(const QPoint& p)
{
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
