/*
 * Declares the editor that works on its own copy of a group, which the caller fetches with
 * GetGroup and compares with the original.
 */
#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "panel/gauges/minibar/Minibar.h"

namespace dialog {

// "Group": one group's title and parameter references.
class DialogMiniEngineGroupConfig : public DialogMenuBase
{
public:
   using Group = panel::minibar::GroupData::value_type;
   // Negative, so it cannot match a list position used as a row id.
   static constexpr int AddId = -3;

   DialogMiniEngineGroupConfig(Group group, const parameters::Host& host, QWidget* parent = nullptr);

   const Group& GetGroup() const noexcept { return m_group; }
   bool IsParametersChanged() const noexcept { return m_parametersChanged; }

   void PopulateMenu();
   // An index outside the list is ignored.
   void HandleParameter(int index);
   void HandleAdd();

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   Group m_group;
   parameters::Host m_host;
   bool m_parametersChanged = false;
};

} // namespace dialog
