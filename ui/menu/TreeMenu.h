#pragma once

#include "app/base/AbstractInput.h"
#include "ui/menu/MenuItemBase.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <memory>

namespace menu {

class AbstractMenuItemPaint;
class MenuItemInplaceEdit;

// Paints and sizes the rows through themselves and edits in-place rows
// (the "Search" row) with an EditBox.
class TreeItemDelegate : public QStyledItemDelegate
{
   Q_OBJECT

public:
   using QStyledItemDelegate::QStyledItemDelegate;

   void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
   QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
   QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
   void setEditorData(QWidget* editor, const QModelIndex& index) const override;
   void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
   void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const override;

protected:
   // The edit box ends the edit itself (OK, Return or cancel); the standard
   // filter would also end it on focus loss and commit a half-typed text.
   bool eventFilter(QObject* object, QEvent* event) override;

public Q_SLOTS:
   void OnEditFinished();
   void OnValueChanged(const QString& text);

private:
   mutable MenuItemInplaceEdit* m_edited = nullptr;
   mutable QWidget* m_editor = nullptr;
};

// The list of every menu: rows under optional group headers, moved through
// with the knob or by touch; OK or a tap starts a row's action.
class TreeMenu : public QTreeWidget, public core::AbstractInput
{
   Q_OBJECT

public:
   // How long an editor opened from a row waits for input before it closes
   // itself. Every menu's editors share it; a harness whose own checks of
   // the screen outlast it on a busy machine sets more.
   static constexpr int DefaultEditCancelMs = 5000;
   static void SetEditCancelMs(int ms) noexcept;

   // Takes the painter over; a default painter when null.
   explicit TreeMenu(AbstractMenuItemPaint* painter = nullptr, QWidget* parent = nullptr);
   ~TreeMenu() override;

   void AddItem(MenuItemBase* row);
   MenuItemBase* AddRow(MenuItemBase* row);
   MenuItemBase* AddRow(const QString& title, const QVariant& data, const QIcon& icon, unsigned int type);
   // An information row: title and value.
   MenuItemBase* AddRow(const QString& title, const QString& value, const QVariant& data);
   MenuItemBase* AddRow(const QString& title, const QString& description, const QString& infoTop,
                        const QString& infoBottom, const QVariant& data, const QIcon& icon, unsigned int type);
   // Rows added after it go under it.
   MenuItemBase* AddGroup(const QString& title);
   // Rows added after it stand at the top level again.
   void EndGroup() noexcept { m_group = nullptr; }
   void InsertItem(MenuItemBase* row, QTreeWidgetItem* before);
   void Clear();
   void SetCurrentItem(MenuItemBase* row);
   // The first row whose id (user data) is id becomes current.
   void SelectId(int id);
   MenuItemBase* GetCurrentRow() const { return MenuItemBase::FromItem(currentItem()); }
   AbstractMenuItemPaint* GetPainter() const noexcept { return m_painter.get(); }

   QSize sizeHint() const override;
   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;
   bool IsFikoReversed() const override { return true; }

   // Choosing a row or losing the focus first emits TarvoCancel (the
   // slide-in menus and the sub-menu dialog close themselves on it).
   bool closeOnChoice = false;

public Q_SLOTS:
   void OnEditStart(QTreeWidgetItem* row, int column);
   void OnSelectionChange(QTreeWidgetItem* current, QTreeWidgetItem* previous);

Q_SIGNALS:
   void ItemClicked(menu::MenuItemBase* row);
   void SelectionChanged(menu::MenuItemBase* row);
   void TarvoCancel();
   void EditFinish();

protected:
   // The rows' column never grows wider than the visible list: a row whose
   // content asks for more elides its texts instead of having its right
   // side (the values) cut off.
   int sizeHintForColumn(int column) const override;
   void focusOutEvent(QFocusEvent* event) override;
   void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
   void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
   void Adopt(MenuItemBase* row);

   QTreeWidgetItem* m_group = nullptr;
   std::unique_ptr<AbstractMenuItemPaint> m_painter;
};

} // namespace menu
