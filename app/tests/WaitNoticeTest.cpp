// A named wait the pilot can see and leave, on the GUI thread's wait and the
// input road: when its notice shows, what input it takes at once and what it
// holds, how Cancel and the display's end leave it.

#include "app/GuiWait.h"
#include "app/WaitNotice.h"
#include "app/input/InputRoad.h"
#include "app/input/InputStamp.h"
#include "app/tests/support/PollUntil.h"
#include "foundation/time/MonotonicClock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

QCoreApplication& NoticeApp()
{
   if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "wait-notice-test";
      static char* argv[] = {name, nullptr};
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      new QApplication(argc, argv);
   }
   return *QCoreApplication::instance();
}

// A tap of one of the unit's keys, stamped as its reader stamps it.
void PostKey(QObject* to, int key)
{
   for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QCoreApplication::postEvent(
         to, core::input_stamp::MakeKey(type, key, Qt::NoModifier, common::GetTime(), core::InputSource::Evdev).release());
   }
}

// The tests run on a clock of their own, which they move on themselves: the
// notice's times (when it showed, when it went) are the test's, whatever the
// machine's speed. Each test starts a second after the last one: the process
// keeps its one wait, and with it when the last notice showed and went, and
// a key made in the millisecond the notice went was made at it.
class WaitNoticeTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { clock = std::make_unique<common::FakeMonotonicClock>(common::GetTime()); }
   static void TearDownTestSuite() { clock.reset(); }

   void SetUp() override
   {
      clock->Advance(1000);
      NoticeApp();
      tarvo::WaitNotice::Install([this](const QString& what, std::function<void()> leave) {
         shownFor = what.toStdString();
         this->leave = std::move(leave);
         auto notice = std::make_unique<QWidget>();
         notice->setGeometry(200, 150, 400, 180); // over the middle of the main window
         return notice;
      });
      road.Install();
   }
   void TearDown() override
   {
      tarvo::WaitNotice::Install({});
      // Whatever is held goes back before the next test.
      EXPECT_TRUE(apptest::LoopUntil([] { return !tarvo::GuiWait::Get().IsHoldingInput(); }));
   }

   // A blocking call named for the pilot, polling until done() holds.
   std::optional<bool> NamedWait(const std::function<bool()>& done)
   {
      struct During
      {
         bool& waiting;
         explicit During(bool& w) : waiting(w) { waiting = true; }
         ~During() { waiting = false; }
      };
      return common::WaitFor(wait, "Reading TEST UNIT", [&] {
         const During during(waiting);
         return apptest::PollUntil(done);
      });
   }

   static std::unique_ptr<common::FakeMonotonicClock> clock;
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   // The keys' releases as the key step gets them, during the wait and after.
   std::vector<int> during;
   std::vector<int> after;
   bool waiting = false;
   core::InputRoad road{nullptr, [this](QObject*, QKeyEvent& key, core::InputSource) {
                           if (key.type() == QEvent::KeyRelease) {
                              (waiting ? during : after).push_back(key.key());
                           }
                           return true;
                        }};
   QObject target;
   std::string shownFor;
   std::function<void()> leave;
};

std::unique_ptr<common::FakeMonotonicClock> WaitNoticeTest::clock;

// A second into the wait its notice shows. A key made before is held and
// acts after the wait, on the window the pilot saw then (the notice's going
// is nothing new to it); OK, Cancel and the knob made at the notice act at
// once and never again, other keys nowhere; Cancel leaves the wait.
TEST_F(WaitNoticeTest, ItShowsAfterASecondTakesTheKeysMadeAtItAndCancelLeavesTheWait)
{
   QWidget main;
   main.setGeometry(0, 0, 800, 480);
   main.show();
   // The key is made after the main window showed, as the pilot's is.
   clock->Advance(1);
   PostKey(&target, Qt::Key_Return); // taken by the wait's first poll, before the notice
   bool late = false;
   QTimer keys;
   keys.setInterval(5);
   QObject::connect(&keys, &QTimer::timeout, [&] {
      // Made after the notice showed (in a later millisecond), as a pilot's.
      if (!late && wait.GetNotice().IsShown() && common::GetTime() != wait.GetNotice().ShownAt()) {
         late = true;
         PostKey(&target, Qt::Key_Down);
         PostKey(&target, Qt::Key_F1); // the page key: nothing's
         PostKey(&target, Qt::Key_Escape);
      }
   });
   keys.start();
   const std::uint32_t start = common::GetTime();
   const std::optional<bool> read = NamedWait([&] {
      clock->Advance(10); // the read takes its time
      if (!during.empty() && during.back() == Qt::Key_Escape && leave) {
         leave(); // the notice's Cancel
      }
      return false;
   });
   keys.stop();
   EXPECT_EQ(read, std::nullopt) << "Cancel did not leave the wait";
   EXPECT_GE(common::MsSince(start, common::GetTime()), tarvo::WaitNotice::ShowAfterMs);
   EXPECT_EQ(shownFor, "Reading TEST UNIT ...");
   EXPECT_EQ(during, (std::vector<int>{Qt::Key_Down, Qt::Key_Escape}));
   EXPECT_FALSE(wait.GetNotice().IsShown());
   ASSERT_TRUE(apptest::LoopUntil([&] { return !wait.IsHoldingInput(); }));
   EXPECT_EQ(after, (std::vector<int>{Qt::Key_Return})) << "the key made before the notice was not given back once";

   // The pilot's next keys: one made in the millisecond the notice went was
   // made at it, and does nothing; one made a millisecond later acts.
   PostKey(&target, Qt::Key_Escape);
   clock->Advance(1);
   PostKey(&target, Qt::Key_Down);
   ASSERT_TRUE(apptest::LoopUntil([&] { return after.size() > 1; }));
   EXPECT_EQ(after, (std::vector<int>{Qt::Key_Return, Qt::Key_Down}));
}

// A wait over in less than a second shows nothing and holds its keys as
// ever; the notice's 1 s counts from the named wait's start.
TEST_F(WaitNoticeTest, AShortWaitShowsNothing)
{
   tarvo::WaitNotice notice;
   notice.Begin("Reading TEST UNIT", 5000);
   EXPECT_FALSE(notice.IsDue(5999));
   EXPECT_TRUE(notice.IsDue(6000));
   EXPECT_FALSE(notice.End());

   PostKey(&target, Qt::Key_Return);
   EXPECT_EQ(NamedWait([&] { return wait.GetHeldCount() > 0; }), std::optional<bool>(true));
   EXPECT_TRUE(shownFor.empty());
   EXPECT_TRUE(during.empty());
   ASSERT_TRUE(apptest::LoopUntil([&] { return !after.empty(); }));
   EXPECT_EQ(after, (std::vector<int>{Qt::Key_Return}));
}

// The display ends (the power-off countdown, a signal): the named wait
// running is left, and so is one that starts until the display runs anew.
TEST_F(WaitNoticeTest, TheDisplaysEndLeavesTheNamedWaits)
{
   QTimer::singleShot(10, [&] { wait.LeaveAll(); });
   EXPECT_EQ(NamedWait([] { return false; }), std::nullopt);
   EXPECT_EQ(NamedWait([] { return false; }), std::nullopt) << "a wait started as the display ends held it";
   wait.Resume();
   EXPECT_EQ(NamedWait([] { return true; }), std::optional<bool>(true));
}

} // namespace
