// Where the panels put the look-ahead strip: on the chart panel at its two
// position-table rectangles when the map option asks for it, hidden with
// the map's overlays while panning; under the chart of the portrait chart
// panels, full width.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "panel/Commons.h"
#include "panel/Position.h"
#include "panel/chart/lookahead/LookAhead.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/panels/PanelChart.h"
#include "panel/panels/PanelModern.h"
#include "panel/panels/modern/ModernBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Builds the panels directly, without a window or a drawn frame: the tests look only at the items
// built and their rectangles.
class LookAheadPanelsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
   }

   // Only the model is set; the host's other fields keep their defaults. The model pointer is not
   // owned.
   panel::PanelHost Host() const
   {
      panel::PanelHost host;
      host.model = model.get();
      return host;
   }

   // Looks the strip up by item name; the cast gives null if the item of that name has another
   // type.
   static panel::chart::lookahead::LookAhead* FindStrip(panel::AbstractItemGroup& panel)
   {
      return dynamic_cast<panel::chart::lookahead::LookAhead*>(panel.FindItem(QStringLiteral("LookAhead")));
   }

   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
};

TEST_F(LookAheadPanelsTest, ChartPanelBuildsItWhenTheOptionIsOn)
{
   using panel::Id;
   const QSize size(1024, 600);
   panel::Commons::SetScreenSize(size);
   // The expected rectangles come from the position table itself, for the full variant on this
   // screen, so the test holds no coordinates of its own.
   const auto rect = [&size](Id id) {
      return panel::GetRect(id, panel::Variant::Full, panel::Screen::Landscape1024x600, size, 0);
   };
   for (const bool show : {false, true}) {
      // Set before the panel is built, with a fresh panel each round, as the strip's presence is
      // checked right after construction.
      model->GetOptions().maps.showTerrainProfile = show;
      panel::PanelChart chart(size, Host());
      panel::chart::lookahead::LookAhead* strip = FindStrip(chart);
      if (!show) {
         EXPECT_EQ(strip, nullptr);
         continue;
      }
      ASSERT_NE(strip, nullptr);
      EXPECT_EQ(strip->GetFirstRect(), rect(Id::TerrainProfileSmall));
      EXPECT_EQ(strip->GetSecondRect(), rect(Id::TerrainProfileLarge));
      // The strip starts out at the small rectangle.
      EXPECT_EQ(strip->GetGeometry(), strip->GetFirstRect());
      const std::vector<panel::AbstractItem*>& hidden = chart.GetMap()->GetHiddenWhilePanning();
      // The map must list this very strip, compared by pointer, among the items it hides.
      EXPECT_NE(std::find(hidden.begin(), hidden.end(), strip), hidden.end());
   }
}

TEST_F(LookAheadPanelsTest, PortraitChartPanelsPutItUnderTheChart)
{
   const QSize size(600, 1024);
   panel::Commons::SetScreenSize(size);
   for (const auto& [variant, role] : {std::pair{1, panel::Role::ComboChart}, std::pair{2, panel::Role::Chart}}) {
      panel::PanelModernPortrait portrait(variant, role, size, Host());
      panel::chart::lookahead::LookAhead* strip = FindStrip(portrait);
      ASSERT_NE(strip, nullptr) << variant;
      // Relative to the strip's own corner, hence 0, 0; its place in the panel is checked below
      // through its geometry.
      EXPECT_EQ(strip->GetFirstRect(), QRect(0, 0, 600, 230));
      // Both rectangles are the same, so there is no larger size to switch to here.
      EXPECT_EQ(strip->GetSecondRect(), strip->GetFirstRect());
      EXPECT_EQ(strip->GetSize(), QSize(600, 230));
      const auto* chart = dynamic_cast<panel::modern::ModernChart*>(portrait.FindItem(QStringLiteral("Modern-base")));
      ASSERT_NE(chart, nullptr);
      // QRect's bottom is top + height - 1: a chart 700 high from 0 ends at 699, and a strip
      // starting at 700 passes.
      EXPECT_GE(strip->GetGeometry().top(), chart->GetGeometry().bottom()) << variant;
   }
}

} // namespace
