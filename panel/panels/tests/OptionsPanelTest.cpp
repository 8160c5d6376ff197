// The options page: its grid on every screen, the icon sets of a master and
// a slave display, the service password, and what the icons do, including
// the refusals in flight and the failures they show.

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "app/tests/support/ScriptedQuestion.h"
#include "can/DirectNOD.h"
#include "panel/Commons.h"
#include "panel/items/status/StatusTop.h"
#include "panel/panels/options/OptionServices.h"
#include "panel/panels/options/PanelOptions.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "panel/panels/tests/support/KeptImageFolders.h"
#include "panel/tests/support/FakePanelWindow.h"
#include "state/message/Message.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/widget/Services.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace optionspaneltest {

namespace {

using namespace panel;
using panel::option::PanelOptions;
using Services = panel::option::AbstractServices;
using paneltest::FakeOptionServices;

std::vector<std::string> Titles(const std::vector<panel::option::Icon>& icons)
{
   std::vector<std::string> t;
   for (const auto& i : icons) {
      t.push_back(i.GetTitle());
   }
   return t;
}

class OptionsPanelTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      if (QApplication::instance() == nullptr) {
         qputenv("QT_QPA_PLATFORM", "offscreen");
         static int argc = 1;
         static char name[] = "optionstest";
         static char* argv[] = {name, nullptr};
         new QApplication(argc, argv);
      }
   }
   void SetUp() override
   {
      Commons::SetScreenSize(QSize(800, 600));
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      model->SetPopup(&popup);
      paneltest::RecordDialogs(dialogs, &services);
   }
   void TearDown() override { dialog::Registry::Get().Clear(); }

   std::unique_ptr<PanelOptions> Make(QSize size = QSize(800, 600))
   {
      PanelHost host;
      host.model = model.get();
      host.window = &window;
      return std::make_unique<PanelOptions>(size, host, services);
   }

   // The messages posted since the last call, oldest first (taken out of
   // the pop-up's queue, where the next to show is at the back).
   std::vector<std::string> Messages()
   {
      while (!popup.GetMessages().IsEmpty()) {
         posted.push_back(popup.GetMessages().GetNext().GetText());
      }
      return posted;
   }
   std::vector<std::string> posted;

   // Keeps what is posted.
   class Popup : public vazu::message::AbstractPopupMessage
   {
   public:
      void ShowIfAny() override {}
   } popup;
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   std::vector<std::string> dialogs;
   paneltest::FakePanelWindow window;
   const int& previous = window.previous;
   bool yes = true;
   apptest::ScriptedQuestion answer{[this](const QString&) { return yes; }};
   FakeOptionServices services;
   uitest::ScriptedDialogs menus;
};

TEST_F(OptionsPanelTest, GridGeometryOnEveryScreen)
{
   struct Case
   {
      QSize screen;
      QRect grid;
      int columns;
      QSize icon;
      int statusHeight; // the landscape bar of every panel: a 23rd of the width
   };
   for (const Case& c : {Case{QSize(800, 600), QRect(40, 72, 720, 488), 5, QSize(132, 136), 35},
                         Case{QSize(1024, 600), QRect(51, 72, 922, 477), 5, QSize(172, 132), 45},
                         Case{QSize(1280, 800), QRect(64, 96, 1152, 640), 5, QSize(218, 186), 56},
                         Case{QSize(600, 1024), QRect(30, 123, 540, 871), 3, QSize(166, 150), 26}}) {
      Commons::SetScreenSize(c.screen);
      auto panel = Make(c.screen);
      panel::option::PanelIcons* grid = panel->GetGrid();
      EXPECT_EQ(grid->GetGeometry(), c.grid) << c.screen.width();
      EXPECT_EQ(grid->GetColumns(), c.columns);
      EXPECT_EQ(grid->GetRows() * grid->GetColumns(), 15);
      EXPECT_EQ(grid->GetIconRect(0).size(), c.icon) << c.screen.width();
      // The status bar along the top reads the model, not a frame in its place.
      ASSERT_EQ(panel->GetChildren().size(), 2u);
      const auto* status = dynamic_cast<const panel::item::StatusTop*>(panel->GetChildren().back().get());
      ASSERT_NE(status, nullptr);
      EXPECT_EQ(status->GetGeometry(), QRect(0, 0, c.screen.width(), c.statusHeight)) << c.screen.width();
   }
   Commons::SetScreenSize(QSize(800, 600));
   auto panel = Make();
   EXPECT_EQ(panel->GetGrid()->GetIconRect(0), QRect(QPoint(10, 20), QPoint(141, 155)));
   // Cells of 142 x 156: the next icon 10 px to the right, the next row 20 px down.
   EXPECT_EQ(panel->GetGrid()->GetIconRect(1).left(), 152);
   EXPECT_EQ(panel->GetGrid()->GetIconRect(5).top(), 176);
   // Edges belong to the icon; the gap between icons to none.
   EXPECT_EQ(panel->GetGrid()->FindIndex(QPoint(141, 155)), 0);
   EXPECT_EQ(panel->GetGrid()->FindIndex(QPoint(146, 100)), -1);
}

