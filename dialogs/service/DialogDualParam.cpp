/*
 * Offers a left and a right parameter reference as two rows, each showing the long name of its
 * parameter. Choosing a row opens DialogConfigPIT on that side, and a changed result is stored in
 * the member and shown by rebuilding the menu.
 */
#include "dialogs/service/DialogDualParam.h"

#include "dialogs/service/DialogConfigPIT.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

namespace dialog::modern {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogDualParam>(Id::DualParam));

using gauge::DialogConfigPIT;

DialogDualParam::DialogDualParam(const QString& title, const panel::item::utils::ParIndTit& left,
                                 const panel::item::utils::ParIndTit& right, const parameters::Host& host,
                                 QWidget* parent)
   : DialogMenuBase(title, parent), m_left(left), m_right(right), m_host(host)
{
   PopulateMenu();
}

void DialogDualParam::PopulateMenu()
{
   GetTree()->Clear();
   // Each row captures the address of a member, not of anything in the tree, so the address stays
   // valid when Clear drops the rows.
   for (auto [title, side] : {std::pair{QStringLiteral("Left parameter"), &m_left},
                              std::pair{QStringLiteral("Right parameter"), &m_right}}) {
      menu::MenuItemCallback* row =
         AddItem([this, title, side] { OnEditParameter(title, *side); }, title, icon::Id::Parameters);
      row->SetInfoBottom(DialogConfigPIT::LongName(*side));
      row->SetType(menu::type::Info);
   }
}

void DialogDualParam::OnEditParameter(const QString& title, panel::item::utils::ParIndTit& side)
{
   // Only the parameter can be changed here: index, title and removal are not offered.
   DialogConfigPIT editor(title, side, DialogConfigPIT::ChangeParameter, m_host, this);
   editor.exec();
   m_parametersChanged = m_parametersChanged || editor.IsParametersChanged();
   if (!(editor.GetPIT() == side)) {
      side = editor.GetPIT();
      PopulateMenu();
   }
}

} // namespace dialog::modern
