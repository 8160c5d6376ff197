/*
 * Checks a scale of coloured bands: a low value followed by rising upper values, each with a
 * colour, an alarm and an optional position on the scale. Lookups turn a value into an index, a
 * colour or a relative position. Edits must keep the values rising, and conversions return a new
 * set. Reads with an index outside the list give empty or default results.
 */
#include "state/parameter/Bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bandstest {

using namespace parameter;

namespace {

// low 20; 50 red, 90 yellow, 110 green, 130 yellow, 140 red
Bands MakeSet(bool nonLinear = false)
{
   // The third argument is the position of the band's upper end on the scale, from 0 to 1. With 0
   // for every band, positions follow the values evenly.
   Bands b(20.0f);
   b.Append(50.0f, Color::Red, nonLinear ? 0.1f : 0.0f);
   b.Append(90.0f, Color::Yellow, nonLinear ? 0.3f : 0.0f);
   b.Append(110.0f, Color::Green, nonLinear ? 0.7f : 0.0f);
   b.Append(130.0f, Color::Yellow, nonLinear ? 0.9f : 0.0f);
   b.Append(140.0f, Color::Red, nonLinear ? 1.0f : 0.0f);
   return b;
}

} // namespace

TEST(Bands, ColourOfAValue)
{
   const Bands b = MakeSet();
   ASSERT_TRUE(b.IsValid());
   EXPECT_EQ(b.GetColorType(10.0f), Color::Red);
   EXPECT_EQ(b.GetColorType(90.0f), Color::Yellow);
   EXPECT_EQ(b.GetColorType(95.0f), Color::Green);
   EXPECT_EQ(b.GetColorType(200.0f), Color::Red);
   // An upper value belongs to its own band: 50 is still index 0, and 50.1 is index 1. Values off
   // the scale take the nearest band, which makes both 10 and 200 red.
   EXPECT_EQ(b.GetIndex(20.0f), 0);
   EXPECT_EQ(b.GetIndex(50.0f), 0);
   EXPECT_EQ(b.GetIndex(50.1f), 1);
   EXPECT_EQ(b.GetIndex(140.0f), 4);
   EXPECT_EQ(b.FindLastColorPos(Color::Yellow), 3);
   EXPECT_EQ(b.FindFirstColorPos(Color::Yellow), 1);
   EXPECT_EQ(b.FindFirstColorPos(Color::Blue), -1);
   EXPECT_EQ(b.GetColorCount(Color::Red), 2);
   EXPECT_TRUE(b.AnyColor());

   const Bands empty(20.0f);
   EXPECT_EQ(empty.GetIndex(30.0f), -1);
   EXPECT_EQ(empty.GetColorType(30.0f), Color::None);
   EXPECT_FLOAT_EQ(empty.GetRelative(30.0f), 0.0f);
   EXPECT_FLOAT_EQ(empty.GetHigh(), 20.0f);
}

TEST(Bands, RelativePositions)
{
   const Bands linear = MakeSet();
   EXPECT_FLOAT_EQ(linear.GetRelative(65.0f), 0.375f);
   EXPECT_FLOAT_EQ(linear.GetRelative(0.0f), 0.0f); // clamped
   EXPECT_FLOAT_EQ(linear.GetRelative(500.0f), 1.0f);

   const Bands scaled = MakeSet(true);
   // 65 is 15/40 of the way through the band that spans 0.1 to 0.3: 0.1 + 0.375 × 0.2 = 0.175. The
   // even scale above gives (65 - 20) / 120 = 0.375.
   EXPECT_FLOAT_EQ(scaled.GetRelative(65.0f), 0.175f);
   EXPECT_FLOAT_EQ(scaled.GetRelative(20.0f), 0.0f);
   EXPECT_FLOAT_EQ(scaled.GetRelative(140.0f), 1.0f);
   const common::Range<float> r = scaled.GetRelativeRange(2);
   EXPECT_FLOAT_EQ(r.minimum, 0.3f);
   EXPECT_FLOAT_EQ(r.maximum, 0.7f);
}