TEST_F(OptionsPanelTest, MasterAndSlaveIconSets)
{
   auto master = Make();
   EXPECT_EQ(master->GetUserIcons().size(), 14u);
   EXPECT_EQ(master->GetServiceIcons().size(), 15u);
   EXPECT_EQ(master->GetTitle(), "User Options");

   services.slave = true;
   auto slave = Make();
   EXPECT_EQ(slave->GetUserIcons().size(), 13u);
   EXPECT_EQ(slave->GetUserIcons().front().GetTitle(), "Routes");
   const std::vector<std::string> service = {"Settings", "Layout", "Parameters", "Autopilot", "CAN Devices", "User"};
   EXPECT_EQ(Titles(slave->GetServiceIcons()), service);
}

TEST_F(OptionsPanelTest, KnobWrapsAndSetsSwitchToTheirFirstIcon)
{
   auto panel = Make();
   panel::option::PanelIcons* grid = panel->GetGrid();
   grid->OnKnob(QPoint(), -1);
   EXPECT_EQ(grid->GetCurrent(), 13);
   grid->OnKnob(QPoint(), 1);
   EXPECT_EQ(grid->GetCurrent(), 0);
   grid->SetCurrent(1);
   grid->OnKnob(QPoint(), -3);
   EXPECT_EQ(grid->GetCurrent(), 13); // below 0: the last one, not the third from last

   // Without a password the service set opens at once, on its first icon.
   grid->SetCurrent(13);
   ASSERT_TRUE(panel->HandleOk());
   EXPECT_EQ(panel->GetTitle(), "Service Options");
   EXPECT_EQ(grid->GetCurrent(), 0);
   // A tap runs what OK runs.
   const QRect r = grid->GetIconRect(2);
   ASSERT_TRUE(grid->OnTouch(r.center()));
   EXPECT_EQ(dialogs.back(), "dialog::DialogParameters");
   panel->HandleOk();
   EXPECT_EQ(dialogs.size(), 2u);
   EXPECT_EQ(dialogs.back(), "dialog::DialogParameters");
   // A drag that leaves the icons keeps the last highlight.
   EXPECT_TRUE(grid->OnPan(r.center(), grid->GetIconRect(4).center()));
   EXPECT_FALSE(grid->OnPan(r.center(), QPoint(146, 100)));
   EXPECT_EQ(grid->GetCurrent(), 4);
   EXPECT_TRUE(panel->HandleCancel());
   EXPECT_EQ(previous, 1);
}

// The hour counters and the CO offset need no sensor unit: the "Offset"
// icon opens its dialog on a display without an air-data or engine unit.
TEST_F(OptionsPanelTest, TheOffsetIconOpensItsDialogWithoutSensorUnits)
{
   auto panel = Make();
   panel->ChangeToServiceOptions();
   const std::vector<std::string> titles = Titles(panel->GetServiceIcons());
   const auto offset = std::find(titles.begin(), titles.end(), "Offset");
   ASSERT_NE(offset, titles.end());
   panel::option::PanelIcons* grid = panel->GetGrid();
   ASSERT_TRUE(grid->OnTouch(grid->GetIconRect(static_cast<int>(offset - titles.begin())).center()));
   EXPECT_EQ(dialogs, std::vector<std::string>{"dialog::DialogOffset"});
   EXPECT_TRUE(Messages().empty());
}

// The input/output box's dialog finds the box and tells the pilot itself
// ("ULVO is not detected.", "ULVO hardware is too old."): the icon says
// nothing of its own before it.
TEST_F(OptionsPanelTest, TheUlvoIconLeavesFindingTheBoxToItsDialog)
{
   auto panel = Make();
   panel->HandleUlvo();
   EXPECT_EQ(dialogs, std::vector<std::string>{"dialog::ulvo::EditConfig"});
   EXPECT_TRUE(Messages().empty());
}

TEST_F(OptionsPanelTest, AWrongServicePasswordKeepsTheUserSet)
{
   auto panel = Make();
   services.passwordOk = false;
   panel->ChangeToServiceOptions();
   EXPECT_EQ(panel->GetTitle(), "User Options");
   services.passwordOk = true;
   panel->ChangeToServiceOptions();
   EXPECT_EQ(panel->GetTitle(), "Service Options");
}

