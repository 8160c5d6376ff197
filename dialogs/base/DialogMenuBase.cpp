#include "dialogs/base/DialogMenuBase.h"

#include "panel/Commons.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

#include <QBoxLayout>

namespace dialog {

DialogMenuBase::DialogMenuBase(const QString& title, QWidget* parent)
   : AbstractDialog(parent), m_tree(new menu::TreeMenu(nullptr, this))
{
   SetTitle(title);
   // On the board's screens the buddy stands beside the list; elsewhere
   // the width is unknown, so it goes below.
   QBoxLayout* layout = nullptr;
   if (panel::Commons::s_eScreen == panel::Screen::Other)
      layout = new QVBoxLayout(this);
   else
      layout = new QHBoxLayout(this);
   layout->addWidget(m_tree);
   connect(m_tree, &menu::TreeMenu::ItemClicked, this, [this](menu::MenuItemBase* row) { OnClick(row); });
   connect(m_tree, &menu::TreeMenu::TarvoCancel, this, [this] { reject(); });
   m_tree->setFocus();
}

menu::MenuItemBase* DialogMenuBase::AddItem(menu::MenuItemBase* row)
{
   return m_tree->AddRow(row);
}

menu::MenuItemCallback* DialogMenuBase::AddItem(const std::function<void()>& action, const QString& text,
                                                icon::Id icon)
{
   auto* row = new menu::MenuItemCallback(text, icon::Icons::GetIcon(icon));
   row->command = action;
   m_tree->AddRow(row);
   return row;
}

void DialogMenuBase::AddBuddy(QWidget* widget, int spacing)
{
   auto* box = qobject_cast<QBoxLayout*>(layout());
   if (box == nullptr)
      return;
   if (spacing > 0)
      box->addSpacing(spacing);
   box->addWidget(widget);
}

void DialogMenuBase::Handle(const menu::MenuItemBase*) {}

void DialogMenuBase::OnClick(menu::MenuItemBase* row)
{
   Handle(row);
}

} // namespace dialog
