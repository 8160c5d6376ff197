// A unit that stalls its transfers once the display knows it, as the pilot
// meets it through the X server: the unit simulator on a virtual bus of the
// walk's own plays the engine unit with --stall-data-transfers, so the
// display learns the unit whole (its identity and configuration) and the
// transfers it then starts with it retry, each try waiting out its time.
// The pilot works the unit's keys (X's key repeat on) while the display
// reads the unit:
// - OK opens the application menu at once, and the engine unit's channels
//   and tanks are read with the menu shown; the read shows its notice
//   before its third try; a knob step at the notice turns nothing, a
//   caution that shows then takes Cancel first, and OK on the notice ends
//   the read at once; nothing of it acts on the menu after, and the read
//   left is not made again when the menu opens next, until the unit is
//   heard anew;
// - the start-up's fuel question is not asked once its read is left;
// - a long Cancel during a read (the power key) leaves the read at once,
//   and the power-off countdown opens after it;
// - the program itself (tarvo on an X server of the test's own) ends at
//   SIGTERM during the start-up's read before the read tries the unit again.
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
#include "can/service/execute/ExecuteRequest.h"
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
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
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
   // A frame of another unit's onto the bus.
   bool Send(const can::Message& m) { return m_port.Send(m); }
   // The display's node, once its sign of life was seen (0 until then).
   std::uint8_t Display() const { return m_display; }
   // Tries of the channel list's upload, and of any upload.
   int Channels() const { return m_channels; }
   int All() const { return m_all; }

private:
   void See(const can::Message& m)
   {
      if (can::IsSignOfLife(m) && m.data[3] == DisplayHardwareId) {
         m_display = m.GetSource();
      }
      if (m.GetId() != can::Id::ServiceRequest || m.GetDestination() != EngineNode
          || m.GetServiceCode() != static_cast<std::uint8_t>(can::oldservice::ServiceCode::DataUpload)) {
         return;
      }
      ++m_all;
      if (m.GetRegister().AsU32() == can::UnitInfoChannels::ChannelsDataId) {
         ++m_channels;
      }
   }

   static constexpr std::uint8_t DisplayHardwareId = 10;
   std::atomic<int> m_channels{0};
   std::atomic<int> m_all{0};
   std::atomic<std::uint8_t> m_display{0};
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
      simArgs = {simulator.string(), "--bus", bus, "--loop"};
      if (StallsTransfers()) {
         simArgs.insert(simArgs.end(), {"--stall-data-transfers", std::to_string(EngineNode)});
      }
      ASSERT_TRUE(sim.Start(simArgs, root, root / "unitsim.log"));
   }
   virtual bool StallsTransfers() const { return true; }
   // The units fall silent until the display drops them, and are heard anew.
   void HeardAnew()
   {
      sim.Kill();
      ASSERT_TRUE(
         WaitFor([] { return TarvoUnitCAN::GetInstance()->GetUnitList().GetBaseRilo() == nullptr; }, TransferLimitMs));
      ASSERT_TRUE(sim.Start(simArgs, root, root / "unitsim-again.log"));
      ASSERT_TRUE(WaitFor(EngineKnown, TransferLimitMs)) << "the engine unit was not heard anew";
   }
   void TearDown() override
   {
      sim.Kill();
      // The next case meets the unit anew, as a unit that fell silent and
      // came back: its read left here is made again there.
      if (display) {
         EXPECT_TRUE(QTest::qWaitFor(
            [] { return TarvoUnitCAN::GetInstance()->GetUnitList().GetBaseRilo() == nullptr; }, TransferLimitMs));
      }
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
   // The wait's notice, shown.
   static QWidget* Notice()
   {
      for (QWidget* w : QApplication::topLevelWidgets()) {
         if (w->objectName() == QStringLiteral("WaitNotice") && w->isVisible()) {
            return w;
         }
      }
      return nullptr;
   }
   static bool NoticeUp() { return Notice() != nullptr; }
   // The notice shown has the keys: the X server's focus is on its window
   // (pilot's thread). Its window is mapped and focused a moment after Qt
   // shows it; a key made before goes to the window it blocks, and Qt
   // drops it there, before a pilot has seen the notice at all.
   static bool NoticeGetsTheKeys() { return WaitXFocus(Gui([] { return QPointer<QWidget>(Notice()); })); }
   // The display's thread runs no wait (the read is over).
   static bool NoWait() { return !tarvo::GuiWait::Get().IsWaiting() && !NoticeUp(); }
   // Until the display has read the keys the X server sent it (the notice
   // has them at once), and one more turn of its thread.
   static void KeysRead(int releases)
   {
      EXPECT_TRUE(Poll([releases] { return W().presses->keyReleases.load() >= releases; }));
      Gui([] {});
      Gui([] {});
   }
   // The engine unit read on the display's thread as the menu, the
   // start-up and the restore read it; the flag is shared with the call
   // queued there, which may outlive a walk that failed.
   static std::shared_ptr<std::atomic<bool>> ReadEngineUnit()
   {
      auto done = std::make_shared<std::atomic<bool>>(false);
      QMetaObject::invokeMethod(
         qApp,
         [done] {
            TarvoUnitCAN::GetInstance()->GetUnitList().GetUpdatedRilo();
            *done = true;
         },
         Qt::QueuedConnection);
      return done;
   }

   // The centre of the menu's first row, on the screen.
   static QPoint FirstRow()
   {
      menu::TreeMenu* tree = Menu().GetTree();
      return tree->viewport()->mapToGlobal(tree->visualItemRect(tree->topLevelItem(0)).center());
   }

   fs::path root;
   std::vector<std::string> simArgs;
   std::unique_ptr<UploadRequests> requests;
   std::unique_ptr<DisplayOnTheBus> display;
   apptest::ChildProcess sim;
};

