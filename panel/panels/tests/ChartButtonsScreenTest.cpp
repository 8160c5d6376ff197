// The buttons over the chart panel's map, driven by real presses on the
// window under the X server.

#include "app/TarvoModel.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/chart/items/ChartIcons.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/panels/PanelChart.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "services/update/ModelData.h"
// The QObject headers of the CAN link come after the state headers.
#include "app/TarvoUnitCAN.h"

#include <QApplication>
#include <QTest>

#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace chartbuttonstest {

namespace {

using namespace panel;

// Searches the item tree depth first and returns the first T in child order, or null if there is
// none. The children's smart pointers keep ownership, so the result is valid only as long as the
// panel that was searched.
template <typename T>
T* FindChartItem(const AbstractItemGroup& group)
{
   for (const auto& child : group.GetChildren()) {
      if (auto* found = dynamic_cast<T*>(child.get())) {
         return found;
      }
      // A child that is not a T itself may still hold one, so groups are entered at any depth.
      if (const auto* inner = dynamic_cast<const AbstractItemGroup*>(child.get())) {
         if (T* deeper = FindChartItem<T>(*inner)) {
            return deeper;
         }
      }
   }
   return nullptr;
}

class ChartButtonsScreenTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { paneltest::StartWindowApp("chartbuttons"); }
   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
   }

   // The caller owns the window and must let it go before the fixture's model, unit and board, to
   // which it holds plain pointers. A local in the test body does.
   std::unique_ptr<MainPanel> MakeShown(QSize size)
   {
      Commons::SetScreenSize(size);
      MainPanel::Environment env;
      env.model = model.get();
      env.displayUnit = &unit;
      env.board = &board;
      auto w = std::make_unique<MainPanel>(size, env);
      w->SetTicking(false);
      InitializePanels(*w, size, false, options);
      w->ActivatePanel(Role::Chart);
      w->show();
      // EXPECT rather than ASSERT: a fatal assertion needs a function returning void, so after a
      // timeout the window is still returned.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
      EXPECT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() >= 3; }, 20000));
      return w;
   }

   // The position is in window coordinates. The release follows 20 ms after the press, and pending
   // events are handled before returning, so the caller can check the result at once.
   static void Tap(MainPanel& w, QPoint at)
   {
      QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, at, 20);
      QApplication::processEvents();
   }

   // Declared before the model, which is built on it, and therefore destroyed after it.
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   paneltest::FakeOptionServices options;
};

// The buttons stand in a column at the map's right edge. A tap on the
// orientation button turns the map; a long press on the map starts the pan,
// whose button then shows with its ring, and a tap on it ends the pan.
TEST_F(ChartButtonsScreenTest, OrientationAndPanButtonsUnderRealPresses)
{
   model->GetOptions().maps.orientation = 1;
   auto w = MakeShown(QSize(1024, 600));
   auto* panel = dynamic_cast<PanelChart*>(w->GetActivePanel());
   ASSERT_NE(panel, nullptr);
   chart::PanelItemMap* map = panel->GetMap();
   auto* orient = FindChartItem<chart::ChartOrientIcon>(*panel);
   auto* pan = FindChartItem<chart::ChartPanIcon>(*panel);
   ASSERT_NE(orient, nullptr);
   ASSERT_NE(pan, nullptr);
   EXPECT_NE(FindChartItem<chart::ChartLayerIcon>(*panel), nullptr);
   EXPECT_NE(FindChartItem<chart::ChartDistanceIcon>(*panel), nullptr);

   const QPoint orientAt = w->MapToScreen(orient->GetLocalRect().center(), orient);
   // The button's centre must lie between x = 932 and x = 1012 on the 1024 px wide window.
   EXPECT_GT(orientAt.x(), 1024 - 92);
   EXPECT_LT(orientAt.x(), 1024 - 12);
   Tap(*w, orientAt);
   EXPECT_EQ(map->GetOrientation(), vazu::MapOrientation::NorthUp);
   // The tap turns the map but leaves the stored option at 1.
   EXPECT_EQ(model->GetOptions().maps.orientation, 1);

   // The pan button is in the tree from the start, merely hidden, which is why the search above
   // finds it.
   EXPECT_FALSE(pan->IsVisible());
   const QPoint onMap(300, 300);
   QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, onMap);
   // The button stays down until the pan is active; an earlier release would cut the long press
   // short.
   EXPECT_TRUE(QTest::qWaitFor([&] { return map->GetPan().IsActive(); }, 20000));
   QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, onMap);
   ASSERT_TRUE(pan->IsVisible());

   // The ring, yellow, around the button's centre.
   const std::uint64_t shown = w->GetFrameCount();
   w->update();
   // At least two more frames must be counted, so a count of 10 waits for 12 and the grab shows
   // the pan button.
   ASSERT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() > shown + 1; }, 20000));
   const QImage shot = w->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
   const QPoint centre = w->MapToScreen(pan->GetLocalRect().center(), pan);
   // The ring is looked for at 30 % of the button's width from its centre: 24 px for a width of
   // 80.
   const int r = static_cast<int>(0.3f * pan->GetWidth());
   int yellow = 0;
   for (const QPoint& p : {QPoint(0, -r), QPoint(r, 0), QPoint(0, r), QPoint(-r, 0)}) {
      // Five samples on a diagonal through each of the four points cross the ring whether it runs
      // level or upright there.
      for (int d = -2; d <= 2; ++d) {
         const QColor c = shot.pixelColor(centre + p + QPoint(d, d));
         yellow += c.red() > 180 && c.green() > 160 && c.blue() < 80 ? 1 : 0;
      }
   }
   // At least 9 of the 20 samples; one side gives 5 at most, so a single yellow spot cannot pass.
   EXPECT_GT(yellow, 8);

   Tap(*w, centre);
   EXPECT_FALSE(map->GetPan().IsActive());
   EXPECT_FALSE(pan->IsVisible());
}

} // namespace

} // namespace chartbuttonstest
