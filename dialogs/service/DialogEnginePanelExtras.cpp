/*
 * Lists the engine panel's optional items as toggles that write straight into the layout block,
 * and saves the layout when the dialog is destroyed.
 */
#include "dialogs/service/DialogEnginePanelExtras.h"

#include "dialogs/service/LayoutRows.h"
#include "options/OptionTarvoLayout.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemToggle.h"

namespace dialog {

// The bit is cast to EngineItemExtra, so the numbers must match that enum; the order of entries is
// only the order of rows.
const std::array<DialogEnginePanelExtras::Extra, 9>& DialogEnginePanelExtras::Extras()
{
   static constexpr std::array<Extra, 9> extras = {{
      {0, "Yaw trim"},
      {1, "Roll trim"},
      {2, "Pitch trim"},
      {3, "Flaps"},
      {4, "Engine status"},
      {5, "Local time"},
      {6, "Outside air temp."},
      {7, "Metal particles"},
      {8, "User switches"},
   }};
   return extras;
}

DialogEnginePanelExtras::DialogEnginePanelExtras(const layout::Host& host, QWidget* parent)
   : DialogMenuBase(Title<DialogEnginePanelExtras, Id::EnginePanelExtras>(), parent), m_host(host)
{
   option::TarvoLayout* block = m_host.layout;
   if (block == nullptr) {
      return;
   }
   using option::layout::EngineItemExtra;
   // For example, 1280 x 800 is wide since 2560 >= 2400, but 1024 x 768 is not since 2048 < 2304.
   const bool wide = IsWide(m_host.screen);
   for (const Extra& extra : Extras()) {
      const auto bit = static_cast<EngineItemExtra>(extra.bit);
      if (wide && (bit == EngineItemExtra::LocalTime || bit == EngineItemExtra::OutsideAirTemperature)) {
         continue;
      }
      AddItem(layout::Toggle(QString::fromLatin1(extra.title.data(), static_cast<int>(extra.title.size())),
                             block->IsEngineExtra(bit), [block, bit](bool on) { block->EnableEngineExtra(bit, on); }));
   }
}

// Saving here covers every way of closing the dialog, since a toggle has already changed the block
// and cancel does not undo it.
DialogEnginePanelExtras::~DialogEnginePanelExtras()
{
   layout::Save(m_host);
}

} // namespace dialog