// Notes what the bus had carried of the display's channel uploads when the
// wait's notice showed (display thread).
class NoticeWatch : public QObject
{
public:
   explicit NoticeWatch(const UploadRequests& requests) : m_requests(requests) { qApp->installEventFilter(this); }
   ~NoticeWatch() override { qApp->removeEventFilter(this); }
   NoticeWatch(const NoticeWatch&) = delete;
   NoticeWatch& operator=(const NoticeWatch&) = delete;

   bool eventFilter(QObject* watched, QEvent* event) override
   {
      if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("WaitNotice")) {
         triesAtNotice = m_requests.Channels();
      }
      return false;
   }

   std::atomic<int> triesAtNotice{-1};

private:
   const UploadRequests& m_requests;
};

TEST_F(TransferRetryWalk, TheMenusReadShowsItsNoticeWhichHasTheKeysMadeAtItAndOkEndsIt)
{
   std::unique_ptr<BoardKeys> keys;
   std::unique_ptr<NoticeWatch> watch;
   Pilot([&] {
      UseSize(QSize(1024, 600));
      W().x->SetAutoRepeat(true);
      Gui([&] {
         keys = std::make_unique<BoardKeys>(W());
         watch = std::make_unique<NoticeWatch>(*requests);
      });
      ASSERT_TRUE(WaitFor(EngineKnown, TransferLimitMs))
         << "the display never knew the engine unit whole, so it starts no transfer with it";

      // OK opens the menu at once; the engine unit is read with the menu
      // shown, and the read says so once it lasts: before the channel
      // list's third try (its tries a second or so apart).
      const int channels = requests->Channels();
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(MenuStill, WaitMs)) << "the menu waited for the engine unit's read";
      ASSERT_TRUE(WaitFor(NoticeUp, TransferLimitMs)) << "the read never showed what it waits for";
      EXPECT_GE(watch->triesAtNotice.load(), channels + 1);
      EXPECT_LT(watch->triesAtNotice.load(), channels + 3) << "the notice came late in the read";
      EXPECT_TRUE(Gui([] { return QApplication::activeModalWidget() == Notice(); }));
      ASSERT_TRUE(NoticeGetsTheKeys()) << Shows();

      // A knob step at the notice turns nothing, now or later.
      int releases = W().presses->keyReleases.load();
      Key(XK_Down);
      KeysRead(++releases);
      // A caution that shows meanwhile takes Cancel, and the read goes on.
      Post(1561, Category::Caution);
      ASSERT_TRUE(WaitFor([] { return PopupShows(1561); })) << Shows();
      ASSERT_TRUE(WaitFor(PopupHasKeys)) << Shows();
      Key(XK_Escape);
      ASSERT_TRUE(WaitFor(PopupGone)) << "Cancel did not acknowledge the caution over the notice: " << Shows();
      EXPECT_TRUE(Gui(NoticeUp)) << "Cancel on the caution left the read";
      ASSERT_TRUE(NoticeGetsTheKeys()) << "the notice did not get the keys back from the caution: " << Shows();
      // OK on the notice ends the read at once: no further try.
      const int tries = requests->All();
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(NoWait, TransferLimitMs)) << "OK on the notice did not end the read";
      EXPECT_LE(requests->All(), tries + 1) << "the read went on after OK on its notice";
      Settled();
      EXPECT_TRUE(Gui(MenuStill)) << "the menu went with the read";
      EXPECT_EQ(Gui(MenuRow), 0) << "the knob step made at the notice acted on the menu";
      EXPECT_EQ(Gui(TopModal), nullptr) << "OK on the notice opened a row of the menu";
      EXPECT_EQ(Gui(FuelRows), 0) << "a Fuel row without a read configuration";

      // Closed and opened again: the read that was left is not made again,
      // the menu shows and no upload goes out.
      Key(XK_Escape);
      ASSERT_TRUE(WaitFor([] { return !Menu().isVisible(); }));
      const int before = requests->All();
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(MenuStill, WaitMs)) << "the menu did not open again at once";
      Settled();
      EXPECT_EQ(requests->All(), before) << "the second opening read the engine unit again";
      EXPECT_FALSE(Gui(NoticeUp));

      // The unit heard anew: the menu's next opening reads it again.
      Key(XK_Escape);
      ASSERT_TRUE(WaitFor([] { return !Menu().isVisible(); }));
      ASSERT_NO_FATAL_FAILURE(HeardAnew());
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(MenuStill, WaitMs)) << "the menu did not open at once";
      EXPECT_TRUE(AnotherTry()) << "the menu did not read the unit heard anew";
      ASSERT_TRUE(WaitFor(NoticeUp, TransferLimitMs)) << Shows();
      ASSERT_TRUE(NoticeGetsTheKeys()) << Shows();
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(NoWait, TransferLimitMs)) << "OK on the notice did not end the read";
      Settled();
      Quiet();
   });
   watch.reset();
   keys.reset();
}