// How far a value shown on the scale may move and draw the same: less
// than the step of the scale, and never into another band.
TEST(Bands, RoomToMoveWithoutAChangeOnTheScale)
{
   const float nan = std::numeric_limits<float>::quiet_NaN();
   struct Case
   {
      const char* what;
      bool nonLinear;
      float x;
      float step;
      float room;
   };
   // Within the scale, the room is the smaller of the step in units and the distance to the
   // nearest edge. On the even scale the step is 0.01 × 120 = 1.2, but from 89.5 only 0.5 is left
   // to 90. With own positions, 40 units over 0.2 of the scale give 0.01 × 40 / 0.2 = 2.
   const Case cases[] = {
      {"in a band: the step of 120 units", false, 70.0f, 0.01f, 1.2f},
      {"near a band's upper edge", false, 89.5f, 0.01f, 0.5f},
      {"near a band's lower edge", false, 50.25f, 0.01f, 0.25f},
      {"at a band's edge", false, 90.0f, 0.01f, 0.0f},
      {"below low: until it reaches low", false, 10.0f, 0.01f, 10.0f},
      {"above the top: until it comes back", false, 150.0f, 0.01f, 10.0f},
      {"a band of 40 over a fifth of the scale", true, 70.0f, 0.01f, 2.0f},
      {"a band of 20 over a fifth of the scale", true, 120.0f, 0.01f, 1.0f},
      {"no number", false, nan, 0.01f, 0.0f},
      {"no step", false, 70.0f, 0.0f, 0.0f},
   };
   for (const Case& c : cases) {
      EXPECT_NEAR(MakeSet(c.nonLinear).GetStillRoom(c.x, c.step), c.room, 1e-4f) << c.what;
   }
   EXPECT_EQ(Bands(20.0f).GetStillRoom(30.0f, 0.01f), 0.0f) << "no bands";
}

TEST(Bands, Ranges)
{
   const Bands b = MakeSet();
   EXPECT_EQ(b.GetRange(), (common::Range<float>{20.0f, 140.0f}));
   EXPECT_EQ(b.GetRange(0), (common::Range<float>{20.0f, 50.0f}));
   EXPECT_EQ(b.GetRange(3), (common::Range<float>{110.0f, 130.0f}));
   EXPECT_EQ(b.GetRange(5), (common::Range<float>{0.0f, 0.0f}));
   EXPECT_EQ(b.GetRange(-1), (common::Range<float>{0.0f, 0.0f}));
   EXPECT_EQ(b.GetEditRangeLow({0.0f, 300.0f}), (common::Range<float>{0.0f, 50.0f}));
   // The margin of 1 keeps a band apart from its neighbours: 20 + 1 = 21 and 90 - 1 = 89.
   EXPECT_EQ(b.GetEditRange(0, {0.0f, 300.0f}, 1.0f), (common::Range<float>{21.0f, 89.0f}));
   EXPECT_EQ(b.GetEditRange(4, {0.0f, 300.0f}, 1.0f), (common::Range<float>{131.0f, 300.0f}));
   // The limit of 100 lies below 131 and would reverse the range, so the band's present value 140
   // becomes the maximum.
   EXPECT_EQ(b.GetEditRange(4, {0.0f, 100.0f}, 1.0f), (common::Range<float>{131.0f, 140.0f}));
   EXPECT_TRUE(b.GetEditRange(5, {0.0f, 300.0f}, 1.0f).IsEmpty());
   // Out of range indexes read as an empty band, never beyond the list.
   EXPECT_EQ(b.GetBand(9).band, Band{});
   EXPECT_EQ(b.GetAlarm(-1).delay, Alarm::DefaultDelay);
}

TEST(Bands, Validity)
{
   EXPECT_FALSE(Bands(20.0f).IsValid());
   Bands b(20.0f);
   // Values must rise strictly: one equal to low or to the band before makes the set invalid, as
   // does NaN. A missing colour does not.
   b.Append(20.0f, Color::Green, 0.0f);
   EXPECT_FALSE(b.IsValid()); // not above low
   Bands c(0.0f);
   c.Append(10.0f, Color::Green, 0.0f);
   c.Append(10.0f, Color::Red, 0.0f);
   EXPECT_FALSE(c.IsValid());
   Bands d(0.0f);
   d.Append(std::numeric_limits<float>::quiet_NaN(), Color::Green, 0.0f);
   EXPECT_FALSE(d.IsValid());
   Bands e(0.0f);
   e.Append(10.0f, Color::None, 0.0f);
   EXPECT_TRUE(e.IsValid());
   EXPECT_FALSE(e.AnyColor());
}

