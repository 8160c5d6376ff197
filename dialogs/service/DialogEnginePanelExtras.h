#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/service/LayoutHost.h"

#include <array>
#include <string_view>

namespace dialog {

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
