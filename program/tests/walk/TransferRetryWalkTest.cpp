// A unit that stalls its transfers once the display knows it, as the pilot
// meets it through the X server: the unit simulator on a virtual bus of the
// walk's own plays the engine unit with --stall-data-transfers, so the
// display learns the unit whole (its identity and configuration) and the
// transfers it then starts with it retry, each try waiting out its time.
// The pilot works the unit's keys and the touch screen during the retries:
// - OK opens the application menu at once, and the engine unit's channels
//   and tanks are read with the menu shown; a knob step made while the
//   display retries acts on the menu once the read is over; the read that
//   failed is not waited out again when the menu opens next;
// - with the menu open the engine unit's configuration is read again (the
//   same read the menu and the engine settings make); knob steps and then a
//   tap on the first row made during its retries act once it is over, in
//   the order made, each once: the turn moves the menu one row down, then
//   the tap picks the first row and its editor opens.
// With an engine unit that answers, the read made as the menu opens brings
// the Fuel row into the open menu, before the checklist and options rows.
// Every step waits for the display's own doing: its upload requests on the
// bus, what it shows.

#include "program/tests/walk/BoardKeys.h"
#include "program/tests/walk/PilotWalk.h"

#include "app/GuiWait.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/tests/support/ChildProcess.h"
#include "can/DirectNOD.h"
#include "can/Message.h"
#include "can/oldservice/ApsRequester.h"
#include "can/oldservice/NodeServiceFrame.h"
#include "can/port/VirtualCan.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoRilo.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/MenuItems.h"

#include <QTimeLine>
#include <QTimer>
#include <QTreeWidget>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace walktest;
namespace fs = std::filesystem;

constexpr std::uint8_t EngineNode = 230;
// The menu's reads of a stalled engine unit give up after some twenty tries
// of a second or two each; the bound only ends a walk that never gets there.
constexpr int TransferLimitMs = 6 * WaitMs;

// The display's upload requests to the engine unit as they go out on the
// bus: every try of an upload is one.
class UploadRequests
{
public:
   explicit UploadRequests(const std::string& bus) : m_port([this](const can::Message& m) { See(m); }, bus)
   {
      m_port.StartLoopProcess();
   }
   ~UploadRequests() { m_port.StopLoopProcess(); }
   UploadRequests(const UploadRequests&) = delete;
   UploadRequests& operator=(const UploadRequests&) = delete;

   bool IsOpen() const { return m_port.IsOpen(); }
   // Tries of the channel list's upload, and of any upload.
   int Channels() const { return m_channels; }
   int All() const { return m_all; }

private:
   void See(const can::Message& m)
   {
      if (m.GetId() != can::Id::ServiceRequest || m.GetDestination() != EngineNode
          || m.GetServiceCode() != static_cast<std::uint8_t>(can::oldservice::ServiceCode::DataUpload)) {
         return;
      }
      ++m_all;
      if (m.GetRegister().AsU32() == can::UnitInfoChannels::ChannelsDataId) {
         ++m_channels;
      }
   }

   std::atomic<int> m_channels{0};
   std::atomic<int> m_all{0};
   can::VirtualCan m_port; // last: its thread goes before the counts
};

// The display on the virtual bus as the program connects it: the program's
// one unit list (the menu reads the engine unit there) and a CAN handler,
// its node settled, its sign of life once a second. Made and ended on the
// display's thread.
class DisplayOnTheBus
{
public:
   DisplayOnTheBus(const std::string& bus, update::ModelData& board)
      : m_board(board), m_port([this](const can::Message& m) { m_handler.Receive(m); }, bus)
   {
      cantest::FixNodeId(m_handler.GetServiceHandler().GetAutoId());
      m_display.SetNodeId(200);
      tarvo::InitCAN(m_handler, m_display, m_aps, m_board);
      m_display.SetPort(&m_port);
      m_port.StartLoopProcess();
      m_handler.StartUpdateLoop();
      QObject::connect(&m_signOfLife, &QTimer::timeout, [this] { m_handler.GetServiceHandler().PostSignOfLife(); });
      m_signOfLife.start(1000);
   }
   ~DisplayOnTheBus()
   {
      m_signOfLife.stop();
      m_handler.StopUpdateLoop();
      m_port.StopLoopProcess();
      m_display.SetPort(nullptr);
      tarvo::ExitCAN(m_handler, m_display, m_board);
   }
   DisplayOnTheBus(const DisplayOnTheBus&) = delete;
   DisplayOnTheBus& operator=(const DisplayOnTheBus&) = delete;

   bool IsOpen() const { return m_port.IsOpen(); }

private:
   update::ModelData& m_board;
   TarvoUnitCAN& m_display = *TarvoUnitCAN::GetInstance();
   can::DirectNOD m_nod;
   tarvo::CANHandler m_handler{&m_display, m_nod, 4343};
   can::oldservice::APS_A m_aps{&m_display};
   can::VirtualCan m_port;
   QTimer m_signOfLife;
};