TEST(Bands, LowAndHighKeepTheOrder)
{
   Bands b = MakeSet();
   // Raising low to 60 removes the first band, which ended at 50; 200 lies above every band and
   // empties the set.
   b.SetLow(60.0f);
   EXPECT_EQ(b.GetCount(), 4);
   EXPECT_TRUE(b.IsValid());
   b.SetLow(200.0f);
   EXPECT_EQ(b.GetCount(), 0);

   b = MakeSet();
   // 120 falls in the fourth band: its end moves from 130 to 120 and the red band above goes. A
   // high beyond the top instead stretches the last band.
   b.SetHigh(120.0f);
   ASSERT_EQ(b.GetCount(), 4);
   EXPECT_EQ(b.GetBand(3).band.color, Color::Yellow);
   EXPECT_FLOAT_EQ(b.GetHigh(), 120.0f);

   b = MakeSet();
   b.SetHigh(150.0f);
   ASSERT_EQ(b.GetCount(), 5);
   EXPECT_FLOAT_EQ(b.GetHigh(), 150.0f);
   EXPECT_EQ(b.GetBand(4).band.color, Color::Red);

   Bands empty(20.0f);
   // High cannot go below low, so 10 becomes 20, and a band without colour is made to hold it.
   empty.SetHigh(10.0f);
   ASSERT_EQ(empty.GetCount(), 1);
   EXPECT_FLOAT_EQ(empty.GetHigh(), 20.0f);
   EXPECT_EQ(empty.GetBand(0).band.color, Color::None);
}

TEST(Bands, Editing)
{
   Bands one(0.0f);
   one.Append(10.0f, Color::Green, 0.0f);
   one.Remove(0);
   EXPECT_EQ(one.GetCount(), 1); // the last band stays

   Bands b = MakeSet();
   b.Remove(1);
   EXPECT_EQ(b.GetCount(), 4);
   b.Remove(7);
   EXPECT_EQ(b.GetCount(), 4);
   b.Insert(1, 70.0f, Color::Blue, 0.0f);
   EXPECT_EQ(b.GetBand(1).band.color, Color::Blue);
   // An index past the end appends: the set has five bands by then, so this one becomes index 5.
   b.Insert(99, 200.0f, Color::White, 0.0f);
   EXPECT_EQ(b.GetBand(5).band.color, Color::White);
   EXPECT_TRUE(b.IsValid());

   b = MakeSet();
   EXPECT_TRUE(b.SetValue(1, 100.0f, {0.0f, 300.0f}, 1.0f));
   EXPECT_FLOAT_EQ(b.GetBand(1).band.value, 100.0f);
   // Index 1 may lie between 50 + 1 and 110 - 1, so 109 is the highest value accepted.
   EXPECT_FALSE(b.SetValue(1, 110.0f, {0.0f, 300.0f}, 1.0f)); // would reach the next band
   EXPECT_FALSE(b.SetValue(8, 100.0f, {0.0f, 300.0f}, 1.0f));
   EXPECT_TRUE(b.IsValid());

   Alarm alarm("Oil pressure low", "Alarm/OilPress.mp3",
               vazu::alarms::ConditionBit::Always | vazu::alarms::ConditionBit::EngineRunning,
               vazu::alarms::SignalBit::Raise, 5);
   alarm.SetCondition(vazu::alarms::ConditionBit::EngineRunning, false);
   alarm.SetCondition(vazu::alarms::ConditionBit::Flying, true);
   // Clearing one bit leaves the others alone: Always and Flying remain, together 3.
   EXPECT_EQ(alarm.conditions, 3);
   alarm.SetSignal(vazu::alarms::SignalBit::Raise, false);
   EXPECT_EQ(alarm.signals, 0);
   b.SetAlarm(0, alarm);
   EXPECT_EQ(b.GetAlarm(0).message, "Oil pressure low");
   EXPECT_EQ(b.GetAlarm(0).delay, 5);
   EXPECT_EQ(b.GetAlarm(1).delay, 3); // the default alarm
   b.SetColor(0, Color::White);
   EXPECT_EQ(b.GetColorType(30.0f), Color::White);

   b = MakeSet(true);
   b.ResetScales();
   EXPECT_FLOAT_EQ(b.GetRelative(65.0f), 0.375f);
}

TEST(Bands, Conversions)
{
   const Bands b = MakeSet();
   const Bands f = b.Convert(unit::key::C, unit::key::F);
   EXPECT_NEAR(f.GetLow(), 68.0f, 1e-3f);
   EXPECT_NEAR(f.GetHigh(), 284.0f, 1e-3f);
   EXPECT_EQ(f.GetBand(2).band.color, Color::Green);

   // Percent maps 20 to 0 and 140 to 100, so 50 becomes 30 / 120 = 25 %.
   const Bands p = b.ConvertToPercent(20.0f, 140.0f);
   EXPECT_FLOAT_EQ(p.GetLow(), 0.0f);
   EXPECT_FLOAT_EQ(p.GetBand(0).band.value, 25.0f);
   EXPECT_FLOAT_EQ(p.GetHigh(), 100.0f);
   // Without a 0 % to 100 % range there is no percent scale (not infinities).
   EXPECT_FALSE(b.ConvertToPercent(0.0f, 0.0f).IsValid());
}

} // namespace bandstest
