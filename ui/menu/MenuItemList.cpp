#include "ui/menu/MenuItemList.h"

#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemPaint.h"

#include <QFontMetrics>

namespace menu {

MenuItemListBase::MenuItemListBase(const QString& title)
{
   SetTitle(title);
}

void MenuItemListBase::AppendItem(const QString& text, const QVariant& data, const QIcon& icon)
{
   m_items.push_back(ListItem{text, data, icon});
}

int MenuItemListBase::FindIndex(const QVariant& data) const
{
   for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i].data == data)
         return static_cast<int>(i);
   }
   return -1;
}

const ListItem* MenuItemListBase::FindData(const QVariant& data) const
{
   const int i = FindIndex(data);
   return i < 0 ? nullptr : &m_items[static_cast<std::size_t>(i)];
}

void MenuItemListBase::ClearItems()
{
   m_items.clear();
   m_current = -1;
}

void MenuItemListBase::SetCurrent(const QVariant& data)
{
   const int i = FindIndex(data);
   if (i < 0) {
      SetInfoBottom(QStringLiteral("Invalid"));
      return;
   }
   m_current = i;
   SetInfoBottom(m_items[static_cast<std::size_t>(i)].text);
}

QVariant MenuItemListBase::GetCurrent() const
{
   if (m_current < 0 || static_cast<std::size_t>(m_current) >= m_items.size())
      return QVariant();
   return m_items[static_cast<std::size_t>(m_current)].data;
}

QSize MenuItemListBase::GetSize(const QStyleOptionViewItem& option) const
{
   int widest = 180;
   for (const ListItem& item : m_items)
      widest = qMax(widest, option.fontMetrics.horizontalAdvance(item.text));
   widest = qMax(widest + 20, DefaultMenuItemPainter::GetTitleRoom(this, option.font));
   return QSize(widest, 2 * option.fontMetrics.height());
}

int MenuItemListBase::Edit(int)
{
   const Dialogs::ListResult result = Dialogs::Get().ListSelect(GetTitle(), m_items, GetInfoBottom(),
                                                                GetParentWidget());
   // Only a choice the pilot confirmed changes the row and reaches the owner.
   if (result.code == QDialog::Accepted && result.data.isValid()) {
      SetCurrent(result.data);
      ValueChanged(result.data);
   }
   return result.code;
}

} // namespace menu
