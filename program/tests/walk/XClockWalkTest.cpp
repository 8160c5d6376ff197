// The X server's clock as the display reads it: a key the display gets
// late, the first input it sees, counts as made when the server made it,
// not when it arrived. Pressed before the message pop-up showed and
// delivered after, it does not acknowledge the message.

#include "program/tests/walk/PilotWalk.h"

#include "app/GuiWait.h"
#include "app/input/InputStamp.h"
#include "foundation/time/MonotonicClock.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace {

using namespace walktest;

using XClockWalkTest = PilotWalk;

constexpr std::uint32_t KeyToPopupMs = 100;

TEST_F(XClockWalkTest, AFirstKeyDeliveredLateDoesNotActOnAPopupThatShowedAfterIt)
{
   Pilot([] {
      Quiet();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      // What the display learnt of the server's clock goes: the next key is
      // the first it sees.
      Gui([] { core::input_stamp::ForgetWindowSystemClock(); });
      const int releases = W().presses->keyReleases;
      // The display's thread is busy while the key is made, and shows the
      // pop-up before it gets round to the key.
      // 1: the display is busy, 2: the key is made (at `made`, monotonic).
      auto step = std::make_shared<std::atomic<int>>(0);
      auto made = std::make_shared<std::atomic<std::uint32_t>>(0);
      QMetaObject::invokeMethod(
         qApp,
         [step, made] {
            *step = 1;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
            // The pop-up's show is stamped KeyToPopupMs after the key: well
            // beyond what reading the server's clock may be off by.
            while ((step->load() < 2 || common::GetTime() - made->load() < KeyToPopupMs)
                   && std::chrono::steady_clock::now() < end) {
               std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            Popup().GetMessages().Insert(
               Message(401, {}, "Walk message 401", Category::Warning, Behavior::Popup, 60000, {}, {}));
            Popup().ShowIfAny();
         },
         Qt::QueuedConnection);
      ASSERT_TRUE(Poll([step] { return step->load() == 1; })) << "the display never got busy";
      Key(XK_Return); // made and taken by the server when it returns
      *made = common::GetTime();
      *step = 2;
      ASSERT_TRUE(Poll([releases] { return W().presses->keyReleases > releases; }))
         << "the key never reached the display";
      ASSERT_TRUE(WaitFor([] { return !tarvo::GuiWait::Get().IsHoldingInput(); }));
      Gui([] {});
      Gui([] {});
      ASSERT_TRUE(Gui(PopupUp)) << "the key made before the pop-up showed acknowledged it";
      // A key made after it showed does.
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      Key(XK_Return);
      EXPECT_TRUE(WaitFor(PopupGone));
   });
}

} // namespace
