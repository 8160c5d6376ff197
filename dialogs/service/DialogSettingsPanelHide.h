#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/service/LayoutHost.h"

namespace dialog {

// "Show/hide screens": one on/off row per screen that can be hidden. At
// least one stays shown: closing with all off shows the first again.
class DialogSettingsPanelHide : public DialogMenuBase
{
public:
   explicit DialogSettingsPanelHide(const layout::Host& host, QWidget* parent = nullptr);
   ~DialogSettingsPanelHide() override;

private:
   layout::Host m_host;
};

} // namespace dialog
