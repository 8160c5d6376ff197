/*
 * Shows menu rows in a two-column tree and turns knob, OK, cancel and touch into row actions. Rows
 * enter through Adopt, which gives them the shared painter and stores their address; the delegate
 * reads that address back from the model index to let a row paint and size itself. Activation and
 * OK both end in OnEditStart, which opens an editor or emits ItemClicked. For in-place rows the
 * delegate creates an edit box and passes its text to the row until the edit ends.
 */
#include "ui/menu/TreeMenu.h"

#include "app/base/FocusRequest.h"

#include "foundation/log/Log.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemPaint.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/ScreenScale.h"

#include <QApplication>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScroller>

#include <algorithm>

namespace menu {

namespace {
// One value for all trees, read each time a row is edited, so a change takes effect from the next
// edit.
int editCancelMs = TreeMenu::DefaultEditCancelMs;
}

void TreeMenu::SetEditCancelMs(int ms) noexcept
{
   editCancelMs = ms;
}

// Needs a type above 1, a stored address and a painter; otherwise the standard painting applies.
// sizeHint already accepts type 1, so such a row is sized by itself but drawn by the standard
// delegate.
void TreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
   const MenuItemBase* row = static_cast<MenuItemBase*>(index.data(MenuItemBase::AddressRole).value<void*>());
   if (row != nullptr && index.data(MenuItemBase::TypeRole).toInt() > 1 && row->GetPainter() != nullptr) {
      row->Paint(painter, option);
      return;
   }
   QStyledItemDelegate::paint(painter, option, index);
}

QSize TreeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
   const MenuItemBase* row = static_cast<MenuItemBase*>(index.data(MenuItemBase::AddressRole).value<void*>());
   if (index.column() == 0 && row != nullptr && index.data(MenuItemBase::TypeRole).toInt() > 0
       && row->GetPainter() != nullptr) {
      // The option passed in is const and not yet filled for this index, so a copy is completed
      // before the row measures itself.
      QStyleOptionViewItem o(option);
      initStyleOption(&o, index);
      return row->GetSize(o);
   }
   return QStyledItemDelegate::sizeHint(option, index);
}

QWidget* TreeItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
   auto* editor = new widget::EditBox(QString(), widget::EditBox::Default, parent);
   editor->setFocusPolicy(Qt::StrongFocus);
   editor->SetEditMode();
   connect(editor, &widget::EditBox::TarvoOk, this, &TreeItemDelegate::OnEditFinished);
   connect(editor, &widget::EditBox::TarvoEditCancel, this, &TreeItemDelegate::OnEditFinished);
   connect(editor, &widget::EditBox::textEdited, this, &TreeItemDelegate::OnValueChanged);
   MenuItemBase* row = static_cast<MenuItemBase*>(index.data(MenuItemBase::AddressRole).value<void*>());
   // The edited row is remembered here because the later signals carry no index. It stays null for
   // a row of another kind, and the handlers then leave the row alone.
   m_edited = index.data(MenuItemBase::TypeRole).toInt() > 1 ? dynamic_cast<MenuItemInplaceEdit*>(row) : nullptr;
   m_editor = editor;
   return editor;
}

void TreeItemDelegate::setEditorData(QWidget* editor, const QModelIndex&) const
{
   auto* box = qobject_cast<widget::EditBox*>(editor);
   // The title "Search" acts as a prompt: the box stays empty for it, while a text entered earlier
   // is offered again for changing.
   if (box != nullptr && m_edited != nullptr && m_edited->GetTitle() != QLatin1String("Search"))
      box->setText(m_edited->GetTitle());
}

// Empty on purpose of the flow: OnEditFinished has already put the text into the row, and the
// commitData it emits must not make the base class write to the model as well.
void TreeItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void TreeItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
   editor->setGeometry(option.rect.adjusted(3, 3, -3, -3));
}

bool TreeItemDelegate::eventFilter(QObject*, QEvent*)
{
   return false;
}