// The start-up's last question, the fuel level, first reads the engine
// unit: left, it asks nothing. (The program's own start-up, through its
// notice and the baro correction, is TransferRetryProgram's.)
TEST_F(TransferRetryWalk, TheStartUpAsksNoFuelOnceItsReadIsLeft)
{
   std::unique_ptr<BoardKeys> keys;
   const auto asked = std::make_shared<std::atomic<bool>>(false);
   Pilot([&] {
      UseSize(QSize(1024, 600));
      W().x->SetAutoRepeat(true);
      Gui([&] { keys = std::make_unique<BoardKeys>(W()); });
      ASSERT_TRUE(WaitFor(EngineKnown, TransferLimitMs));
      QMetaObject::invokeMethod(
         qApp,
         [asked] {
            Window().SetFuelLevel();
            *asked = true;
         },
         Qt::QueuedConnection);
      ASSERT_TRUE(WaitFor(NoticeUp, TransferLimitMs)) << Shows();
      ASSERT_TRUE(NoticeGetsTheKeys()) << Shows();
      const int tries = requests->All();
      const int pressesBefore = W().presses->keyPresses.load();
      const std::string before = Shows();
      Key(XK_Escape);
      ASSERT_TRUE(Poll([asked] { return asked->load(); }, TransferLimitMs)) << "the start-up went on waiting";
      EXPECT_LE(requests->All(), tries + 1) << "the read went on after Cancel on its notice; before: " << before
                                            << " presses " << pressesBefore << ", after: " << Shows() << " presses "
                                            << W().presses->keyPresses.load() << " focus " << XFocus();
      Settled();
      EXPECT_EQ(Gui(TopModal), nullptr) << "the start-up asked for fuel: " << Shows();
      Quiet();
   });
   keys.reset();
}

TEST_F(TransferRetryWalk, ALongCancelDuringAReadLeavesItAndOpensTheCountdown)
{
   std::unique_ptr<BoardKeys> keys;
   Pilot([&] {
      UseSize(QSize(1024, 600));
      W().x->SetAutoRepeat(true);
      Gui([&] { keys = std::make_unique<BoardKeys>(W()); });
      ASSERT_TRUE(WaitFor(EngineKnown, TransferLimitMs));
      const auto read = ReadEngineUnit();
      ASSERT_TRUE(WaitFor(NoticeUp, TransferLimitMs));
      ASSERT_TRUE(NoticeGetsTheKeys()) << Shows();
      // The power key: Cancel held, with X's repeats. The read is left at
      // once, and the countdown comes after it, outside the wait.
      const int tries = requests->All();
      W().x->KeyDown(XK_Escape);
      const bool countdown = WaitFor([] { return TopModal() != nullptr && !NoticeUp(); });
      const bool readOver = read->load();
      W().x->KeyUp(XK_Escape);
      ASSERT_TRUE(countdown) << "a long Cancel at the notice opened no countdown: " << Shows();
      EXPECT_TRUE(readOver) << "the countdown opened inside the read";
      EXPECT_LE(requests->All(), tries + 1) << "the read went on after the power key";
      // It stands through the key's repeats and its release; OK pressed
      // anew cancels it.
      Settled();
      ASSERT_NE(Gui(TopModal), nullptr) << "the power key's own repeats cancelled the countdown";
      Key(XK_Return);
      EXPECT_TRUE(WaitFor([] { return TopModal() == nullptr; })) << Shows();
      Quiet();
   });
   keys.reset();
}

