#include "dialogs/base/DialogMenuBase.h"

#include "ui/menu/TreeMenu.h"

#include <QVBoxLayout>

namespace dialog {

DialogMenuBase::DialogMenuBase(const QString& title, QWidget* parent)
   : AbstractDialog(parent), m_tree(new menu::TreeMenu(nullptr, this))
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_tree);
   connect(m_tree, &menu::TreeMenu::ItemClicked, this, [this](menu::MenuItemBase* row) { OnClick(row); });
   connect(m_tree, &menu::TreeMenu::TarvoCancel, this, &QDialog::reject);
   m_tree->setFocus();
}

menu::MenuItemBase* DialogMenuBase::AddItem(menu::MenuItemBase* row)
{
   return m_tree->AddRow(row);
}

void DialogMenuBase::OnClick(menu::MenuItemBase*) {}

} // namespace dialog
