// How long a touch lasted, from the stamps the window system gave its
// events: a long press from 450 ms on, across the wrap of the X server's
// 32-bit clock and with the wider stamps of other window systems.

#include "app/base/EventTime.h"
#include "panel/MainPanel.h"

#include <gtest/gtest.h>

namespace {

TEST(TouchTime, ALongPressFrom450MsByTheStamps)
{
   const struct
   {
      unsigned long press, at;
      bool longPress;
   } cases[] = {
      {1000, 1000, false},
      {1000, 1100, false},                              // a tap
      {1000, 1449, false},                              // the last tap
      {1000, 1450, true},                               // the first long press
      {1000, 4000, true},                               // a long hold
      {0xffffff00ul, 0xc1ul, false},                    // 449 ms across the wrap
      {0xffffff00ul, 0xc2ul, true},                     // 450 ms across the wrap
      {0x100000000ul + 10, 0x100000000ul + 459, false}, // stamps beyond 32 bits
      {0x100000000ul + 10, 0x100000000ul + 460, true},
   };
   for (const auto& c : cases) {
      EXPECT_EQ(panel::MainPanel::IsLongPress(c.press, c.at), c.longPress) << c.press << " to " << c.at;
   }
}

TEST(TouchTime, WhichOfTwoEventsCameFirst)
{
   const struct
   {
      unsigned long at, reference;
      std::uint32_t ms; // from reference to at
      bool before;
   } cases[] = {
      {900, 1000, 0xffffff9cu, true},
      {1000, 1000, 0, false},
      {1100, 1000, 100, false},
      {0xfffffff0ul, 0x10ul, 0xffffffe0u, true}, // just before the wrap, the reference after it
      {0x10ul, 0xfffffff0ul, 0x20u, false},
   };
   for (const auto& c : cases) {
      EXPECT_EQ(core::EventMs(c.reference, c.at), c.ms) << c.at << " from " << c.reference;
      EXPECT_EQ(core::EventBefore(c.at, c.reference), c.before) << c.at << " against " << c.reference;
   }
}

} // namespace