TEST_F(OptionsPanelTest, EngineUnitVersionIsChecked)
{
   auto panel = Make();
   const std::uint8_t hardware = 0x1F;
   services.engine = Services::EngineUnit{hardware, 0, false};
   panel->HandleRilo();
   EXPECT_TRUE(dialogs.empty());
   EXPECT_EQ(Messages().back(), "RILO versions below 2.0 are not supported.");
   services.engine->hardware = 0x20;
   panel->HandleRilo();
   ASSERT_EQ(dialogs.size(), 1u);
   EXPECT_EQ(dialogs.front(), "dialog::engine::DialogRilo");
   services.engine.reset();
   panel->HandleTank();
   EXPECT_EQ(Messages().back(), "RILO is not detected.");
}

TEST_F(OptionsPanelTest, RestartsAndRebootsWaitForTheGround)
{
   auto panel = Make();
   services.mapsChanged = true;
   services.engine = Services::EngineUnit{0x20, 0, true};
   services.pemo = true;
   services.flying = true;
   panel->HandleSoftwareUpdate();
   panel->HandleMaps();
   panel->HandleTank();
   panel->HandleAHRSLevel();
   EXPECT_EQ(services.reboots, 0);
   EXPECT_TRUE(services.restarts.empty());
   EXPECT_TRUE(dialogs.empty());
   EXPECT_EQ(Messages().back(), "Aircraft must not fly.\nEngine must not run.");

   services.flying = false;
   panel->HandleSoftwareUpdate();
   EXPECT_EQ(services.slept, 3000);
   EXPECT_EQ(services.reboots, 1);
   panel->HandleMaps();
   panel->HandleTank();
   EXPECT_EQ(services.restarts, (std::vector<std::string>{"Files were changed.", "Parameter was changed"}));
   // No is no.
   yes = false;
   panel->HandleSoftwareUpdate();
   EXPECT_EQ(services.reboots, 1);
}

TEST_F(OptionsPanelTest, FailedPushAndTankStoreAreShown)
{
   auto panel = Make();
   services.remoteDisplay = true;
   panel->HandleSync();
   EXPECT_EQ(Messages().back(), "Settings were not sent to the other display.");

   // Two tanks: Tank 2 edited, then the list cancelled: stored once.
   services.engine = Services::EngineUnit{0x20, 2, false};
   int lists = 0;
   menus.listSelect = [&](const QString& title, std::span<const menu::ListItem> rows, const QString&, QWidget*) {
      EXPECT_EQ(title, QStringLiteral("Select tank"));
      return ++lists == 1 ? menu::Dialogs::ListResult{QDialog::Accepted, rows[1].data}
                          : menu::Dialogs::ListResult{QDialog::Rejected, {}};
   };
   panel->HandleTank();
   EXPECT_EQ(services.edited, std::vector<int>{1});
   EXPECT_EQ(services.stores, 1);
   EXPECT_EQ(Messages().back(), "Tanks were not stored in RILO.");
   // Cancelled at once: nothing written.
   lists = 1;
   panel->HandleTank();
   EXPECT_EQ(services.stores, 1);
}

TEST_F(OptionsPanelTest, EveryOptionIconHasItsPicture)
{
   const paneltest::KeptImageFolders kept;
   pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
   icon::Icons::SetPath(TARVO_BINARY_DIR "/images");
   class IconServices final : public widget::AbstractServices
   {
   public:
      IconServices() { widget::Services::Install(this); }
      ~IconServices() override { widget::Services::Install(nullptr); }
      QIcon GetIcon(int id) override { return icon::Icons::GetIcon(static_cast<icon::Id>(id)); }
      void ShowKeyboard(QWidget*, int) override {}
      void HideKeyboard() override {}
      QWidget* MainWindow() override { return nullptr; }
   };
   std::unique_ptr<PanelOptions> panel;
   {
      const IconServices icons;
      panel = Make();
   }
   for (const auto* set : {&panel->GetUserIcons(), &panel->GetServiceIcons()}) {
      for (const auto& i : *set) {
         EXPECT_EQ(i.GetImage().size(), QSize(72, 72)) << i.GetTitle();
      }
   }
   EXPECT_EQ(icon::Icons::GetFileName(icon::Id::Logbook), QStringLiteral("Icons/01-Logbook.svg"));
   EXPECT_FALSE(icon::Icons::GetImage(icon::Id::Empty).isNull());
   EXPECT_TRUE(icon::Icons::GetImage(static_cast<icon::Id>(100000)).isNull()); // outside the table
}

} // namespace

} // namespace optionspaneltest
