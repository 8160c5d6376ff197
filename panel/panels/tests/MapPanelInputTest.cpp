// The moving map of the chart panel under real input: presses and keys
// reach it through the window as a finger and the keys give them.
#include "app/GuiWait.h"
#include "app/Question.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/panels/PanelChart.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "services/update/ModelData.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The yes/no question, answered yes and recorded, while it lives.
class MarkerQuestion final : public core::AbstractQuestion
{
public:
   MarkerQuestion() { core::InstallQuestion(this); }
   ~MarkerQuestion() override { core::InstallQuestion(nullptr); }
   MarkerQuestion(const MarkerQuestion&) = delete;
   MarkerQuestion& operator=(const MarkerQuestion&) = delete;
   bool AskYesNo(const QString& text, QWidget*, bool focusYes) override
   {
      asked.push_back(text);
      yesFocused = focusYes;
      return true;
   }
   std::vector<QString> asked;
   bool yesFocused = false;
};

class MapPanelInput : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { paneltest::StartWindowApp("mappanelinput"); }

   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      window = paneltest::MakeModelWindow(*model, QSize(1024, 600), unit, board, options);
      chart = dynamic_cast<panel::PanelChart*>(window->ActivatePanel(panel::Role::Chart));
      ASSERT_NE(chart, nullptr);
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      ASSERT_TRUE(QTest::qWaitFor([this] { return window->GetFrameCount() >= 3; }, 30000));
   }

   // A press held until the window reports the long press.
   void LongPress(const QPoint& p)
   {
      const std::uint64_t frames = window->GetFrameCount();
      QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p);
      ASSERT_TRUE(QTest::qWaitFor([this] { return !window->GetLongPressTimer().isActive(); }, 30000));
      // The timer only says a long press may be due: the judgement takes its
      // place among the pilot's input, after what was made before it. The
      // test's release is stamped a double-click interval after its press,
      // so it must come after the judgement, as a finger still down would.
      ASSERT_TRUE(QTest::qWaitFor([] { return tarvo::GuiWait::Get().GetHeldCount() == 0; }, 30000));
      QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p);
      ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetFrameCount() > frames; }, 30000));
   }

   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   paneltest::FakeOptionServices options;
   std::unique_ptr<panel::MainPanel> window;
   panel::PanelChart* chart = nullptr;
};

// A long touch on the map starts pan mode; a second one asks for a marker
// and, answered yes, adds it to the user waypoints; Escape ends the pan.
TEST_F(MapPanelInput, LongTouchesPanThenDropAMarkerAndCancelEndsThePan)
{
   MarkerQuestion question;
   panel::chart::PanelItemMap* map = chart->GetMap();
   ASSERT_NE(map, nullptr);
   const QPoint centre(512, 300);
   const std::size_t markers = model->GetUserWaypoints().GetCount();

   LongPress(centre);
   EXPECT_TRUE(map->GetPan().IsActive());
   EXPECT_TRUE(question.asked.empty());

   LongPress(centre);
   ASSERT_EQ(question.asked.size(), 1u);
   EXPECT_EQ(question.asked[0], QStringLiteral("Do you want to create a marker?"));
   EXPECT_TRUE(question.yesFocused);
   EXPECT_EQ(model->GetUserWaypoints().GetCount(), markers + 1);
   EXPECT_TRUE(map->GetPan().IsActive()) << "still panning";

   QTest::keyClick(window.get(), Qt::Key_Escape);
   EXPECT_FALSE(map->GetPan().IsActive());
}

// While the map is panned a fast drag moves the map, not the page: the
// same drag turns the page once the pan has ended.
TEST_F(MapPanelInput, AFastDragWhileThePanIsOnMovesTheMapNotThePage)
{
   panel::chart::PanelItemMap* map = chart->GetMap();
   ASSERT_NE(map, nullptr);
   LongPress(QPoint(512, 300));
   ASSERT_TRUE(map->GetPan().IsActive());

   // 600 px leftwards in 100 ms by the events' own stamps, after the long
   // press's (Qt's test functions stamp their events on a counter of their own).
   unsigned long stamp = static_cast<unsigned long>(QTest::lastMouseTimestamp) + 2000;
   const auto finger = [&](QEvent::Type type, const QPoint& at, unsigned long ms) {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
      e.setTimestamp(ms);
      QApplication::sendEvent(window.get(), &e);
   };
   const auto swipeLeft = [&] {
      stamp += 2000;
      finger(QEvent::MouseButtonPress, QPoint(900, 300), stamp);
      finger(QEvent::MouseMove, QPoint(600, 300), stamp + 50);
      finger(QEvent::MouseButtonRelease, QPoint(300, 300), stamp + 100);
      QApplication::processEvents();
   };
   const float before = map->GetTargetCamera().longitude;
   swipeLeft();
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), panel::Role::Chart);
   EXPECT_NE(map->GetTargetCamera().longitude, before) << "the drag moves the map";

   QTest::keyClick(window.get(), Qt::Key_Escape);
   ASSERT_FALSE(map->GetPan().IsActive());
   swipeLeft();
   EXPECT_NE(window->GetPanels().GetCurrentRole(), panel::Role::Chart);
}

} // namespace
