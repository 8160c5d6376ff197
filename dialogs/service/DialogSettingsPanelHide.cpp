/*
 * Builds one toggle per panel the host lists and writes each switch into the layout block as an
 * inverted "hidden" flag. The constructor fills the rows; the destructor checks that at least one
 * is still on and then saves.
 */
#include "dialogs/service/DialogSettingsPanelHide.h"

#include "dialogs/service/LayoutRows.h"
#include "options/OptionTarvoLayout.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"

#include <QTreeWidgetItemIterator>

namespace dialog {

DialogSettingsPanelHide::DialogSettingsPanelHide(const layout::Host& host, QWidget* parent)
   : DialogMenuBase(Title<DialogSettingsPanelHide, Id::SettingsPanelHide>(), parent), m_host(host)
{
   setMinimumWidth(360);
   option::TarvoLayout* block = m_host.layout;
   if (block == nullptr || !m_host.panels) {
      return;
   }
   for (const auto& [name, role] : m_host.panels()) {
      const auto r = static_cast<option::layout::Role>(role);
      AddItem(
         layout::Toggle(name, !block->IsPanelRoleHidden(r), [block, r](bool on) { block->HidePanelRole(r, !on); }));
   }
}

DialogSettingsPanelHide::~DialogSettingsPanelHide()
{
   // The tree and its rows still exist here, since the base class is destroyed after this body.
   menu::MenuItemToggle* first = nullptr;
   bool anyOn = false;
   for (QTreeWidgetItemIterator it(GetTree()); *it != nullptr; ++it) {
      if (auto* toggle = dynamic_cast<menu::MenuItemToggle*>(menu::MenuItemBase::FromItem(*it))) {
         first = first != nullptr ? first : toggle;
         anyOn = anyOn || toggle->GetState();
      }
   }
   // With no rows first stays null and nothing is switched. The callback must run before the save,
   // or the panel shown again would not be stored.
   if (first != nullptr && !anyOn && first->callback) {
      first->callback(true);
   }
   layout::Save(m_host);
}

} // namespace dialog
