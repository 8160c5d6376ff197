#pragma once

#include "app/base/Icons.h"
#include "dialogs/base/AbstractDialog.h"
#include "ui/menu/ListItem.h"

#include <QMetaType>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>
#include <span>

// The action of a list row: its data is this function, which exec() runs
// once the dialog's loop has ended. Known to Qt's meta-types by this name.
using SimpleCallback = std::function<void()>;
Q_DECLARE_METATYPE(SimpleCallback)

namespace widget {
class ListWidget;
}

namespace dialog {

// The list's rows: the standard row with a line along its bottom, a quarter
// wider and twice the font high, so a finger finds it.
class ListDelegate : public QStyledItemDelegate
{
public:
   using QStyledItemDelegate::QStyledItemDelegate;

   void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
   QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The modal single-choice list. A row is chosen with the knob and OK (or a
// tap); Cancel rejects. A row made by AddCallback carries an action instead
// of a value: exec() runs it after the dialog closed and returns 0.
class DialogListSelect : public AbstractDialog
{
public:
   static constexpr int MaxHeight = 480;

   explicit DialogListSelect(const QString& title, QWidget* parent = nullptr);

   // Replaces the rows; row 0 becomes current.
   void SetContainer(std::span<const menu::ListItem> items);
   // Appends a row; the first row added becomes current.
   void AddItem(const QString& text, const QVariant& data, icon::Id icon);
   void AddItem(const QString& text, const QVariant& data, const QIcon& icon = QIcon());
   void AddCallback(const std::function<void()>& function, const QString& text, icon::Id icon);
   void AddCallback(const std::function<void()>& function, const QString& text, const QIcon& icon = QIcon());
   // The first row of that text (or data) becomes current; none: no change.
   void Select(const QString& text);
   void SelectData(const QVariant& data);
   void Clear();
   // 1 when a row was chosen, 0 when cancelled or when the chosen row's
   // action ran.
   int exec() override;
   // The current row's text and data; empty and invalid without one.
   QString GetSelectedItem() const;
   QVariant GetSelectedData() const;
   widget::ListWidget* GetList() const noexcept { return m_list; }

protected:
   // Whether choosing the current row closes the dialog; the base: always.
   virtual bool OnItemSelected();

private:
   void OnAccept();
   void FitToList();

   widget::ListWidget* m_list;
};

} // namespace dialog
