/*
 * Keeps a menu row's content in members and in column-0 item data, and links rows into a tree.
 * Adding a row hands it its parent's painter and stores its address, so code that holds just the
 * tree item can get back to the row with FromItem and let it paint itself. The text and icon
 * setters announce a data change so that the view redraws.
 */
#include "ui/menu/MenuItemBase.h"

#include "ui/menu/MenuItemPaint.h"

#include <QTreeWidget>

namespace menu {

MenuItemBase::MenuItemBase() : QTreeWidgetItem(RowType) {}

MenuItemBase::~MenuItemBase()
{
   // Children first, while this row's members still exist.
   qDeleteAll(takeChildren());
}

void MenuItemBase::Paint(QPainter* painter, const QStyleOptionViewItem& option) const
{
   if (m_painter != nullptr)
      m_painter->Paint(painter, this, option);
}

QSize MenuItemBase::GetSize(const QStyleOptionViewItem& option) const
{
   // Without a painter the size is invalid, not zero by zero.
   return m_painter != nullptr ? m_painter->GetSize(this, option) : QSize();
}

void MenuItemBase::SetTitle(const QString& title)
{
   m_title = title;
   // The title is display data as well, so Qt's own item text matches it; the other texts live in
   // members alone.
   setData(0, Qt::DisplayRole, title);
   emitDataChanged();
}

void MenuItemBase::SetDescription(const QString& text)
{
   m_description = text;
   emitDataChanged();
}

void MenuItemBase::SetInfoTop(const QString& text)
{
   m_infoTop = text;
   emitDataChanged();
}

void MenuItemBase::SetInfoBottom(const QString& text)
{
   m_infoBottom = text;
   emitDataChanged();
}

void MenuItemBase::SetIcon(const QIcon& icon)
{
   m_icon = icon;
   emitDataChanged();
}

void MenuItemBase::SetType(menu::ItemType type)
{
   setData(0, TypeRole, static_cast<int>(type));
}

int MenuItemBase::GetType() const
{
   return data(0, TypeRole).toInt();
}

void MenuItemBase::StoreAddress()
{
   setData(0, AddressRole, QVariant::fromValue(static_cast<void*>(this)));
}

MenuItemBase* MenuItemBase::FromItem(const QTreeWidgetItem* item)
{
   if (item == nullptr)
      return nullptr;
   // An address that was never stored reads as null. A stored one was written from a MenuItemBase
   // pointer, so the way back through void* gives the same pointer.
   return static_cast<MenuItemBase*>(item->data(0, AddressRole).value<void*>());
}

void MenuItemBase::AskGeometry()
{
   if (QTreeWidget* tree = treeWidget())
      tree->updateGeometry();
}

void MenuItemBase::Show(bool show)
{
   setHidden(!show);
   AskGeometry();
}

void MenuItemBase::Hide(bool hide)
{
   Show(!hide);
}

void MenuItemBase::Remove()
{
   // A row without a parent is at the top level or in no tree at all; in the latter case nothing
   // happens.
   if (QTreeWidgetItem* p = parent()) {
      p->removeChild(this);
   } else if (QTreeWidget* tree = treeWidget()) {
      tree->takeTopLevelItem(tree->indexOfTopLevelItem(this));
   }
}

void MenuItemBase::RemoveChildren()
{
   qDeleteAll(takeChildren());
}

void MenuItemBase::AddChild(MenuItemBase* child)
{
   // The painter is passed on as it is now: a later SetPainter on this row does not reach its
   // children.
   child->SetPainter(m_painter);
   child->StoreAddress();
   addChild(child);
   // Has to follow addChild, because the span is kept by the tree, which must hold the row first.
   child->setFirstColumnSpanned(true);
   AskGeometry();
}

void MenuItemBase::InsertChild(MenuItemBase* row, MenuItemBase* before)
{
   // The index is -1 for a stranger or null; the row then stays with the caller, unchanged.
   const int at = indexOfChild(before);
   if (at < 0)
      return;
   row->SetPainter(m_painter);
   row->StoreAddress();
   insertChild(at, row);
   row->setFirstColumnSpanned(true);
}

MenuItemBase* MenuItemBase::GetPreviousChild(const MenuItemBase* child) const
{
   const int at = indexOfChild(const_cast<MenuItemBase*>(child));
   return at > 0 ? static_cast<MenuItemBase*>(this->child(at - 1)) : nullptr;
}

MenuItemBase* MenuItemBase::GetNextChild(const MenuItemBase* child) const
{
   const int at = indexOfChild(const_cast<MenuItemBase*>(child));
   // The test for at >= 0 matters: with -1 for a stranger, at + 1 would be 0 and the first child
   // would be returned.
   return at >= 0 && at + 1 < childCount() ? static_cast<MenuItemBase*>(this->child(at + 1)) : nullptr;
}

AbstractMenuItemEdit::AbstractMenuItemEdit()
{
   SetType(type::EditValue);
}

void AbstractMenuItemEdit::ValueChanged(QVariant) {}

void AbstractMenuItemEdit::EditingFinished(QDialog::DialogCode) {}

QWidget* AbstractMenuItemEdit::GetParentWidget() const
{
   return treeWidget();
}

} // namespace menu
