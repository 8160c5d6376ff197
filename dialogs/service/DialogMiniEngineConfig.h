#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "panel/gauges/minibar/Minibar.h"

namespace dialog {

// "Mini engine config": the titled parameter groups of the classic panel's
// mini engine strip, at least four. The caller reads the groups after exec;
// a reset leaves none.
class DialogMiniEngineConfig : public DialogMenuBase
{
public:
   static constexpr std::size_t MinGroups = 4;

   DialogMiniEngineConfig(panel::minibar::GroupData groups, const parameters::Host& host, QWidget* parent = nullptr);

   const panel::minibar::GroupData& GetGroups() const noexcept { return m_groups; }
   bool IsParametersChanged() const noexcept { return m_parametersChanged; }

   void PopulateMenu();
   void OnResetToDefault();

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   panel::minibar::GroupData m_groups;
   parameters::Host m_host;
   bool m_parametersChanged = false;
};

} // namespace dialog