void TreeItemDelegate::OnEditFinished()
{
   // The box is known only as the sender of the signal, so a direct call of this slot does
   // nothing. OK and cancel both arrive here, and the text the box holds at that moment becomes
   // the title.
   auto* box = qobject_cast<widget::EditBox*>(sender());
   if (box == nullptr)
      return;
   if (m_edited != nullptr)
      m_edited->SetTitle(box->text());
   Q_EMIT commitData(box);
   Q_EMIT closeEditor(box, QAbstractItemDelegate::NoHint);
   // Cleared after closeEditor, so that no later signal reaches a row through a pointer from a
   // finished edit.
   m_edited = nullptr;
   m_editor = nullptr;
}

void TreeItemDelegate::OnValueChanged(const QString& text)
{
   if (m_edited != nullptr)
      m_edited->ValueChanged(text);
}

// The tree owns the painter from here on, and rows hold only a plain pointer to it.
TreeMenu::TreeMenu(AbstractMenuItemPaint* painter, QWidget* parent)
   : QTreeWidget(parent), m_painter(painter != nullptr ? painter : new DefaultMenuItemPainter())
{
   qRegisterMetaType<menu::MenuItemBase*>();
   setMinimumWidth(250);
   setColumnCount(2);
   header()->setSectionResizeMode(QHeaderView::ResizeToContents);
   header()->setStretchLastSection(true);
   header()->setDefaultSectionSize(widget::ScreenScale::Pixel(55));
   setRootIsDecorated(false);
   setHeaderHidden(true);
   setIndentation(0);
   setEditTriggers(QAbstractItemView::NoEditTriggers);
   setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
   setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
   setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
   setAllColumnsShowFocus(true);
   setSelectionMode(QAbstractItemView::SingleSelection);
   setSelectionBehavior(QAbstractItemView::SelectRows);
   auto* delegate = new TreeItemDelegate(this);
   // Only the first column uses this delegate. Rows added through AddRow span both columns, so it
   // covers their whole width.
   setItemDelegateForColumn(0, delegate);
   setIconSize(widget::ScreenScale::Pixel(QSize(32, 32)));
   QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
   connect(this, &QTreeWidget::itemActivated, this, &TreeMenu::OnEditStart);
   connect(delegate, &QAbstractItemDelegate::closeEditor, this, &TreeMenu::EditFinish);
   connect(this, &QTreeWidget::currentItemChanged, this, &TreeMenu::OnSelectionChange);
}

TreeMenu::~TreeMenu()
{
   TARVO_DEBUG(ui, "Delete Tree Menu");
   QScroller::ungrabGesture(viewport());
   // The rows refer to the painter: they go first.
   clear();
}

// A row that brings its own painter keeps it. The address is stored before the row enters the
// tree, where the delegate may ask for it.
void TreeMenu::Adopt(MenuItemBase* row)
{
   if (row->GetPainter() == nullptr)
      row->SetPainter(m_painter.get());
   row->StoreAddress();
}

void TreeMenu::AddItem(MenuItemBase* row)
{
   Adopt(row);
   if (m_group != nullptr)
      m_group->addChild(row);
   else
      addTopLevelItem(row);
   // The first row added becomes current, so OK and the knob have a starting point without a call
   // to SetCurrentItem.
   if (currentItem() == nullptr)
      setCurrentItem(row);
   // The list widens with its content and never narrows again: a first column of 300 against a
   // minimum of 250 sets the minimum to 350.
   if (columnWidth(0) > minimumWidth())
      setMinimumWidth(columnWidth(0) + 50);
   updateGeometry();
}

MenuItemBase* TreeMenu::AddRow(MenuItemBase* row)
{
   // Null passes through, so the result of a row factory can be handed in unchecked.
   if (row == nullptr)
      return nullptr;
   AddItem(row);
   // Spanning is a property of the view, so the row must already be in the tree.
   row->setFirstColumnSpanned(true);
   return row;
}

