#pragma once

#include "dialogs/base/AbstractDialog.h"
#include "dialogs/settings/PilotServices.h"
#include "ui/menu/MenuItemPaint.h"

#include <memory>

namespace menu {
class MenuItemBase;
class TreeMenu;
} // namespace menu

namespace dialog {

// Paints an error row: its text centred, a little smaller, cut at the
// right edge.
class MenuInfoPaint : public menu::AbstractMenuItemPaint
{
public:
   QSize GetSize(const menu::MenuItemBase* row, const QStyleOptionViewItem& option) override;
   void DrawForeground(QPainter& painter, const menu::MenuItemBase* row, const QRect& rect, const QPen& pen,
                       const QFont& font) override;
};

// "Flarm Errors & Warnings": the FLARM's active errors and "Acknowlege",
// which accepts; the opener acknowledges them then.
class DialogTrafficError : public AbstractDialog
{
public:
   static constexpr int AcknowledgeId = 1000;

   DialogTrafficError(const settings::Pilot& pilot, QWidget* parent = nullptr);
   ~DialogTrafficError() override;
   menu::TreeMenu* GetTree() const noexcept { return m_tree; }
   void OnClick(menu::MenuItemBase* row);

private:
   std::unique_ptr<MenuInfoPaint> m_paint;
   menu::TreeMenu* m_tree;
};

} // namespace dialog
