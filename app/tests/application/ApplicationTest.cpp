// The application object's first stage, its exit-state protocol, the style
// and the swipe recognizer, in one process with one application on Qt's
// offscreen platform.

#include "app/GuiWait.h"
#include "app/RestartNotice.h"
#include "app/TarvoApplication.h"
#include "app/TarvoProxyStyle.h"
#include "app/TarvoSwipeRecognizer.h"
#include "app/input/FikoKeyHandler.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionFiko.h"
#include "services/update/ModelData.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSwipeGesture>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::InputSource;
using core::TarvoApplication;

std::string ExitFile()
{
   std::ifstream in(common::RootedPath("/tmp/tarvo.exit"), std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ApplicationTest : public testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      if (application != nullptr) {
         return;
      }
      const fs::path root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / ("application-" + std::to_string(::getpid()));
      fs::remove_all(root);
      fs::create_directories(root);
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      // A board just updated: its image is not confirmed yet.
      hasBootTools = std::system("command -v mkenvimage >/dev/null && command -v fw_printenv >/dev/null") == 0;
      if (hasBootTools) {
         fs::create_directories(root / "etc");
         fs::create_directories(root / "boot");
         std::ofstream(root / "etc/fw_env.config") << (root / "boot/uboot.env").string() << " 0x0 0x4000\n";
         std::ofstream(root / "boot/vars.txt") << "boot-state=once\nboot-active=0\n";
         hasBootTools = std::system(("mkenvimage -s 0x4000 -o '" + (root / "boot/uboot.env").string() + "' '"
                                     + (root / "boot/vars.txt").string() + "'")
                                       .c_str())
                     == 0;
      }
      static int argc = 2;
      static char name[] = "tarvo";
      static char touch[] = "-touch";
      static char* argv[] = {name, touch, nullptr};
      static update::ModelData board;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      application = new TarvoApplication(argc, argv, board); // lives to the end of the process, as in the program
      constructionOut = testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
   }

   static TarvoApplication* application;
   static std::string constructionOut;
   static bool hasBootTools;
};

TarvoApplication* ApplicationTest::application = nullptr;
std::string ApplicationTest::constructionOut;
bool ApplicationTest::hasBootTools = false;