// The program as the board runs it: its own X server, the unit simulator's
// parked aircraft (engine stopped, so the start-up asks its questions) with
// the engine unit stalling its transfers. Each case takes it through the
// start-up notice and the baro correction to the fuel question's read,
// which shows its notice, and ends it there.
class TransferRetryProgram : public ::testing::Test
{
protected:
   void SetUp() override
   {
      const fs::path bin(TARVO_BINARY_DIR);
      const fs::path tarvo = bin / "program/tarvo";
      const fs::path unitsim = bin / "tools/unitsim/unitsim";
      ASSERT_TRUE(fs::exists(tarvo) && fs::exists(unitsim)) << "programs not built";
      screen = std::make_unique<walktest::Xvfb>(1024, 600);
      if (screen->Name().empty()) {
         GTEST_SKIP() << "no Xvfb";
      }
      hand = std::make_unique<walktest::XClient>(screen->Name());
      ASSERT_TRUE(hand->IsOpen() && hand->HasXTest());
      hand->SetAutoRepeat(true);
      // Short: the bus's socket paths must fit.
      root = bin / "test-tmp" / ("rp-" + std::to_string(::getpid()));
      fs::remove_all(root);
      fs::create_directories(root / "tmp/vcan");
      fs::create_directories(root / "proc/net");
      std::ofstream(root / "proc/cpuinfo") << "Hardware\t: PC\n";
      std::ofstream(root / "proc/net/route") << "Iface\tDestination\tGateway\n";
      const std::string bus = (root / "tmp/vcan").string();
      requests = std::make_unique<UploadRequests>(bus);
      ASSERT_TRUE(sim.Start({unitsim.string(), "--bus", bus, "--loop", "--start-at", "630", "--parked",
                             "--stall-data-transfers", std::to_string(EngineNode)},
                            root, root / "unitsim.log"));
      const std::string walkDisplay = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
      ::setenv("DISPLAY", screen->Name().c_str(), 1);
      const bool started = display.Start({tarvo.string(), "--engine", "300", "--screen", "1024x600"}, root,
                                         root / "tarvo.log", {}, {"QT_QPA_PLATFORM"});
      ::setenv("DISPLAY", walkDisplay.c_str(), 1);
      ASSERT_TRUE(started);
   }
   void TearDown() override
   {
      display.Kill();
      if (sim.Running()) {
         sim.Signal(SIGTERM);
         sim.Wait();
      }
      if (!HasFailure() && !root.empty()) {
         fs::remove_all(root);
      }
   }

   std::string Log() const { return apptest::ReadText(root / "tarvo.log"); }
   static int Count(const std::string& text, const std::string& part)
   {
      int n = 0;
      for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
         ++n;
      }
      return n;
   }
   // Another unit asked for what reads the engine unit (the display logs
   // `asked`) during the start-up's read: the read's notice stays, the
   // display's ticks go on (its status line each second), and SIGTERM ends
   // the program before a read tries the unit again.
   void TheReadGoesOnAlone(const std::string& asked)
   {
      ASSERT_TRUE(apptest::WaitForText(root / "tarvo.log", asked)) << Log();
      // Three status lines after the request: the ticks that find it have
      // run.
      ASSERT_TRUE(apptest::WaitUntil(
         [&] {
            const std::string log = Log();
            return Count(log.substr(log.find(asked)), "| units ") >= 3;
         },
         std::chrono::seconds(120)))
         << Log();
      EXPECT_EQ(Count(Log(), "Wait shown to the pilot"), 1) << "another read hid the start-up read's notice: " << Log();
      const int tries = requests->All();
      display.Signal(SIGTERM);
      EXPECT_EQ(display.Wait(), 0) << Log();
      EXPECT_LE(requests->All(), tries + 1) << "a read went on after SIGTERM: " << Log();
   }
   // The start-up notice (a window over the main one), then the baro
   // correction's editor: OK on both; the fuel question then reads the
   // unit, and its notice shows with the keys.
   void ToTheStartUpsRead()
   {
      const auto windows = [this] { return hand->MappedStack().size(); };
      // A window over the main one, mapped and given the X focus: a key made
      // before it has the focus goes to the window it blocks, where Qt drops
      // it, before a pilot could have seen it.
      const auto overWithKeys = [this] {
         const std::vector<unsigned long> stack = hand->MappedStack();
         return stack.size() >= 2 && hand->Focus() == stack.back();
      };
      // A message that shows first takes the Return instead; the next one is
      // the notice's.
      const auto accepted = [this] { return Log().find("Startup warning accepted") != std::string::npos; };
      for (int keys = 0; keys < 8 && !accepted(); ++keys) {
         ASSERT_TRUE(apptest::WaitUntil([&] { return overWithKeys() || accepted(); }, std::chrono::seconds(120)))
            << Log();
         const std::size_t open = windows();
         hand->Key(XK_Return);
         ASSERT_TRUE(apptest::WaitUntil([&] { return windows() < open || accepted(); })) << Log();
      }
      ASSERT_TRUE(accepted()) << Log();
      // The editor's own idle time closes it too, and the read starts then.
      if (apptest::WaitUntil(overWithKeys)) {
         hand->Key(XK_Return);
      }
      ASSERT_TRUE(apptest::WaitForText(root / "tarvo.log", "Wait shown to the pilot")) << Log();
      ASSERT_TRUE(apptest::WaitUntil(overWithKeys)) << Log();
   }

   fs::path root;
   std::unique_ptr<walktest::Xvfb> screen;
   std::unique_ptr<walktest::XClient> hand;
   std::unique_ptr<UploadRequests> requests;
   apptest::ChildProcess sim;
   apptest::ChildProcess display;
};

