// A double tap on an airfield of the chart, on the program's input road with
// its events stamped as the window system stamps them: the first tap asks
// "Select" / "Details" under the finger; the second, a little beside the
// first as a finger lands again (10 to 40 px), does nothing in that
// question, at two screen sizes. A tap there once the double-click time is
// over chooses, as the pilot's next input.

#include "app/TarvoModel.h"
#include "app/TarvoProxyStyle.h"
#include "app/TarvoUnitCAN.h"
#include "app/input/InputRoad.h"
#include "app/input/InputStamp.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/HashContainer.h"
#include "panel/MainPanel.h"
#include "panel/PanelRole.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/MapSettled.h"
#include "panel/panels/PanelChart.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "panel/tests/support/WindowApp.h"
#include "program/InstallDialogs.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/widget/ListWidget.h"

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The window system's entry for a mouse event with its own stamp, as Qt's
// test library reaches it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace chartdoubletap {

constexpr const char* FieldName = "ZZDT";

// What a tap on the field came to: whether the question showed, where the
// second tap landed in it, whether it was still open after that, and the
// dialogs that showed after it.
struct Outcome
{
   bool asked = false;
   bool onRow = false;   // the second tap landed on a row of the question
   bool stillOpen = false;
   std::vector<QString> after;
};

class ChartDoubleTap : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      paneltest::StartWindowApp("chart-double-tap");
      file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   }

   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      // The program's style: a row acts on one tap.
      m_style = QApplication::style()->objectName();
      QApplication::setStyle(new TarvoProxyStyle);
      road.Install();
      core::input_stamp::SetWindowSystemClockReader([this]() -> std::optional<std::uint32_t> {
         if (!clock) {
            return std::nullopt;
         }
         return clock->Now();
      });
   }

   void TearDown() override
   {
      window.reset();
      dialog::Registry::Get().Clear();
      menu::Dialogs::Install(nullptr);
      core::input_stamp::SetWindowSystemClockReader({});
      clock.reset();
      if (!m_style.isEmpty()) {
         QApplication::setStyle(m_style);
      }
   }

   // The chart at that size, drawn, with one airfield under the map's point
   // at the ratio given of its size; returns that point on the window, none
   // when the chart could not be made.
   std::optional<QPoint> ChartWithAField(QSize size, QPointF ratio)
   {
      // The map lays out on the real clock; the test's goes on from where
      // it was after.
      const std::uint32_t was = clock ? clock->Now() : 0;
      clock.reset();
      window.reset();
      dialog::Registry::Get().Clear();
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      program::InstallDialogs(dialog::Registry::Get(), model.get());
      window = paneltest::MakeModelWindow(*model, size, unit, board, options);
      auto* chart = dynamic_cast<panel::PanelChart*>(window->ActivatePanel(panel::Role::Chart));
      if (chart == nullptr || chart->GetMap() == nullptr) {
         ADD_FAILURE() << "no chart";
         return std::nullopt;
      }
      window->move(0, 0);
      window->show();
      window->activateWindow();
      if (!QTest::qWaitForWindowExposed(window.get())) {
         ADD_FAILURE() << "the window never showed";
         return std::nullopt;
      }
      // The map has laid out and its camera has come down to where it is
      // set: its conversions hold for the screen from then on.
      panel::chart::PanelItemMap& map = *chart->GetMap();
      const bool laidOut = QTest::qWaitFor([&map] { return charttest::MapSettled(map); }, 60000);
      if (!laidOut) {
         ADD_FAILURE() << "the map never laid out";
         return std::nullopt;
      }
      const QPoint onMap(static_cast<int>(map.GetWidth() * ratio.x()), static_cast<int>(map.GetHeight() * ratio.y()));
      // With a runway, so the question offers its details too.
      auto field = std::make_unique<vazu::waypoint::airfield::Airfield>();
      field->Set(0, "Double tap field", FieldName, 2, map.GetGeodeticCoordinate(QPointF(onMap)), 0);
      field->GetRunways().emplace_back("09/27", 800.0f, 20.0f, vazu::waypoint::airfield::Runway::Surface::Grass,
                                       vazu::waypoint::airfield::Runway::Operation::Active,
                                       vazu::waypoint::airfield::Runway::Direction(),
                                       vazu::waypoint::airfield::Runway::Direction());
      vazu::waypoint::HashContainer database;
      database.Add(std::move(field));
      const std::filesystem::path wpt = root.Get() / ("wpt-" + std::to_string(size.width()));
      std::filesystem::create_directories(root.Get() / "air");
      std::filesystem::create_directories(wpt);
      if (!database.Save(wpt / "DoubleTap-V3.wpt", 2)) {
         ADD_FAILURE() << "the field was not saved";
         return std::nullopt;
      }
      model->GetNavigationStore().Load(root.Get() / "air", wpt, [](const std::string&) {});
      // The window system stamps on the test's clock from here on.
      const std::uint32_t now = common::GetTime() + 1000;
      clock = std::make_unique<common::FakeMonotonicClock>(
         static_cast<std::int32_t>(was - now) > 0 ? was + 1000 : now);
      return window->MapToScreen(onMap, &map);
   }

   // A press or release of the window system on the window under a screen
   // point, made at `at`; the clock is on at least there.
   void Mouse(QWindow* on, QEvent::Type type, const QPoint& global, std::uint32_t at)
   {
      if (static_cast<std::int32_t>(at - clock->Now()) > 0) {
         clock->Set(at);
      }
      const bool press = type == QEvent::MouseButtonPress;
      qt_handleMouseEvent(on, on->mapFromGlobal(global), global, press ? Qt::LeftButton : Qt::NoButton,
                          Qt::LeftButton, type, Qt::NoModifier, static_cast<int>(at));
   }
   void Tap(QWindow* on, const QPoint& global, std::uint32_t at)
   {
      Mouse(on, QEvent::MouseButtonPress, global, at);
      Mouse(on, QEvent::MouseButtonRelease, global, at + 40);
   }

   // A tap on the field (at, on the window) and, once its question shows,
   // a second tap `offset` from the first, `after` ms after the first's
   // press. What the question does with the second is read before the
   // question is closed; any dialog that shows after it is closed too.
   Outcome TapTwice(const QPoint& at, const QPoint& offset, std::uint32_t after)
   {
      Outcome outcome;
      const QPoint global = window->mapToGlobal(at);
      const std::uint32_t t = clock->Now() + 1000;
      bool answered = false;
      QTimer watch;
      watch.setInterval(1);
      QObject::connect(&watch, &QTimer::timeout, [&] {
         QWidget* modal = QApplication::activeModalWidget();
         if (modal == nullptr || !modal->isVisible()) {
            return;
         }
         if (answered) {
            outcome.after.push_back(modal->windowTitle());
            modal->close();
            return;
         }
         auto* question = dynamic_cast<dialog::DialogListSelect*>(modal);
         if (question == nullptr || !QTest::qWaitForWindowExposed(question)) {
            return;
         }
         answered = true;
         outcome.asked = question->windowTitle() == QLatin1String(FieldName);
         widget::ListWidget* rows = question->GetList();
         outcome.onRow = rows->itemAt(rows->viewport()->mapFromGlobal(global + offset)) != nullptr;
         Tap(question->windowHandle(), global + offset, t + after);
         outcome.stillOpen = question->isVisible() && question->result() == 0;
         if (outcome.stillOpen) {
            question->reject();
         }
      });
      watch.start();
      Tap(window->windowHandle(), global, t);
      watch.stop();
      return outcome;
   }

   std::size_t Flown() const { return model->GetNavigation().GetCoreGuard().GetCore().route.waypoints.size(); }

   scratch::Folder root{"chart-double-tap"};
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   paneltest::FakeOptionServices options;
   std::unique_ptr<panel::MainPanel> window;
   core::InputRoad road{nullptr, {}};
   std::unique_ptr<common::FakeMonotonicClock> clock;