class TransferRetryWalk : public PilotWalk
{
protected:
   void SetUp() override
   {
      PilotWalk::SetUp();
      if (IsSkipped()) {
         return;
      }
      const fs::path simulator = fs::path(TARVO_BINARY_DIR) / "tools/unitsim/unitsim";
      ASSERT_TRUE(fs::exists(simulator)) << simulator << " not built";
      // Short: the bus's socket paths must fit.
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / ("rw-" + std::to_string(::getpid()));
      fs::remove_all(root);
      fs::create_directories(root / "vcan");
      const std::string bus = (root / "vcan").string();
      requests = std::make_unique<UploadRequests>(bus);
      display = std::make_unique<DisplayOnTheBus>(bus, W().board);
      ASSERT_TRUE(requests->IsOpen() && display->IsOpen()) << "no virtual bus in " << bus;
      std::vector<std::string> args = {simulator.string(), "--bus", bus, "--loop"};
      if (StallsTransfers()) {
         args.insert(args.end(), {"--stall-data-transfers", std::to_string(EngineNode)});
      }
      ASSERT_TRUE(sim.Start(std::move(args), root, root / "unitsim.log"));
   }
   virtual bool StallsTransfers() const { return true; }
   void TearDown() override
   {
      sim.Kill();
      display.reset();
      requests.reset();
      if (!HasFailure()) {
         fs::remove_all(root);
      }
      PilotWalk::TearDown();
   }

   // The engine unit known whole: its identity, its configuration and its
   // channel count answered (display thread).
   static bool EngineKnown()
   {
      const auto* rilo = dynamic_cast<const can::UnitInfoRilo*>(
         TarvoUnitCAN::GetInstance()->GetUnitList().GetBaseRilo());
      return rilo != nullptr && rilo->GetData().channels.GetCount() > 0;
   }
   // Until the display has handled every input the X server sent it: the
   // wait's hold given back, and one more turn of its thread.
   static void Settled()
   {
      EXPECT_TRUE(WaitFor([] { return !tarvo::GuiWait::Get().IsHoldingInput(); }));
      Gui([] {});
      Gui([] {});
   }
   // Waits for the display's next upload request: the input made before was
   // made while it was still trying.
   bool AnotherTry() const
   {
      const int seen = requests->All();
      return Poll([this, seen] { return requests->All() > seen; }, TransferLimitMs);
   }
   static bool MenuStill() { return Menu().isVisible() && Menu().GetTimeLine()->state() == QTimeLine::NotRunning; }
   static int FuelRows()
   {
      const menu::TreeMenu* tree = Menu().GetTree();
      int n = 0;
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
         const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(tree->topLevelItem(i));
         n += row != nullptr && row->GetTitle() == QStringLiteral("Fuel") ? 1 : 0;
      }
      return n;
   }
   // The centre of the menu's first row, on the screen.
   static QPoint FirstRow()
   {
      menu::TreeMenu* tree = Menu().GetTree();
      return tree->viewport()->mapToGlobal(tree->visualItemRect(tree->topLevelItem(0)).center());
   }

   fs::path root;
   std::unique_ptr<UploadRequests> requests;
   std::unique_ptr<DisplayOnTheBus> display;
   apptest::ChildProcess sim;
};