// What the boot loader reads of a variable.
std::string BootVariable(const std::string& name)
{
   const std::string out = common::RootedPath("/tmp/fw_printenv.txt");
   const std::string command = "fw_printenv -c '" + common::RootedPath("/etc/fw_env.config") + "' " + name + " > '"
                             + out + "' 2>/dev/null";
   if (std::system(command.c_str()) != 0) {
      return {};
   }
   std::ifstream in(out);
   return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The main window's start confirms the image an update installed.
TEST_F(ApplicationTest, TheMainWindowConfirmsAnUpdatedImage)
{
   if (!hasBootTools) {
      GTEST_SKIP() << "mkenvimage or fw_printenv not installed";
   }
   ASSERT_EQ(BootVariable("boot-state"), "boot-state=once\n");
   QWidget window;
   testing::internal::CaptureStderr();
   application->SetMainWindow(&window);
   application->SetMainWindow(nullptr);
   EXPECT_NE(testing::internal::GetCapturedStderr().find("ConfirmUpdate\n"), std::string::npos);
   EXPECT_EQ(BootVariable("boot-state boot-debug boot-file"), "boot-state=normal\nboot-debug=ok\nboot-file=skip\n");
   EXPECT_EQ(application->GetModelData().GetBootState(), "(normal) - ok");
}

TEST_F(ApplicationTest, TheFirstStageMakesTheFoldersAndWritesRestart)
{
   EXPECT_NE(constructionOut.find("Testing system paths ...\n"), std::string::npos);
   EXPECT_NE(constructionOut.find("Creating missing path: " + common::RootedPath("/db/checklist/") + " -> success\n"),
             std::string::npos)
      << constructionOut;
   EXPECT_EQ(ExitFile(), "1");
   EXPECT_EQ(application->GetExitState(), TarvoApplication::ExitState::Restart);
   EXPECT_EQ(application->GetTaskPool().GetThreadCount(), 2u);
   EXPECT_TRUE(application->IsTouch()); // "-touch"
   EXPECT_TRUE(application->IsRouteEditPanelAvailable());
   EXPECT_EQ(application->GetSwHwVersions(), 0x4138);
   EXPECT_TRUE(application->GetBuildDate().IsSet());
   EXPECT_EQ(TarvoApplication::Instance(), application);
}

TEST_F(ApplicationTest, RebootIsTheExitStateThoughTheEventLoopReturnsZero)
{
   QTimer::singleShot(0, application, &TarvoApplication::Reboot);
   EXPECT_EQ(QApplication::exec(), 0);
   EXPECT_EQ(application->GetExitState(), TarvoApplication::ExitState::Reboot);
   EXPECT_EQ(ExitFile(), "2");

   QTimer::singleShot(0, application, &TarvoApplication::Poweroff);
   EXPECT_EQ(QApplication::exec(), 0);
   EXPECT_EQ(ExitFile(), "0");

   // A restart without a message shows no notice; with one, the notice
   // comes first, for 3 s.
   std::vector<std::pair<QString, int>> notices;
   core::InstallRestartNotice(
      [&notices](const QString& message, int seconds, QWidget*) { notices.emplace_back(message, seconds); });
   // Each from another state than power off (a run that powers off keeps it).
   application->SetExitState(TarvoApplication::ExitState::Reboot);
   QTimer::singleShot(0, application, [] { application->Restart(QString()); });
   EXPECT_EQ(QApplication::exec(), 0);
   EXPECT_EQ(ExitFile(), "1");
   EXPECT_TRUE(notices.empty());
   application->SetExitState(TarvoApplication::ExitState::Reboot);
   QTimer::singleShot(0, application, [] { application->Restart(QStringLiteral("Files were changed.")); });
   EXPECT_EQ(QApplication::exec(), 0);
   EXPECT_EQ(ExitFile(), "1");
   EXPECT_EQ(notices, (std::vector<std::pair<QString, int>>{{QStringLiteral("Files were changed."), 3}}));
   core::InstallRestartNotice(nullptr);
}

// The power key, SIGTERM or the supply's loss ends a step (a restore's
// read) that then asks for its own end, a restart or a reboot: the display
// still powers off, with no restart notice.
TEST_F(ApplicationTest, ARestartOrRebootAskedWhilePoweringOffKeepsPoweroff)
{
   std::vector<QString> notices;
   core::InstallRestartNotice([&notices](const QString& message, int, QWidget*) { notices.push_back(message); });
   for (const auto& asked : std::vector<std::function<void()>>{
           [] { application->Restart(QStringLiteral("Backup restored successfuly.")); },
           [] { application->Reboot(); }}) {
      application->SetExitState(TarvoApplication::ExitState::Restart);
      QTimer::singleShot(0, application, [&asked] {
         application->Poweroff();
         asked();
      });
      EXPECT_EQ(QApplication::exec(), 0);
      EXPECT_EQ(application->GetExitState(), TarvoApplication::ExitState::Poweroff);
      EXPECT_EQ(ExitFile(), "0");
   }
   EXPECT_TRUE(notices.empty());
   core::InstallRestartNotice(nullptr);
   application->SetExitState(TarvoApplication::ExitState::Restart);
   tarvo::GuiWait::Get().Resume(); // the end left every wait: a next run's are not
}

TEST_F(ApplicationTest, AnExitFileThatCannotBeWrittenStillLeavesTheState)
{
   const fs::path file = common::RootedPath("/tmp/tarvo.exit");
   fs::remove(file);
   fs::create_directory(file); // a folder in its place
   testing::internal::CaptureStderr();
   application->SetExitState(TarvoApplication::ExitState::Reboot);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error writing exit code.\n");
   EXPECT_EQ(application->GetExitState(), TarvoApplication::ExitState::Reboot);
   fs::remove(file);
   application->SetExitState(TarvoApplication::ExitState::Restart);
   EXPECT_EQ(ExitFile(), "1");
}

TEST_F(ApplicationTest, EveryTestModeEventAddsATestPanel)
{
   int panels = 0;
   application->SetTestPanelHook([&panels] { ++panels; });
   testing::internal::CaptureStdout();
   for (int i = 0; i < 2; ++i) {
      QCoreApplication::postEvent(application, new QEvent(static_cast<QEvent::Type>(TarvoApplication::TestModeEvent)));
   }
   QCoreApplication::processEvents();
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(panels, 2);
   application->SetTestPanelHook({});
}

TEST_F(ApplicationTest, AutoRepeatedKeysAreDropped)
{
   QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
   QKeyEvent single(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
   // The key handler's step of the input road drops it, from every source.
   for (const InputSource source : {InputSource::WindowSystem, InputSource::Evdev, InputSource::Grip}) {
      EXPECT_TRUE(application->HandleKey(application, repeated, source));
      EXPECT_FALSE(application->HandleKey(application, single, source));
   }
}

// The stick grip's frames are stamped as they arrive on the bus's thread:
// a 200 ms Cancel handed on after a 700 ms stall of the GUI thread is still
// the short Cancel, not the power-off countdown.
TEST_F(ApplicationTest, GripFramesKeepTheirArrivalAcrossAStallOfTheGuiThread)
{
   using fiko::config::Action;
   using fiko::config::Function;
   constexpr unsigned int Grip = 4711;
   const auto word = [](unsigned int state) { return static_cast<unsigned int>(Function::Key1) | state << 8; };
   common::FakeMonotonicClock clock;
   option::Fiko map;
   map.SetItems({{Grip, 0, Function::Key1, Action::Cancel, Action::LongCancel, 0}});
   struct Sink : QObject
   {
      bool event(QEvent* e) override
      {
         if (e->type() == QEvent::KeyPress) {
            keys.push_back(static_cast<QKeyEvent*>(e)->key());
         }
         return true;
      }
      std::vector<int> keys;
   } sink;
   core::FikoKeyHandler keys(&sink);
   keys.SetKeyMap(&map);
   // The GUI thread's tick, as the application's.
   const auto tick = [&] {
      for (const TarvoApplication::FikoFrame& frame : application->TakeFikoMessages()) {
         keys.PushMessage(frame.word0, frame.word1, frame.arrivedAt);
      }
      keys.ProcessMessages(0);
   };
   // The bus's thread: pressed (handed on at once), pressed again 100 ms
   // on and released at 200 ms while the GUI thread is busy until 900 ms.
   const auto arrive = [&](unsigned int state) {
      std::thread bus([&] { application->PushFikoMessage(Grip, word(state)); });
      bus.join();
   };
   arrive(1);
   tick();
   clock.Advance(100);
   arrive(1);
   clock.Advance(100);
   arrive(2);
   clock.Advance(700);
   tick();
   QCoreApplication::sendPostedEvents(&sink);
   EXPECT_EQ(sink.keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(ApplicationTest, TheStyleServesFingers)
{
   TarvoProxyStyle style;
   EXPECT_EQ(style.styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick), 1);
   EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), 1);
   EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderThickness), 25);
   EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderLength), 25);
   EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonMargin), style.baseStyle()->pixelMetric(QStyle::PM_ButtonMargin));
}