private:
   QString m_style;
};

TEST_F(ChartDoubleTap, TheSecondTapBesideTheFirstDoesNothingInTheQuestionItOpened)
{
   for (const QSize size : {QSize(1024, 600), QSize(800, 600)}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
      // Low on the map: the question goes up over the finger as far as the
      // finger is down the chart, and the rows are at its bottom.
      const std::optional<QPoint> field = ChartWithAField(size, QPointF(0.45, 0.88));
      ASSERT_TRUE(field.has_value());
      const QPoint at = *field;
      for (const QPoint offset : {QPoint(12, -12), QPoint(10, 0), QPoint(-8, 22), QPoint(0, 30), QPoint(40, 0)}) {
         SCOPED_TRACE(testing::Message() << "second tap " << offset.x() << "," << offset.y() << " beside");
         const std::size_t flown = Flown();
         const Outcome outcome = TapTwice(at, offset, 150);
         ASSERT_TRUE(outcome.asked) << "the tap on the field asked nothing";
         EXPECT_TRUE(outcome.onRow) << "the second tap is not on a row of the question";
         EXPECT_TRUE(outcome.stillOpen) << "the second tap chose in the question";
         EXPECT_EQ(outcome.after, std::vector<QString>()) << "the second tap opened the details";
         EXPECT_EQ(Flown(), flown) << "the second tap flies to the field";
      }
      // The same tap once the double-click time is over is the pilot's
      // choice.
      ASSERT_EQ(Flown(), 0u);
      const Outcome chosen = TapTwice(at, QPoint(12, -12), 1000);
      ASSERT_TRUE(chosen.asked);
      EXPECT_FALSE(chosen.stillOpen) << "a tap after the double-click time did nothing";
      EXPECT_TRUE(Flown() == 1u || chosen.after.size() == 1u) << "the choice was not acted on";
   }
}

} // namespace chartdoubletap
