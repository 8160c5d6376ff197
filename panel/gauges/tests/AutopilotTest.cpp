// The autopilot annunciator: when it shows, its value texts, the torque of
// a status nibble and the blinking arrow, and the cross of an old status.

#include "panel/gauges/modern/Autopilot.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/gauges/tests/support/FakeFlight.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/flight/TorqueStatus.h"
#include <string>
#include <vector>

namespace {

using gaugetest::FakeAutopilot;
using itemtest::Shade;
using panel::item::Autopilot;
using vazu::autopilot::TorqueStatus;

// Read as signed four-bit numbers, the rows put -8 and -5 at strong negative, -4 and -3 at
// moderate negative, -2 and 2 at none, 3 at moderate positive, and 5 and 7 at strong positive.
TEST(AutopilotItem, TorqueNibbles)
{
   struct Case
   {
      std::uint32_t nibble;
      TorqueStatus status;
   };
   const Case cases[] = {
      {0b1011, TorqueStatus::StrongNegative},
      {0b1000, TorqueStatus::StrongNegative},
      {0b1100, TorqueStatus::ModerateNegative},
      {0b1101, TorqueStatus::ModerateNegative},
      {0b1110, TorqueStatus::None},
      {0b0010, TorqueStatus::None},
      {0b0011, TorqueStatus::ModeratePositive},
      {0b0101, TorqueStatus::StrongPositive},
      {0b0111, TorqueStatus::StrongPositive},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(vazu::autopilot::ToTorqueStatus(c.nibble), c.status) << c.nibble;
   }
}

// Bit 24 or bit 25 of the word has to be set and the age has to stay under 2500: 2499 still shows,
// 2500 does not. The word 0x0000ff03 carries only lower bits and stays hidden.
TEST(AutopilotItem, ShownOnlyForAFreshStatusWithItsBits)
{
   FakeAutopilot source;
   Autopilot item(&source);
   struct Case
   {
      std::uint32_t word;
      std::uint32_t age;
      bool visible;
   };
   const Case cases[] = {
      {1u << 24, 0, true}, {1u << 25, 2499, true}, {1u << 25, 2500, false}, {0x0000ff03u, 0, false}, {0, 0, false},
   };
   for (const Case& c : cases) {
      source.word = c.word;
      source.age = c.age;
      EXPECT_EQ(item.IsVisible(), c.visible) << c.word << " " << c.age;
   }
   EXPECT_FALSE(Autopilot(nullptr).IsVisible());
   // The last row left the word at 0, so the item is hidden here, yet both touches are taken and
   // each source counter ends at one.
   EXPECT_TRUE(item.OnTouch(QPoint(1, 1)));
   EXPECT_TRUE(item.OnLongTouch(QPoint(1, 1)));
   EXPECT_EQ(source.menus, 1);
   EXPECT_EQ(source.disconnects, 1);

   // The first argument is the mode: 0 and 1 pass the text through, 2 and 3 replace it with a
   // fixed word, and 5 gives an empty text.
   EXPECT_EQ(Autopilot::GetValueText(0, "123"), "123");
   EXPECT_EQ(Autopilot::GetValueText(1, "123"), "123");
   EXPECT_EQ(Autopilot::GetValueText(2, "123"), "Test");
   EXPECT_EQ(Autopilot::GetValueText(3, "123"), "Tune");
   EXPECT_EQ(Autopilot::GetValueText(5, "123"), "");
}

class AutopilotFamily : public itemtest::PixelProbe
{
};

TEST_F(AutopilotFamily, StrongTorqueBlinksARedArrowAndAnOldStatusIsCrossed)
{
   struct Case
   {
      const char* what;
      std::uint32_t nibble;
      std::uint32_t clock;
      std::uint32_t age;
      bool red;
      bool yellow;
   };
   const Case cases[] = {
      {"strong, shown half", 0b1011, 0x000, 0, true, false},
      {"strong, dark half", 0b1011, 0x400, 0, false, false},
      {"moderate", 0b1101, 0x000, 0, false, true},
      {"none", 0b0010, 0x000, 0, false, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // 0x100000 has its low bits clear, so c.clock alone decides the blink phase: 0x000 falls in
      // the shown half, 0x400 in the dark half. The fake clock has to live until the frame is
      // drawn.
      common::FakeMonotonicClock clock(0x100000 + c.clock);
      FakeAutopilot source;
      source.word = (1u << 25) | 0x1u | (c.nibble << 16) | (4u << 8);
      source.age = c.age;
      Autopilot item(&source);
      item.SetGeometry(QRect(0, 0, 130, 100));
      const QImage frame = Draw(item);
      const QRect arrow = item.GetLateralLabelRect().toRect();
      // The comparison is with a bool, so up to 10 stray pixels of a shade still count as absent.
      EXPECT_EQ(Count(frame, arrow, Shade::Red) > 10, c.red);
      EXPECT_EQ(Count(frame, arrow, Shade::Yellow) > 10, c.yellow);
   }
   FakeAutopilot old;
   old.word = (1u << 25) | 0x3u;
   // 2600 is past the age limit of IsVisible, but drawing the item directly still paints the red
   // cross.
   old.age = 2600;
   Autopilot item(&old);
   item.SetGeometry(QRect(0, 0, 130, 100));
   const QImage frame = Draw(item);
   EXPECT_GT(Count(frame, QRect(5, 5, 10, 10), Shade::Red), 0) << "the stale cross";
}

// Each drawn row reads its label and its target, test or tune state: green
// for an engaged axis, light grey for one that is off.
TEST_F(AutopilotFamily, RowsReadTheirModesAndTargets)
{
   struct Case
   {
      const char* what;
      bool navigating;
      // Bits 0 and 1 switch on the lateral and the vertical row; their mode numbers start at bit 8
      // and bit 12. So 0x3u | (2u << 8) | (3u << 12) draws both rows, one with Test and one with
      // Tune.
      std::uint32_t bits;
      std::vector<std::string> texts;
      std::vector<QColor> colours;
   };
   const QColor green(Qt::green);
   const QColor grey(Qt::lightGray);
   const Case cases[] = {
      {"navigating, lateral engaged, vertical off",
       true,
       0x3u | (1u << 8),
       {"LNV", "123", "ALT", "4500"},
       {green, green, grey, grey}},
      {"track, lateral test, vertical tune",
       false,
       0x3u | (2u << 8) | (3u << 12),
       {"TRK", "Test", "ALT", "Tune"},
       {green, green, green, green}},
      {"lateral mode 5: no value",
       false,
       0x3u | (5u << 8) | (1u << 12),
       {"TRK", "", "ALT", "4500"},
       {green, green, green, green}},
      {"the vertical row alone", false, 0x2u, {"ALT", "4500"}, {grey, grey}},
      {"no rows", false, 0x0u, {}, {}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      FakeAutopilot source;
      source.word = (1u << 25) | c.bits;
      source.navigating = c.navigating;
      Autopilot item(&source);
      item.SetGeometry(QRect(0, 0, 130, 100));
      const std::vector<panel::PainterGL::LoggedText> texts = LoggedTexts(item);
      // The loop indexes the expected lists by the logged count, so a mismatch has to stop the
      // test here.
      ASSERT_EQ(texts.size(), c.texts.size());
      for (std::size_t i = 0; i < texts.size(); ++i) {
         EXPECT_EQ(texts[i].text, c.texts[i]) << i;
         // name() gives the red, green and blue parts alone, so alpha plays no part in the
         // comparison.
         EXPECT_EQ(texts[i].colour.name(), c.colours[i].name()) << i;
      }
   }
}

} // namespace