TEST_F(TransferRetryWalk, KeysAndTapsMadeDuringATransfersRetriesActOnceInTheOrderMadeOnWhatShowed)
{
   std::unique_ptr<BoardKeys> keys;
   TapStyle style;
   QObject watcher;
   // The rows the menu's list went to, in order (display thread).
   std::vector<int> rows;
   QMetaObject::Connection rowLog;
   // Shared with the read queued to the display's thread, which may outlive
   // a walk that failed.
   const auto readAgain = std::make_shared<std::atomic<bool>>(false);
   Pilot([&] {
      UseSize(QSize(1024, 600));
      Gui([&] {
         keys = std::make_unique<BoardKeys>(W());
         style.Begin(&watcher);
      });
      ASSERT_TRUE(WaitFor(EngineKnown, TransferLimitMs))
         << "the display never knew the engine unit whole, so it starts no transfer with it";

      // OK opens the menu at once; the engine unit is read with the menu
      // shown, and each of the reads is tried again.
      const int channels = requests->Channels();
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(MenuStill, WaitMs)) << "the menu waited for the engine unit's reads";
      ASSERT_TRUE(Poll([&] { return requests->Channels() >= channels + 2; }, TransferLimitMs))
         << "the display never tried the channel list's upload again";
      Key(XK_Down);
      ASSERT_TRUE(AnotherTry()) << "the display stopped trying before the knob";
      EXPECT_EQ(Gui(MenuRow), 0) << "a knob step acted inside the wait";
      // Made after the menu showed: it acts once the read is over.
      ASSERT_TRUE(WaitFor([] { return MenuRow() == 1; }, TransferLimitMs)) << "the knob step made during the read was lost";
      Settled();
      EXPECT_EQ(Gui(FuelRows), 0) << "a Fuel row without a read configuration";
      EXPECT_EQ(Gui(TopModal), nullptr) << "a key made during the read opened something";
      // Closed and opened again: the read that failed is not waited out
      // again, the menu shows and no upload goes out.
      Key(XK_Escape);
      ASSERT_TRUE(WaitFor([] { return !Menu().isVisible(); }));
      const int tries = requests->All();
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(MenuStill, WaitMs)) << "the menu did not open again at once";
      Settled();
      EXPECT_EQ(requests->All(), tries) << "the second opening read the engine unit again";
      ASSERT_FALSE(testing::Test::HasFailure());

      // The menu open, the engine unit read again: a turn of the knob, one
      // step net, then a tap on the first row.
      const QPoint first = Gui(FirstRow);
      Gui([&] {
         rowLog = QObject::connect(Menu().GetTree(), &QTreeWidget::currentItemChanged, [&rows](QTreeWidgetItem* at) {
            rows.push_back(at != nullptr ? Menu().GetTree()->indexOfTopLevelItem(at) : -1);
         });
      });
      const int again = requests->Channels();
      QMetaObject::invokeMethod(
         qApp,
         [readAgain] {
            TarvoUnitCAN::GetInstance()->GetUnitList().GetUpdatedRilo();
            *readAgain = true;
         },
         Qt::QueuedConnection);
      ASSERT_TRUE(Poll([&] { return requests->Channels() >= again + 2; }, TransferLimitMs))
         << "the display never tried the channel list's upload again";
      Key(XK_Down);
      Key(XK_Down);
      Key(XK_Up);
      ASSERT_TRUE(AnotherTry()) << "the display stopped trying before the knob";
      W().x->Tap(first.x(), first.y());
      ASSERT_TRUE(AnotherTry()) << "the display stopped trying before the tap";
      EXPECT_TRUE(Gui([&rows] { return rows.empty() && !EditorUp(); })) << "input acted inside the wait";
      ASSERT_TRUE(Poll([&] { return readAgain->load(); }, TransferLimitMs)) << "the read never gave up";
      EXPECT_TRUE(WaitFor(EditorUp)) << "the tap made during the retries was lost";
      Settled();
      EXPECT_EQ(Gui([&rows] { return rows; }), (std::vector<int>{1, 0}))
         << "the turn and the tap were not given back each once, in the order made";
      Gui([&] { QObject::disconnect(rowLog); });
      Quiet();
   });
   QObject::disconnect(rowLog);
   keys.reset();
   style.End();
}

// The same bus with an engine unit that answers: the menu's read of its
// channels and tanks succeeds, and the Fuel row joins the open menu where
// its fill puts it, before the checklist and options rows.
class AnsweringEngineWalk : public TransferRetryWalk
{
protected:
   bool StallsTransfers() const override { return false; }

   // The titles of the menu's rows, top to bottom.
   static std::vector<std::string> Titles()
   {
      const menu::TreeMenu* tree = Menu().GetTree();
      std::vector<std::string> titles;
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
         const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(tree->topLevelItem(i));
         titles.push_back(row != nullptr ? row->GetTitle().toStdString() : std::string());
      }
      return titles;
   }
};

TEST_F(AnsweringEngineWalk, TheFuelRowJoinsTheOpenMenuBeforeTheChecklistOnceTheReadBringsIt)
{
   Pilot([&] {
      // A display just started: no read of the engine unit failed before.
      Gui([] {
         W().MakeWindow(QSize(1024, 600));
         Window().show();
      });
      UseSize(QSize(1024, 600));
      // This simulator's engine unit, heard since the walk began (a unit
      // list kept from an earlier walk may know the unit already).
      const std::uint32_t begun = common::GetTime();
      ASSERT_TRUE(WaitFor(
         [begun] {
            const auto* rilo = dynamic_cast<const can::UnitInfoRilo*>(
               TarvoUnitCAN::GetInstance()->GetUnitList().GetBaseRilo());
            return EngineKnown() && static_cast<std::int32_t>(rilo->GetLastSignOfLife() - begun) >= 0;
         },
         TransferLimitMs))
         << "the display never knew the engine unit whole";
      // Its channels and tanks not read yet: the menu's read brings them.
      ASSERT_TRUE(Gui(panel::IsTankReadPending));

      Key(XK_Return);
      ASSERT_TRUE(WaitFor([] { return Menu().isVisible(); }, WaitMs)) << "OK opened no menu";
      ASSERT_TRUE(WaitFor([] { return FuelRows() == 1; }, TransferLimitMs))
         << "no Fuel row after the read: " << Gui(panel::IsTankReadPending);
      Settled();
      const std::vector<std::string> titles = Gui(Titles);
      ASSERT_GE(titles.size(), 3u);
      EXPECT_EQ(std::vector<std::string>(titles.end() - 3, titles.end()),
                (std::vector<std::string>{"Fuel", "Checklist", "Options"}));
      EXPECT_EQ(Gui(FuelRows), 1);
      Quiet();
   });
}

} // namespace