TEST_F(TransferRetryProgram, SigtermDuringTheStartUpsReadEndsTheProgramBeforeTheReadTriesAgain)
{
   ToTheStartUpsRead();
   const int tries = requests->All();
   display.Signal(SIGTERM);
   EXPECT_EQ(display.Wait(), 0) << Log();
   EXPECT_LE(requests->All(), tries + 1) << "the read went on after SIGTERM: " << Log();
}

// The engine unit asks for the start-up fuel (its module-information
// request 65) while the start-up's read of it shows its notice: the
// answer, which reads the unit as well, waits for that read's end.
TEST_F(TransferRetryProgram, TheEngineUnitsFuelRequestDuringTheStartUpsReadWaitsForItsEnd)
{
   ToTheStartUpsRead();
   namespace os = can::oldservice;
   ASSERT_TRUE(requests->Send(
      os::MakeRequest(EngineNode, 0, 0, os::DataType::ULong, os::ServiceCode::ModuleInfo, 65, can::Register{})));
   TheReadGoesOnAlone("Ask for startup fuel");
}

// The production station (serial 333) asks for its report while the
// start-up's read shows its notice: the report, whose backup reads the
// engine unit, waits for that read's end, as above.
TEST_F(TransferRetryProgram, TheStationsReportRequestDuringTheStartUpsReadWaitsForItsEnd)
{
   ToTheStartUpsRead();
   ASSERT_TRUE(apptest::WaitUntil([this] { return requests->Display() != 0; })) << Log();
   // The station on the bus as long as the display runs: its sign of life
   // twice a second.
   constexpr std::uint8_t StationNode = 250;
   std::jthread station([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
         requests->Send(can::MakeSignOfLife(StationNode, 60, 333));
         std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
   });
   // Known to the display: in its list of the units heard.
   ASSERT_TRUE(apptest::WaitUntil([this] {
      const std::string log = Log();
      return log.find(" 250 | ") != std::string::npos || log.find(" 250, ") != std::string::npos;
   })) << Log();
   using can::service::execute::DId;
   ASSERT_TRUE(requests->Send(can::service::MakeControlFrame(
      can::Id::ExecuteRequest, StationNode, requests->Display(),
      can::service::MakeWord0(0, can::service::execute::Dii(DId::MakeProductionReport).GetRaw(), 0u), 0)));
   TheReadGoesOnAlone("Production report asked");
}

// The power key held at the read's notice: the read is left, the countdown
// opens after it and, left to run out, powers the display off (the
// program's exit state 0) well before the read would have ended.
TEST_F(TransferRetryProgram, ThePowerKeyDuringTheStartUpsReadEndsTheProgramWithItsCountdown)
{
   ToTheStartUpsRead();
   const int tries = requests->All();
   hand->KeyDown(XK_Escape);
   ASSERT_TRUE(apptest::WaitForText(root / "tarvo.log", "Shutdown 5.")) << Log();
   hand->KeyUp(XK_Escape);
   EXPECT_TRUE(apptest::WaitForText(root / "tarvo.log", "Shutdown SHOW.")) << Log();
   EXPECT_EQ(display.Wait(), 0) << Log();
   EXPECT_LE(requests->All(), tries + 1) << "the read went on after the power key: " << Log();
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
