#include "dialogs/base/DialogListSelect.h"

#include "ui/widget/ListWidget.h"

#include <QVBoxLayout>

namespace dialog {

namespace {
constexpr int FunctionRole = Qt::UserRole + 1;
}

DialogListSelect::DialogListSelect(const QString& title, QWidget* parent)
   : AbstractDialog(parent), m_list(new widget::ListWidget(true, this))
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_list);
   connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
   connect(m_list, &widget::ListWidget::TarvoEditCancel, this, &QDialog::reject);
   connect(m_list, &widget::ListWidget::TarvoCancel, this, &QDialog::reject);
   m_list->setFocus();
}

void DialogListSelect::SetContainer(std::span<const menu::ListItem> items)
{
   for (const menu::ListItem& item : items)
      AddItem(item.text, item.data, item.icon);
}

void DialogListSelect::AddItem(const QString& text, const QVariant& data, const QIcon& icon)
{
   auto* item = new QListWidgetItem(icon, text, m_list);
   item->setData(Qt::UserRole, data);
   if (m_list->count() == 1)
      m_list->setCurrentItem(item);
}

void DialogListSelect::AddCallback(const std::function<void()>& function, const QString& text, const QIcon& icon)
{
   m_functions.push_back(function);
   AddItem(text, QVariant());
   m_list->item(m_list->count() - 1)->setData(FunctionRole, static_cast<int>(m_functions.size()));
   m_list->item(m_list->count() - 1)->setIcon(icon);
}

void DialogListSelect::Select(const QString& text)
{
   const QList<QListWidgetItem*> found = m_list->findItems(text, Qt::MatchExactly);
   if (!found.isEmpty())
      m_list->setCurrentItem(found.front());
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
   m_functions.clear();
}

int DialogListSelect::exec()
{
   const int code = AbstractDialog::exec();
   if (code != QDialog::Accepted)
      return code;
   const QListWidgetItem* item = m_list->currentItem();
   const int function = item != nullptr ? item->data(FunctionRole).toInt() : 0;
   if (function > 0 && static_cast<std::size_t>(function) <= m_functions.size()) {
      if (const auto& f = m_functions[static_cast<std::size_t>(function - 1)])
         f();
      return 0;
   }
   return 1;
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
