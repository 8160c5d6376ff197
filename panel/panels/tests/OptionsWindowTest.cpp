// The options page and the test panel in a real main window (xcb on the X
// server scripts/test starts), worked with Qt's own events: the arrow keys
// turn the knob, Return is OK, the wheel turns the knob where it points and
// a mouse click is a tap.

#include "panel/MainPanel.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "can/port/AbstractCanPort.h"
#include "gl/ShaderProgram.h"
#include "panel/Commons.h"
#include "panel/panels/PanelTest.h"
#include "panel/panels/options/OptionServices.h"
#include "panel/panels/options/PanelIcons.h"
#include "panel/panels/options/PanelOptions.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "services/partition/Filesystem.h"
#include "services/update/ModelData.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using panel::MainPanel;
using panel::Role;
using panel::option::PanelOptions;
using paneltest::FakeOptionServices;

class OptionsWindowTest : public ::testing::Test
{
protected:
   static constexpr QSize Screen{800, 600};

   static void SetUpTestSuite() { paneltest::StartWindowApp("optionswindow"); }

   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      panel::Commons::SetScreenSize(Screen);
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      filesystem = std::make_unique<core::Filesystem>(board);
      paneltest::RecordDialogs(dialogs);
      window = std::make_unique<MainPanel>(Screen, Env());
      window->SetTicking(false);
   }

   void TearDown() override
   {
      window.reset();
      dialog::Registry::Get().Clear();
   }

   MainPanel::Environment Env()
   {
      MainPanel::Environment env;
      env.model = model.get();
      env.displayUnit = &unit;
      env.board = &board;
      env.filesystem = filesystem.get();
      return env;
   }

   void Show()
   {
      window->show();
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      window->setFocus();
      QApplication::processEvents();
   }

   void Wheel(const QPoint& at, int delta)
   {
      QWheelEvent e(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(window.get(), &e);
   }

   void Key(Qt::Key key, int times = 1)
   {
      for (int i = 0; i < times; ++i) {
         QTest::keyClick(window.get(), key);
      }
   }

   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   std::unique_ptr<core::Filesystem> filesystem;
   std::unique_ptr<MainPanel> window;
   std::vector<std::string> dialogs;
   FakeOptionServices services;
};

TEST_F(OptionsWindowTest, KnobOkWheelAndTapWorkTheIconGrid)
{
   window->AppendPanel(std::make_unique<PanelOptions>(Screen, window->MakeHost(), services));
   auto* options = static_cast<PanelOptions*>(window->ActivatePanel(Role::Options));
   ASSERT_NE(options, nullptr);
   Show();
   panel::option::PanelIcons* grid = options->GetGrid();

   // The knob wraps from the first icon to the last.
   Key(Qt::Key_Down);
   EXPECT_EQ(grid->GetCurrent(), 13);
   Key(Qt::Key_Up);
   EXPECT_EQ(grid->GetCurrent(), 0);
   // The user settings (third icon) open by OK.
   Key(Qt::Key_Up, 2);
   Key(Qt::Key_Return);
   ASSERT_EQ(dialogs.size(), 1U);
   EXPECT_EQ(dialogs.back(), "dialog::DialogSettings");

   // The wheel over the grid turns its knob.
   const QPoint overGrid = grid->GetGeometry().topLeft() + grid->GetIconRect(0).center();
   Wheel(overGrid, -120);
   EXPECT_EQ(grid->GetCurrent(), 1);

   // A tap on the last icon switches to the service icons (no password set).
   const QPoint last = grid->GetGeometry().topLeft() + grid->GetIconRect(13).center();
   QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, last);
   EXPECT_EQ(options->GetTitle(), "Service Options");
   EXPECT_EQ(grid->GetCurrent(), 0);
   // A tap on the third service icon runs the parameters.
   const QPoint third = grid->GetGeometry().topLeft() + grid->GetIconRect(2).center();
   QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, third);
   EXPECT_EQ(dialogs.back(), "dialog::DialogParameters");
}

TEST_F(OptionsWindowTest, TestPanelCountsTheKeysAndTheKnob)
{
   panel::PanelTest::Environment env;
   env.model = model.get();
   window->AppendPanel(std::make_unique<panel::PanelTest>(Screen, env));
   auto* test = static_cast<panel::PanelTest*>(window->ActivatePanel(Role::Test));
   ASSERT_NE(test, nullptr);
   Show();
   Key(Qt::Key_Return, 6);
   EXPECT_EQ(test->GetOk(), 0);
   Key(Qt::Key_Escape);
   EXPECT_EQ(test->GetCancel(), 4);
   Key(Qt::Key_Up, 10);
   Key(Qt::Key_Down, 10);
   EXPECT_EQ(test->GetKnobRight(), 0);
   EXPECT_EQ(test->GetKnobLeft(), 0);
   Key(Qt::Key_Down);
   EXPECT_EQ(test->GetKnobRight(), 10);
   EXPECT_EQ(test->GetKnobLeft(), 10);
   // A frame draws the boxes and the port lines.
   window->repaint();
   QApplication::processEvents();
   EXPECT_EQ(test->GetPortResults()[0], panel::PanelTest::NoDevice);
}

} // namespace
