#pragma once

#include "panel/AbstractItemConfig.h"
#include "panel/BoxLayout.h"
#include "panel/gauges/minibar/Minibar.h"
#include "panel/panels/AbstractEditablePanel.h"

namespace panel {

// The dial-gauge page (role 3): airspeed over RPM/manifold on the left, a
// centre of attitude with map, map only or attitude with HSI, altimeter
// over vertical speed on the right, and on narrow screens a mini panel at
// the foot of each side. Every choice is stored in the layout option as it
// is made.
class PanelClassic : public AbstractEditablePanel
{
public:
   PanelClassic(QSize screen, PanelHost host);

   // The round map follows the aircraft once a frame, before it draws.
   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL*) override {}
   std::vector<menu::MenuItemBase*> GetMenuItems() override;
   void SaveEditable() override;
   void FillEditable() override;
   void ClearEditable() override;

   void ConstructCenter(LayoutVertical* centre);
   void ConstructMinis(LayoutVertical* left, LayoutVertical* right);
   std::unique_ptr<AbstractItem> CreateGauge(int index);
   // After the pilot changed gauge index (0 to 3): its text stored, the new
   // gauge in the old one's place in its column.
   bool ChangeGauge(int index, gauge::utils::Type kind, const gauge::PitLists& lists) override;
   void ConfigCenter(AbstractItemGroupEdit*, AbstractItem*);
   void ConfigSide(AbstractItemGroupEdit*, AbstractItem* item);
   void ConfigMini(AbstractItemConfig* item);
   // The mini engine strip of the text stored under its key, or of the
   // default; null without parameters.
   std::unique_ptr<minibar::Minibar> CreateMinibar() const;
   // The mini panel of a slot choice.
   std::unique_ptr<AbstractItem> CreateMini(int choice) const;
   // Opens the group editor of the strip.
   void EditMiniEngine(minibar::Minibar* strip);
   // After the pilot edited the mini engine's groups: unless they are the
   // strip's own, their text stored and the strip built again in its place;
   // true when the options were saved.
   bool ChangeMiniEngine(minibar::Minibar* strip, const minibar::GroupData& groups);

   LayoutVertical* GetLeft() const noexcept { return m_left; }
   LayoutVertical* GetCentre() const noexcept { return m_centre; }
   LayoutVertical* GetRight() const noexcept { return m_right; }
   static int SideWidth(QSize panel);

private:
   LayoutVertical* m_left = nullptr;
   LayoutVertical* m_centre = nullptr;
   LayoutVertical* m_right = nullptr;
};

} // namespace panel
