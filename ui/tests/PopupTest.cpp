#include "state/message/Message.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Popup.h"

#include <QGuiApplication>
#include <QTouchDevice>
#include <qpa/qwindowsysteminterface.h>

#include <array>
#include <string>
#include <vector>

namespace {

using vazu::message::Acknowledge;
using vazu::message::Behavior;
using vazu::message::Category;
using vazu::message::Dismiss;
using vazu::message::Message;
using widget::Popup;

constexpr std::array<Dismiss, 2> AlarmOptions{{{"Dismiss 5 min", 300000}, {"Dismiss today", 86400000}}};

struct Ended
{
   unsigned short id;
   Acknowledge kind;
   unsigned int hold;
};

class PopupTest : public uitest::UiTest
{
protected:
   ~PopupTest() override { m_popup.hide(); }

   void Post(unsigned short id, Category category, unsigned int displayMs, bool options = true)
   {
      m_popup.GetMessages().Insert(Message(
         id, {}, "Message " + std::to_string(id), category, Behavior::Popup | Behavior::AckCallback, displayMs,
         [this](const Message& m, Acknowledge kind, unsigned int hold) {
            m_ended.push_back({m.GetId(), kind, hold});
         },
         options ? std::span<const Dismiss>(AlarmOptions) : std::span<const Dismiss>()));
   }

   // The model's 50 ms call; the pop-up takes the focus for its message.
   void Tick()
   {
      m_popup.ShowIfAny();
      QApplication::processEvents();
      if (!m_popup.GetShown().IsEmpty())
         m_popup.activateWindow();
      QApplication::processEvents();
   }

