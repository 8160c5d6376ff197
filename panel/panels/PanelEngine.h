#pragma once

#include "can/Id.h"
#include "panel/BoxLayout.h"
#include "panel/panels/AbstractEditablePanel.h"

#include <string>
#include <utility>
#include <vector>

namespace panel {

// The engine page (role 5): two rows of three engine gauges and a group of
// optional extras (trims, flaps, engine status, lamps, clock, OAT), beside
// the gauges on wide screens and below them otherwise.
class PanelEngine : public AbstractEditablePanel
{
public:
   PanelEngine(QSize screen, PanelHost host);

   void PrepareDraw(PainterGL*) override {}
   void Notify(unsigned int code) override;
   void SaveEditable() override;
   void FillEditable() override;
   void ClearEditable() override;

   void FillExtras();
   // The temperature parameters of the two temperature gauges.
   std::pair<std::vector<can::Id>, std::vector<can::Id>> SplitTemps() const;
   // The split of the displayable candidates, in candidate order.
   static std::pair<std::vector<can::Id>, std::vector<can::Id>> SplitTemps(const std::vector<can::Id>& f);
   static bool IsWide(QSize screen) noexcept { return 3 * screen.height() <= 2 * screen.width(); }

   LayoutHorizontal* GetFirstRow() const noexcept { return m_first; }
   LayoutHorizontal* GetSecondRow() const noexcept { return m_second; }
   AbstractBoxLayout* GetExtras() const noexcept { return m_extras; }
   AbstractBoxLayout* GetGaugeColumn() const noexcept { return m_column; }

   // After the pilot changed gauge index (0 to 5): its text stored, the new
   // gauge in the old one's place in its row.
   bool ChangeGauge(int index, gauge::utils::Type kind, const gauge::PitLists& lists) override;
   // The default text of gauge index.
   std::string DefaultGauge(int index) const;

private:
   // Action callbacks of the gauge rows and of the extras group.
   void ConfigRow(AbstractItemGroupEdit* group, AbstractItem* item);
   void ConfigExtra(AbstractItemGroupEdit* group, AbstractItem* item);
   std::unique_ptr<AbstractItem> CreateGauge(int index) const;
   // Wide screen: the gauge column's width. An extras column with nothing
   // in it gives its room to the gauges, except in edit mode, where the
   // pilot taps it to choose the extras.
   void FitColumns();

   LayoutHorizontal* m_first = nullptr;
   LayoutHorizontal* m_second = nullptr;
   AbstractBoxLayout* m_extras = nullptr;
   AbstractBoxLayout* m_column = nullptr;
   AbstractBoxLayout* m_outer = nullptr;
};

} // namespace panel
