#include "dialogs/base/DialogListSelect.h"

#include "app/base/FocusRequest.h"
#include "ui/widget/ListWidget.h"

#include <QPainter>
#include <QScroller>
#include <QVBoxLayout>

namespace dialog {

void ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
   QStyledItemDelegate::paint(painter, option, index);
   painter->save();
   painter->setPen(QPen(option.palette.color(QPalette::AlternateBase), 1));
   painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
   painter->restore();
}

QSize ListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
   const QSize standard = QStyledItemDelegate::sizeHint(option, index);
   return {standard.width() * 5 / 4, 2 * QFontMetrics(option.font).height()};
}

DialogListSelect::DialogListSelect(const QString& title, QWidget* parent)
   : AbstractDialog(parent), m_list(new widget::ListWidget(true, this))
{
   qRegisterMetaType<SimpleCallback>("SimpleCallback");
   SetTitle(title);
   setMaximumHeight(MaxHeight);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_list);
   m_list->setItemDelegate(new ListDelegate(m_list));
   m_list->setSelectionMode(QAbstractItemView::SingleSelection);
   m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
   m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
   m_list->setAlternatingRowColors(false);
   m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
   QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
   m_list->setIconSize(QSize(32, 32));
   connect(m_list, &QListWidget::itemActivated, this, [this] { OnAccept(); });
   connect(m_list, &widget::ListWidget::TarvoEditCancel, this, [this] { reject(); });
   m_list->setCurrentRow(0);
   m_list->setFocus();
}

void DialogListSelect::FitToList()
{
   m_list->updateGeometry();
   // Not adjustSize(): that keeps a window within 2/3 of the screen, 400
   // pixels on the board's screens; the limit here is the maximum height.
   resize(sizeHint());
}

void DialogListSelect::SetContainer(std::span<const menu::ListItem> items)
{
   m_list->clear();
   for (const menu::ListItem& item : items) {
      auto* row = new QListWidgetItem(item.icon, item.text, m_list);
      row->setData(Qt::UserRole, item.data);
   }
   m_list->setCurrentRow(0);
   FitToList();
}

void DialogListSelect::AddItem(const QString& text, const QVariant& data, icon::Id icon)
{
   AddItem(text, data, icon::Icons::GetIcon(icon));
}

void DialogListSelect::AddItem(const QString& text, const QVariant& data, const QIcon& icon)
{
   auto* item = new QListWidgetItem(icon, text, m_list);
   item->setData(Qt::UserRole, data);
   FitToList();
   if (m_list->count() == 1)
      m_list->setCurrentItem(item);
}

void DialogListSelect::AddCallback(const std::function<void()>& function, const QString& text, icon::Id icon)
{
   AddCallback(function, text, icon::Icons::GetIcon(icon));
}

void DialogListSelect::AddCallback(const std::function<void()>& function, const QString& text, const QIcon& icon)
{
   AddItem(text, QVariant::fromValue<SimpleCallback>(function), icon);
}

void DialogListSelect::Select(const QString& text)
{
   for (int i = 0; i < m_list->count(); ++i) {
      if (m_list->item(i)->text() == text) {
         m_list->setCurrentRow(i);
         return;
      }
   }
}

void DialogListSelect::SelectData(const QVariant& data)
{
   for (int i = 0; i < m_list->count(); ++i) {
      if (m_list->item(i)->data(Qt::UserRole) == data) {
         m_list->setCurrentRow(i);
         return;
      }
   }
}

void DialogListSelect::Clear()
{
   m_list->clear();
}

bool DialogListSelect::OnItemSelected()
{
   return true;
}

void DialogListSelect::OnAccept()
{
   if (OnItemSelected())
      accept();
}

int DialogListSelect::exec()
{
   core::FocusRequest::Keys(m_list, Qt::OtherFocusReason);
   const int code = AbstractDialog::exec();
   if (code != QDialog::Accepted)
      return code;
   const QVariant data = GetSelectedData();
   if (data.userType() == qMetaTypeId<SimpleCallback>()) {
      if (const auto function = data.value<SimpleCallback>()) {
         function();
         return 0;
      }
   }
   return code;
}

QString DialogListSelect::GetSelectedItem() const
{
   const QListWidgetItem* item = m_list->currentItem();
   return item != nullptr ? item->text() : QString();
}

QVariant DialogListSelect::GetSelectedData() const
{
   const QListWidgetItem* item = m_list->currentItem();
   return item != nullptr ? item->data(Qt::UserRole) : QVariant();
}

} // namespace dialog