MenuItemBase* TreeMenu::AddRow(const QString& title, const QVariant& data, const QIcon& icon, unsigned int type)
{
   auto* row = new MenuItemBase();
   row->SetType(type);
   row->SetTitle(title);
   row->SetIcon(icon);
   row->SetUserData(data);
   return AddRow(row);
}

MenuItemBase* TreeMenu::AddRow(const QString& title, const QString& value, const QVariant& data)
{
   MenuItemBase* row = AddRow(title, data, QIcon(), type::Info);
   row->SetInfoBottom(value);
   return row;
}

MenuItemBase* TreeMenu::AddRow(const QString& title, const QString& description, const QString& infoTop,
                               const QString& infoBottom, const QVariant& data, const QIcon& icon, unsigned int type)
{
   MenuItemBase* row = AddRow(title, data, icon, type);
   row->SetDescription(description);
   row->SetInfoTop(infoTop);
   row->SetInfoBottom(infoBottom);
   return row;
}

// Groups do not nest: a new header always stands at the top level and takes over as the parent of
// the rows that follow.
MenuItemBase* TreeMenu::AddGroup(const QString& title)
{
   auto* group = new MenuItemBase();
   group->setData(0, Qt::DisplayRole, title);
   group->SetPainter(m_painter.get());
   group->StoreAddress();
   group->SetType(type::GroupHeader);
   addTopLevelItem(group);
   group->setExpanded(true);
   group->setFirstColumnSpanned(true);
   QLinearGradient gradient(0, 0, 0, 10);
   gradient.setColorAt(0, Qt::darkGray);
   gradient.setColorAt(1, QColor(Qt::darkGray).darker(200));
   group->setData(0, Qt::BackgroundRole, QBrush(gradient));
   group->setData(0, Qt::TextAlignmentRole, static_cast<int>(Qt::AlignCenter));
   m_group = group;
   return group;
}

void TreeMenu::InsertItem(MenuItemBase* row, QTreeWidgetItem* before)
{
   Adopt(row);
   // A null item, or one inside a group, has no top-level index and gives -1, which appends. With
   // five rows, an item at index 2 puts the new row at 2, and null puts it at 5. An open group is
   // ignored.
   const int at = indexOfTopLevelItem(before);
   insertTopLevelItem(at < 0 ? topLevelItemCount() : at, row);
   row->setFirstColumnSpanned(true);
}

void TreeMenu::Clear()
{
   clear();
   // clear() deletes the header too; without this reset the next AddItem would add its row to a
   // deleted group.
   m_group = nullptr;
}

void TreeMenu::SetCurrentItem(MenuItemBase* row)
{
   setCurrentItem(row);
   scrollToItem(row);
}

// A header with children is not compared itself, only its children are. If nothing matches, the
// current row stays.
void TreeMenu::SelectId(int id)
{
   for (int i = 0; i < topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = topLevelItem(i);
      if (top->childCount() > 0) {
         for (int c = 0; c < top->childCount(); ++c) {
            MenuItemBase* row = MenuItemBase::FromItem(top->child(c));
            bool ok = false;
            // The ok flag matters for id 0: user data that is no number also converts to 0 and
            // would match.
            if (row != nullptr && row->GetUserData().toInt(&ok) == id && ok) {
               SetCurrentItem(row);
               return;
            }
         }
         continue;
      }
      MenuItemBase* row = MenuItemBase::FromItem(top);
      bool ok = false;
      if (row != nullptr && row->GetUserData().toInt(&ok) == id && ok) {
         setCurrentItem(row);
         return;
      }
   }
}

bool TreeMenu::HandleOk()
{
   OnEditStart(currentItem(), 0);
   return true;
}

bool TreeMenu::HandleCancel()
{
   Q_EMIT TarvoCancel();
   return true;
}