   Popup m_popup;
   std::vector<Ended> m_ended;
};

TEST_F(PopupTest, OkAndCancelTakeTheShortestOption)
{
   Post(1, Category::Caution, 60000);
   Tick();
   ASSERT_TRUE(m_popup.isVisible());
   EXPECT_EQ(m_popup.GetShown().GetId(), 1);
   EXPECT_EQ(m_popup.GetShortestDismiss(), 300000u);
   m_popup.HandleOk();
   ASSERT_EQ(m_ended.size(), 1u);
   EXPECT_EQ(m_ended[0].kind, Acknowledge::Explicit);
   EXPECT_EQ(m_ended[0].hold, 300000u);
   EXPECT_FALSE(m_popup.isVisible());

   Post(2, Category::Caution, 60000);
   Tick();
   m_popup.HandleCancel();
   ASSERT_EQ(m_ended.size(), 2u);
   EXPECT_EQ(m_ended[1].kind, Acknowledge::Explicit);
   EXPECT_EQ(m_ended[1].hold, 300000u); // a deliberate press snoozes as OK does
}

TEST_F(PopupTest, TimeoutSnoozesNothingAndAWarningStays)
{
   Post(1, Category::Caution, 100);
   Tick();
   uitest::WaitUntil([this] { return !m_ended.empty(); });
   ASSERT_EQ(m_ended.size(), 1u);
   EXPECT_EQ(m_ended[0].kind, Acknowledge::Timeout);
   EXPECT_EQ(m_ended[0].hold, 0u);
   EXPECT_TRUE(m_popup.GetShown().IsEmpty());

   Post(2, Category::Warning, 100);
   Tick();
   QTest::qWait(400);
   Tick();
   EXPECT_TRUE(m_ended.size() == 1u);
   EXPECT_EQ(m_popup.GetShown().GetId(), 2);
   EXPECT_TRUE(m_popup.isVisible());
   m_popup.HandleOk();
   ASSERT_EQ(m_ended.size(), 2u);
   EXPECT_EQ(m_ended[1].hold, 300000u);
}

TEST_F(PopupTest, TapOnAnOptionPassesItsHold)
{
   Post(1, Category::Warning, 60000);
   Tick();
   ASSERT_TRUE(m_popup.isVisible());
   QTouchDevice* touch = QTest::createTouchDevice();
   const QPoint right(m_popup.width() * 3 / 4, m_popup.height() - 10);
   QTest::touchEvent(&m_popup, touch).press(0, right, &m_popup);
   QTest::touchEvent(&m_popup, touch).release(0, right, &m_popup);
   uitest::WaitUntil([this] { return !m_ended.empty(); });
   ASSERT_EQ(m_ended.size(), 1u);
   EXPECT_EQ(m_ended[0].kind, Acknowledge::Explicit);
   EXPECT_EQ(m_ended[0].hold, 86400000u);

   Post(2, Category::Warning, 60000);
   Tick();
   QTest::mouseClick(&m_popup, Qt::LeftButton, {}, QPoint(m_popup.width() / 4, m_popup.height() - 10));
   ASSERT_EQ(m_ended.size(), 2u);
   EXPECT_EQ(m_ended[1].hold, 300000u);
}

TEST_F(PopupTest, TapWithoutOptionsAcknowledgesAndOutsideDoesNothing)
{
   Post(1, Category::Information, 60000, false);
   Tick();
   QTest::mouseClick(&m_popup, Qt::LeftButton, {}, QPoint(-20, -20));
   EXPECT_TRUE(m_ended.empty());
   EXPECT_EQ(m_popup.GetShown().GetId(), 1);
   QTest::mouseClick(&m_popup, Qt::LeftButton, {}, QPoint(20, 40));
   ASSERT_EQ(m_ended.size(), 1u);
   EXPECT_EQ(m_ended[0].hold, 0u);
}

// A finger put down before the message showed and lifted on it (Qt hands
// a pop-up every release) acknowledges nothing: only a release that follows
// the pop-up's own press acts.
TEST_F(PopupTest, AReleaseWithoutItsOwnPressAcknowledgesNothing)
{
   Post(1, Category::Caution, 60000);
   Tick();
   ASSERT_TRUE(m_popup.isVisible());
   const QPoint on(20, m_popup.height() - 10);
   QTest::mouseRelease(&m_popup, Qt::LeftButton, {}, on);
   EXPECT_TRUE(m_ended.empty());
   QTest::mouseClick(&m_popup, Qt::LeftButton, {}, on);
   EXPECT_EQ(m_ended.size(), 1u);
   // A press on the message before it went does not carry to the next one.
   Post(2, Category::Caution, 60000);
   Tick();
   QTest::mousePress(&m_popup, Qt::LeftButton, {}, on);
   m_popup.HandleOk();
   Post(3, Category::Caution, 60000);
   Tick();
   ASSERT_TRUE(m_popup.isVisible());
   QTest::mouseRelease(&m_popup, Qt::LeftButton, {}, on);
   EXPECT_EQ(m_ended.size(), 2u);
}

TEST_F(PopupTest, HighestSeverityFirstThenTheOldest)
{
   Post(1, Category::Information, 60000);
   Post(2, Category::Warning, 60000);
   Post(3, Category::Caution, 60000);
   Post(4, Category::Caution, 60000);
   std::vector<unsigned short> shown;
   for (int i = 0; i < 4; ++i) {
      Tick();
      shown.push_back(m_popup.GetShown().GetId());
      m_popup.HandleOk();
   }
   EXPECT_EQ(shown, (std::vector<unsigned short>{2, 3, 4, 1}));
}

TEST_F(PopupTest, EraseClosesTheShownMessageOrDropsAQueuedOne)
{
   Post(1, Category::Caution, 60000);
   Post(2, Category::Caution, 60000);
   Tick();
   ASSERT_EQ(m_popup.GetShown().GetId(), 1);
   EXPECT_TRUE(m_popup.Erase(2).has_value());
   EXPECT_TRUE(m_popup.isVisible());
   EXPECT_TRUE(m_ended.empty());
   EXPECT_TRUE(m_popup.GetMessages().IsEmpty());
   EXPECT_FALSE(m_popup.Erase(9).has_value());

   testing::internal::CaptureStderr();
   EXPECT_TRUE(m_popup.Erase(1).has_value());
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Alarm clear"), std::string::npos) << log;
   ASSERT_EQ(m_ended.size(), 1u);
   EXPECT_EQ(m_ended[0].kind, Acknowledge::AlarmClear);
   EXPECT_EQ(m_ended[0].hold, 0u);
   EXPECT_FALSE(m_popup.isVisible());
}

TEST_F(PopupTest, KnobIsSwallowedAndAClosedWindowComesBack)
{
   Post(1, Category::Caution, 60000);
   Tick();
   EXPECT_TRUE(m_popup.HandleKnob(true));
   EXPECT_EQ(m_popup.GetShown().GetId(), 1);
   m_popup.hide(); // closed from outside
   Tick();
   EXPECT_TRUE(m_popup.isVisible());
   EXPECT_TRUE(m_ended.empty());
}

// Qt closes every pop-up when the application turns inactive; with no window
// manager also when a focus change the pop-up's grab began does not complete
// within Qt's wait on a display thread held up. The message stands through
// it (shown anew it would restart its time and withdraw a key pressed to
// acknowledge it); a close while the application is active (the program
// restacking it over a new dialog) still closes it, and OK ends it.
TEST_F(PopupTest, AMessageStandsWhileTheApplicationTurnsInactiveOnly)
{
   Post(1, Category::Caution, 60000);
   Tick();
   ASSERT_TRUE(m_popup.isVisible());
   ASSERT_EQ(QApplication::activePopupWidget(), &m_popup);
   if (QGuiApplication::focusWindow() == nullptr)
      GTEST_SKIP() << "the platform gives the application no focus";
   struct HideCount final : QObject
   {
      bool eventFilter(QObject*, QEvent* event) override
      {
         hides += event->type() == QEvent::Hide ? 1 : 0;
         return false;
      }
      int hides = 0;
   } count;
   m_popup.installEventFilter(&count);
   // As the window system reports it: no window of ours has the focus.
   QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
   QWindowSystemInterface::flushWindowSystemEvents();
   EXPECT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
   EXPECT_EQ(count.hides, 0) << "the message was hidden";
   EXPECT_TRUE(m_popup.isVisible());
   EXPECT_EQ(m_popup.GetShown().GetId(), 1);
   EXPECT_TRUE(m_ended.empty());

   // Active again, a close from outside closes; the next call restacks it.
   m_popup.activateWindow();
   QWindowSystemInterface::flushWindowSystemEvents();
   QApplication::processEvents();
   ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
   m_popup.close();
   EXPECT_FALSE(m_popup.isVisible());
   EXPECT_EQ(count.hides, 1);
   Tick();
   EXPECT_TRUE(m_popup.isVisible());
   m_popup.removeEventFilter(&count);
   m_popup.HandleOk();
   ASSERT_EQ(m_ended.size(), 1u);
   EXPECT_EQ(m_ended[0].kind, Acknowledge::Explicit);
   EXPECT_FALSE(m_popup.isVisible());
}

TEST_F(PopupTest, FocusedPopupTakesTheKnobKeys)
{
   Post(1, Category::Caution, 60000);
   Tick();
   Tick(); // shown: the next call takes the focus
   if (QApplication::focusWidget() != &m_popup)
      GTEST_SKIP() << "the platform gives the pop-up no focus";
   EXPECT_TRUE(uitest::Knob::Turn(true));
   EXPECT_TRUE(uitest::Knob::Ok());
   ASSERT_EQ(m_ended.size(), 1u);
   EXPECT_EQ(m_ended[0].hold, 300000u);
}

} // namespace
