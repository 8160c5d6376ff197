#pragma once

#include "ui/menu/ItemType.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTreeWidgetItem>
#include <QVariant>

namespace menu {

class AbstractMenuItemPaint;

// One row of a menu: its texts, icon, layout type and data; it paints
// itself through the painter of the tree or parent row it was added to.
class MenuItemBase : public QTreeWidgetItem
{
public:
   static constexpr int RowType = QTreeWidgetItem::UserType;
   // Column-0 data: the layout type, and the row's own address.
   static constexpr int TypeRole = Qt::UserRole;
   static constexpr int AddressRole = Qt::UserRole + 1;

   MenuItemBase();
   ~MenuItemBase() override;
   MenuItemBase(const MenuItemBase&) = delete;
   MenuItemBase& operator=(const MenuItemBase&) = delete;

   virtual void Paint(QPainter* painter, const QStyleOptionViewItem& option) const;
   virtual QSize GetSize(const QStyleOptionViewItem& option) const;

   void SetTitle(const QString& title);
   void SetDescription(const QString& text);
   void SetInfoTop(const QString& text);
   void SetInfoBottom(const QString& text);
   void SetIcon(const QIcon& icon);
   const QString& GetTitle() const noexcept { return m_title; }
   const QString& GetDescription() const noexcept { return m_description; }
   const QString& GetInfoTop() const noexcept { return m_infoTop; }
   const QString& GetInfoBottom() const noexcept { return m_infoBottom; }
   const QIcon& GetIcon() const noexcept { return m_icon; }

   void SetType(menu::ItemType type);
   // 0 when no type was ever set.
   int GetType() const;

   const QVariant& GetUserData() const noexcept { return m_userData; }
   void SetUserData(const QVariant& data) { m_userData = data; }
   const QVariant& GetUserData2() const noexcept { return m_userData2; }
   void SetUserData2(const QVariant& data) { m_userData2 = data; }
   const QString& GetSearchText() const noexcept { return m_search; }
   void SetSearchText(const QString& text) { m_search = text; }

   AbstractMenuItemPaint* GetPainter() const noexcept { return m_painter; }
   void SetPainter(AbstractMenuItemPaint* painter) noexcept { m_painter = painter; }
   // Writes the row's address as its column-0 data (how a model index
   // leads back to the row).
   void StoreAddress();
   // The row behind a tree item; null for items that are no rows.
   static MenuItemBase* FromItem(const QTreeWidgetItem* item);

   void Show(bool show);
   void Hide(bool hide);
   // Out of its parent (or the tree's top level), not deleted.
   void Remove();
   void RemoveChildren();
   void AddChild(MenuItemBase* child);
   // Nothing is inserted when before is not a child of this row.
   void InsertChild(MenuItemBase* row, MenuItemBase* before);
   MenuItemBase* GetPreviousChild(const MenuItemBase* child) const;
   MenuItemBase* GetNextChild(const MenuItemBase* child) const;

private:
   void AskGeometry();

   AbstractMenuItemPaint* m_painter = nullptr;
   QIcon m_icon;
   QString m_title;
   QString m_description;
   QString m_infoTop;
   QString m_infoBottom;
   QVariant m_userData;
   QVariant m_userData2;
   QString m_search;
};

// A row that does something on OK.
class AbstractMenuItemEdit : public MenuItemBase
{
public:
   AbstractMenuItemEdit();

   virtual void ValueChanged(QVariant value);
   virtual void EditingFinished(QDialog::DialogCode code);
   // Runs the row's action; autoCancelMs is the inactivity time after which
   // a value dialog cancels itself. Returns the dialog's result code, 1 for
   // rows that open none.
   virtual int Edit(int autoCancelMs) = 0;

   // The tree widget holding the row (parent of its dialogs), or null.
   QWidget* GetParentWidget() const;
};

} // namespace menu

Q_DECLARE_METATYPE(menu::MenuItemBase*)