bool TreeMenu::HandleKnob(bool clockwise)
{
   QTreeWidgetItem* at = currentItem();
   if (at == nullptr)
      return true;
   for (QTreeWidgetItem* next = at;;) {
      // Steps from row to row as displayed, across group borders. From the last row of one group
      // the next header is passed over and the first row of the following group becomes current.
      // If only headers or hidden rows remain, the selection does not move.
      next = clockwise ? itemBelow(next) : itemAbove(next);
      if (next == nullptr)
         return true; // either end: no wrap
      if (next->isHidden() || next->data(0, MenuItemBase::TypeRole).toInt() == static_cast<int>(type::GroupHeader))
         continue;
      setCurrentItem(next);
      scrollToItem(next);
      return true;
   }
}

void TreeMenu::OnEditStart(QTreeWidgetItem* item, int)
{
   if (item == nullptr)
      return;
   // The menu closes before the action starts, so an editor opens over the window and not over the
   // menu. Slots on this signal must not delete the rows, since item is used below.
   if (closeOnChoice)
      Q_EMIT TarvoCancel();
   MenuItemBase* row = MenuItemBase::FromItem(item);
   // Rows with an editor of their own come before the editable flag, and ItemClicked is left for
   // the plain rows. A group header reaches neither.
   if (auto* edit = dynamic_cast<AbstractMenuItemEdit*>(row)) {
      edit->Edit(editCancelMs);
      return;
   }
   if ((item->flags() & Qt::ItemIsEditable) != 0) {
      editItem(item, 0);
      return;
   }
   if (row != nullptr && row->GetType() != static_cast<int>(type::GroupHeader))
      Q_EMIT ItemClicked(row);
}

void TreeMenu::OnSelectionChange(QTreeWidgetItem* current, QTreeWidgetItem*)
{
   // Emptying the tree leaves no current item, and that is not reported as a selection.
   if (current != nullptr)
      Q_EMIT SelectionChanged(MenuItemBase::FromItem(current));
}

QSize TreeMenu::sizeHint() const
{
   // Three rows of 40 give 126. The walk includes rows in expanded groups and ends as soon as the
   // sum passes the maximum height, since more would not be shown.
   int height = 6;
   for (QTreeWidgetItem* item = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; item != nullptr;
        item = itemBelow(item)) {
      if (item->isHidden())
         continue;
      height += sizeHintForIndex(indexFromItem(item)).height();
      if (height > maximumHeight())
         break;
   }
   // What the rows ask for, not what the visible list allows.
   return QSize(QTreeWidget::sizeHintForColumn(0) + QTreeWidget::sizeHintForColumn(1), height);
}

int TreeMenu::sizeHintForColumn(int column) const
{
   const int hint = QTreeWidget::sizeHintForColumn(column);
   // Before the list is shown its viewport has no final width to limit by, so the full wish is
   // returned. Once visible, a wish of 400 in a viewport of 300 becomes 300.
   if (column != 0 || !isVisible() || viewport()->width() <= 0)
      return hint;
   return std::min(hint, viewport()->width());
}

void TreeMenu::focusOutEvent(QFocusEvent* event)
{
   TARVO_LOG(ui, "TreeMenu focusOut");
   // A message pop-up borrows the keys only until it is acknowledged, a
   // wait's notice until the wait ends: the menu stays open under them.
   if (closeOnChoice && QApplication::activePopupWidget() == nullptr
       && !core::FocusRequest::IsBorrowing(QApplication::focusWidget())
       && !core::FocusRequest::IsBorrowing(QApplication::activeModalWidget()))
      Q_EMIT TarvoCancel();
   QTreeWidget::focusOutEvent(event);
}

void TreeMenu::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
   QTreeWidget::drawRow(painter, option, index);
   // The painter goes on to the next rows, so the pen is put back after the separator.
   const QPen old = painter->pen();
   painter->setPen(Qt::darkGray);
   painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
   painter->setPen(old);
}

void TreeMenu::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

} // namespace menu
