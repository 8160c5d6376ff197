#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/service/LayoutHost.h"

#include <array>
#include <string_view>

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

// "Panel settings": the engine panel's optional items, one bit each. The
// clock and the temperature live in a wide screen's status bar, so a wide
// screen leaves their bits as they are.
class DialogEnginePanelExtras : public DialogMenuBase
{
public:
   struct Extra
   {
      unsigned bit;
      std::string_view title;
   };
   static const std::array<Extra, 9>& Extras();

   explicit DialogEnginePanelExtras(const layout::Host& host, QWidget* parent = nullptr);
   ~DialogEnginePanelExtras() override;

   // Twice the width at least three times the height.
   static bool IsWide(QSize screen) noexcept { return 2 * screen.width() >= 3 * screen.height(); }

private:
   layout::Host m_host;
};

} // namespace dialog
