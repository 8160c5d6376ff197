#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/service/LayoutHost.h"

namespace dialog {

// "Layout": the main window's edit mode, the start screen, the hidden
// screens, swiping, the push of the layout to the other display and the
// video at start. Rows write into the option blocks at once; closing saves.
class DialogSettingsLayout : public DialogMenuBase
{
public:
   static constexpr const char* NotSentText = "Layout was not sent to the other display.";

   explicit DialogSettingsLayout(const layout::Host& host, QWidget* parent = nullptr);
   ~DialogSettingsLayout() override;

   void OnTogglePanels();
   // Sends the stored layout to the other display; false (and a notice)
   // when it did not get there.
   bool Transfer();
   void OnSave();

private:
   layout::Host m_host;
};

} // namespace dialog
