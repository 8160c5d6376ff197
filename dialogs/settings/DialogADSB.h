#pragma once

#include "dialogs/base/AbstractDialog.h"
#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"
#include "ui/menu/MenuItemPaint.h"

#include <cstdint>
#include <memory>

namespace menu {
class MenuItemBase;
class TreeMenu;
} // namespace menu

namespace dialog {

// "ADS-B/Flarm": the traffic range and new-traffic dialogs, the Wi-Fi
// port the traffic comes in on (a change restarts the program) and, while
// a FLARM reports errors, their list.
class DialogADSB : public DialogSettingsTable
{
public:
   DialogADSB(const settings::Pilot& pilot, QWidget* parent = nullptr);
   static const settings::Declaration& Declaration();
   // Whether the error list is offered: a FLARM status at most 2500 ms old
   // without its 0x100 bit, and errors to list.
   static bool OffersErrors(std::uint16_t status, std::uint32_t ageMs, std::size_t errors) noexcept;

   void ConfigRange();
   void ConfigNewTraffic();
   void ConfigWiFiPorts();
   void ShowErrors();

private:
   settings::Pilot m_pilot;
   menu::MenuItemBase* m_errorsRow = nullptr;
};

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