class SwipeTest : public ApplicationTest
{
protected:
   QMouseEvent Mouse(QEvent::Type type, QPoint at, unsigned long stamp = 0)
   {
      QMouseEvent e(type, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      e.setTimestamp(stamp);
      return e;
   }
   // A press stamped pressStamp, then a release stamped dt ms later; the
   // events are handled at once, so only their stamps can tell the time.
   QGestureRecognizer::Result Swipe(QPoint from, QPoint to, std::uint32_t dt, unsigned long pressStamp = 5000)
   {
      QMouseEvent press = Mouse(QEvent::MouseButtonPress, from, pressStamp);
      EXPECT_EQ(recognizer.recognize(&gesture, nullptr, &press), QGestureRecognizer::MayBeGesture);
      QMouseEvent release = Mouse(QEvent::MouseButtonRelease, to, static_cast<std::uint32_t>(pressStamp + dt));
      const auto result = recognizer.recognize(&gesture, nullptr, &release);
      recognizer.reset(&gesture);
      return result;
   }

   TarvoSwipeRecognizer recognizer;
   QSwipeGesture gesture;
};

TEST_F(SwipeTest, FastLongMovesAreSwipesWithTheirAngle)
{
   const auto Finish = QGestureRecognizer::FinishGesture;
   const auto Cancel = QGestureRecognizer::CancelGesture;
   const struct
   {
      QPoint from, to;
      std::uint32_t dt;
      QGestureRecognizer::Result result;
      double angle;
   } cases[] = {
      {{100, 300}, {360, 300}, 200, Finish, 0},   // 1.3 px/ms
      {{100, 300}, {360, 300}, 600, Cancel, 0},   // 0.43 px/ms
      {{500, 500}, {500, 251}, 100, Cancel, 0},   // 249 px
      {{500, 500}, {500, 250}, 100, Finish, 90},  // 250 px, up
      {{300, 300}, {500, 500}, 50, Cancel, 0},    // 283 px, but neither axis 250
      {{600, 300}, {300, 300}, 100, Finish, 180}, // left
      {{300, 100}, {300, 500}, 100, Finish, 270}, // down
      {{0, 0}, {400, 0}, 100, Cancel, 0},         // a press at (0,0) is no start
      {{100, 300}, {360, 300}, 0, Finish, 0},     // no time at all
   };
   // Also from a press stamped just before the X server's 32-bit clock
   // wraps, the release after it.
   for (const unsigned long pressStamp : {5000ul, 0xffffff00ul}) {
      for (const auto& c : cases) {
         EXPECT_EQ(Swipe(c.from, c.to, c.dt, pressStamp), c.result)
            << c.from.x() << "," << c.from.y() << " " << c.dt << " from " << pressStamp;
         if (c.result == Finish) {
            EXPECT_NEAR(gesture.swipeAngle(), c.angle, 1e-5);
         }
      }
   }
}

TEST_F(SwipeTest, AReleaseWithoutAPressOrAnyOtherEventIsNoSwipe)
{
   QMouseEvent release = Mouse(QEvent::MouseButtonRelease, {400, 300});
   EXPECT_EQ(recognizer.recognize(&gesture, nullptr, &release), QGestureRecognizer::CancelGesture);
   QMouseEvent move = Mouse(QEvent::MouseMove, {400, 300});
   EXPECT_EQ(recognizer.recognize(&gesture, nullptr, &move), QGestureRecognizer::Ignore);
   EXPECT_NEAR(TarvoSwipeRecognizer::ComputeAngle(-1, 1), 225, 1e-5);
   EXPECT_FALSE(TarvoSwipeRecognizer::IsValidMove(249, -249, 1));
}

} // namespace
