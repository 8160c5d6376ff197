/*
 * Builds a list with one row per traffic error message, then a separator and the acknowledge row.
 * The messages are read once, in the constructor, so an open dialog does not follow later changes.
 * A click on the acknowledge row accepts, the tree's cancel signal rejects, and the opener can
 * tell the two apart by the dialog's result.
 */
#include "dialogs/settings/DialogTrafficError.h"

#include "app/TarvoModel.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <cmath>

namespace dialog {

QSize MenuInfoPaint::GetSize(const menu::MenuItemBase*, const QStyleOptionViewItem& option)
{
   const QFontMetrics metrics(option.font);
   return QSize(32 * metrics.horizontalAdvance(QLatin1Char('X')),
                static_cast<int>(std::floor(1.2 * metrics.height() + 0.5)));
}

void MenuInfoPaint::DrawForeground(QPainter& painter, const menu::MenuItemBase* row, const QRect& rect,
                                   const QPen& pen, const QFont& font)
{
   painter.setPen(pen);
   QFont smaller(font);
   // A QFont is sized in pixels or in points, and pixelSize() is -1 for the latter. The size
   // shrinks in the unit the font uses: 20 px becomes 16 px.
   if (font.pixelSize() > 0) {
      smaller.setPixelSize(font.pixelSize() * 4 / 5);
   } else {
      smaller.setPointSizeF(font.pointSizeF() * 0.8);
   }
   painter.setFont(smaller);
   // QRect::right() is left + width - 1, so the + 1 restores the full width.
   const QString text =
      QFontMetrics(smaller).elidedText(row->GetTitle(), Qt::ElideRight, rect.right() - rect.left() + 1);
   painter.drawText(rect, Qt::AlignCenter, text);
}

DialogTrafficError::DialogTrafficError(const settings::Pilot& pilot, QWidget* parent)
   : AbstractDialog(parent), m_paint(std::make_unique<MenuInfoPaint>())
{
   SetTitle(Title<DialogTrafficError, Id::TrafficError>());
   auto* layout = new QVBoxLayout(this);
   m_tree = new menu::TreeMenu(nullptr, this);
   m_tree->setMinimumWidth(450);
   layout->addWidget(m_tree);
   connect(m_tree, &menu::TreeMenu::ItemClicked, this, &DialogTrafficError::OnClick);
   connect(m_tree, &menu::TreeMenu::TarvoCancel, this, &QDialog::reject);
   if (pilot.model != nullptr) {
      for (const std::string& text : pilot.model->GetTraffic().GetErrors().GetMessages()) {
         // The user data 1 differs from AcknowledgeId, so OnClick ignores a click on an error row.
         menu::MenuItemBase* row =
            m_tree->AddRow(QString::fromStdString(text), QVariant(1), QIcon(), menu::type::Command);
         row->SetPainter(m_paint.get());
      }
   }
   m_tree->AddGroup(QStringLiteral("--------------"));
   m_tree->AddRow(QStringLiteral("Acknowlege"), QVariant(AcknowledgeId), QIcon(), menu::type::Command);
}

// The tree is a child widget, deleted by the QWidget base destructor, which runs after the member
// m_paint is gone. Without the clear the rows would outlive their painter.
DialogTrafficError::~DialogTrafficError()
{
   // The rows go before the painter they share.
   m_tree->Clear();
}

void DialogTrafficError::OnClick(menu::MenuItemBase* row)
{
   if (row != nullptr && row->GetUserData().toInt() == AcknowledgeId) {
      accept();
   }
}

} // namespace dialog
