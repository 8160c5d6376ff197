#pragma once

#include "ui/menu/ListItem.h"
#include "ui/menu/MenuItemBase.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace menu {

// A row that picks one of several choices in the list dialog. The current
// choice is kept as an index, so appending choices later never leaves it
// dangling. Cancel and the time-out leave the choice as it was.
class MenuItemListBase : public AbstractMenuItemEdit
{
public:
   explicit MenuItemListBase(const QString& title);

   void AppendItem(const QString& text, const QVariant& data, const QIcon& icon = QIcon());
   // No choices and none current (a list refilled for another context).
   void ClearItems();
   // The first choice with that data, null when none.
   const ListItem* FindData(const QVariant& data) const;
   // Shows "Invalid" and keeps the current choice when no choice has it.
   void SetCurrent(const QVariant& data);
   // Invalid when there is no current choice.
   QVariant GetCurrent() const;
   const std::vector<ListItem>& GetItems() const noexcept { return m_items; }

   QSize GetSize(const QStyleOptionViewItem& option) const override;
   int Edit(int autoCancelMs) override;

private:
   int FindIndex(const QVariant& data) const;

   std::vector<ListItem> m_items;
   int m_current = -1;
};

template <typename T>
class MenuItemList : public MenuItemListBase
{
public:
   using MenuItemListBase::MenuItemListBase;

   std::function<void(T)> callback;

   void ValueChanged(QVariant v) override
   {
      if (!callback)
         return;
      if constexpr (std::is_enum_v<T>)
         callback(static_cast<T>(v.toInt()));
      else
         callback(v.value<T>());
   }
};

} // namespace menu
