// The engine unit's channel dialogs: the channel edit, the range ends and
// raw value, and the offset, against the simulated unit on the bus.

#include "dialogs/units/DialogRiloChannel.h"
#include "dialogs/units/DialogRiloMinMax.h"
#include "dialogs/units/DialogRiloOffset.h"
#include "dialogs/units/DialogRiloRawValue.h"
#include "dialogs/units/RawValueFeed.h"
#include "dialogs/units/tests/support/EngineRig.h"
#include "foundation/time/MonotonicClock.h"
#include "options/rilo/RiloText.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <gtest/gtest.h>

namespace {

using dialog::engine::DialogRiloChannel;
using dialog::engine::DialogRiloMinMax;
using dialog::engine::DialogRiloOffset;
using dialog::engine::RawValueFeed;
using rilo::ChannelKey;
using rilo::LogicalType;
using unitstest::MakeChannel;

// Opens the engine unit's channel dialogs on simulated channels and checks rows, stored values and
// bus traffic. A test first lays down the channels with Engine and, where a live value matters,
// sets the unit's reply with Answer. It then builds a dialog on Unit() and a channel index. Edits
// go through the rows or the dialog's setters and land in the unit's record, which Stored reads
// back while the dialog is still open. Replies arrive over the bus, so they are awaited with
// WaitFor before they are compared.
class RiloChannelDialogs : public unitstest::EngineTest
{
protected:
   // Refers into the live record, not a copy, so a later edit shows through it. The index must
   // exist, as the pointer is dereferenced unchecked.
   const rilo::Channel& Stored(int i) { return *Rilo()->GetData().channels.GetChannel(i); }
};

TEST_F(RiloChannelDialogs, FunctionZeroHidesTheSensorAndSetsSensorNoneInTheUnitsRecord)
{
   rilo::Channel oil = MakeChannel(LogicalType::AnalogGrounded, 1, 400, 120);
   oil.SetSensor(120, true);
   Engine({oil});
   DialogRiloChannel d(Unit(), 0, false);
   // Channel numbers count from zero while the titles count from one: number 1 reads B02.
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Channel B02"));
   QStringList titles;
   for (int i = 0; i < d.GetTree()->topLevelItemCount(); ++i) {
      titles.push_back(menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(i))->GetTitle());
   }
   // Lists the rows of the tree whether hidden or not: rows are hidden, not removed, so their
   // order stays fixed.
   EXPECT_EQ(titles, (QStringList{"Function", "Sensor", "Isolated", "Report time", "Filter", "Pulses", "Reduction",
                                  "Correction", "Sensor range"}));
   EXPECT_FALSE(d.GetSensorRow()->isHidden());
   EXPECT_FALSE(d.FindRow(ChannelKey, "isolated")->isHidden()); // sensors 100 to 148
   d.SetFunction(rilo::FunctionType::NotUsed);
   EXPECT_TRUE(d.GetSensorRow()->isHidden());
   // The record changes with the function itself; no closing or confirming of the dialog is
   // needed.
   EXPECT_EQ(Stored(0).GetSensor(), rilo::SensorNone);
   EXPECT_TRUE(Stored(0).IsIsolated()); // kept
   EXPECT_EQ(d.GetFunctionRow()->GetInfoBottom(), "Not used");
   EXPECT_TRUE(d.IsDirty());
}

TEST_F(RiloChannelDialogs, OnlyB01OfHardware21OffersTheTwoExtraSensorsFirst)
{
   struct Case
   {
      std::uint8_t hardware;
      LogicalType type;
      int number;
      bool extra;
   };
   // The first case meets all three conditions; each of the others breaks just one: the hardware,
   // the channel number or the type.
   for (const Case c : {Case{0x21, LogicalType::AnalogGrounded, 0, true}, Case{0x20, LogicalType::AnalogGrounded, 0, false},
                        Case{0x21, LogicalType::AnalogGrounded, 1, false}, Case{0x21, LogicalType::AnalogFloating, 0, false}}) {
      // Removes the unit of the previous case, so that its channels and hardware do not linger
      // into this one.
      rig.ClearUnits();
      Engine({MakeChannel(c.type, c.number, 300)}, c.hardware);
      // The flag is true for the last two cases as well, yet they expect no extra sensors: the
      // dialog has to check the channel's number and type on its own.
      DialogRiloChannel d(Unit(), 0, c.hardware == 0x21);
      const auto& items = d.GetSensorRow()->GetItems();
      // Guards the two indexed reads that follow.
      ASSERT_GE(items.size(), 2u);
      EXPECT_EQ(items[0].data.toInt() == DialogRiloChannel::RotaxInternal && items[1].data.toInt() == DialogRiloChannel::Paa21,
                c.extra)
         << int{c.hardware} << " " << c.number;
   }
}

TEST_F(RiloChannelDialogs, UntouchedReductionShowsOneKeepsZeroAndLeavesTheChannelClean)
{
   Engine({MakeChannel(LogicalType::Digital, 0, 5000, 200)});
   {
      DialogRiloChannel d(Unit(), 0, false);
      auto* reduction = d.FindRow(ChannelKey, "reduction");
      ASSERT_NE(reduction, nullptr);
      EXPECT_FALSE(reduction->isHidden());
      EXPECT_TRUE(d.FindRow(ChannelKey, "correction")->isHidden());
      EXPECT_TRUE(d.FindRow(ChannelKey, "range")->isHidden());
      // The record holds 0 and the row shows 1: the replacement is for display only.
      EXPECT_EQ(reduction->GetInfoBottom(), "1");
      EXPECT_FALSE(d.IsDirty());
   }
   // Checked after the dialog is gone, so neither opening nor closing may write the displayed 1
   // back.
   EXPECT_EQ(Stored(0).words[3], 0u);
   // A digital channel without a sensor has no pulses, reduction or correction.
   Rilo()->GetData().channels.GetChannel(0)->SetSensor(rilo::SensorNone, false);
   // Built anew so that its rows are set up from the record without a sensor.
   DialogRiloChannel none(Unit(), 0, false);
   for (const char* field : {"pulses", "reduction", "correction"}) {
      EXPECT_TRUE(none.FindRow(ChannelKey, field)->isHidden()) << field;
   }
}

// Seconds in tenths are stored to the nearest hundredth, not truncated
// (0.7 * 100 is 69.999... in binary).
TEST_F(RiloChannelDialogs, ReportAndFilterTimesAreStoredRoundedToTheNearestHundredth)
{
   Engine({MakeChannel(LogicalType::AnalogGrounded, 1, 400, 120)});
   DialogRiloChannel d(Unit(), 0, false);
   // The cast gives null if the row is missing or is no float spin row, which the assertion below
   // catches.
   auto* report = dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(ChannelKey, "report"));
   auto* filter = dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(ChannelKey, "filter"));
   ASSERT_TRUE(report != nullptr && filter != nullptr);
   for (const float s : {0.7f, 0.9f, 1.3f, 1.4f, 1.8f, 1.9f, 2.1f, 2.3f}) {
      // Rounds to whole tenths first, then scales to hundredths: 0.7 gives 7.5, cut to 7, so 70. A
      // truncated 0.7 * 100 would give 69.
      const int expected = static_cast<int>(s * 10.0f + 0.5f) * 10;
      // Calls the row's change handler directly, as a finished edit would, without opening an
      // editor.
      report->ValueChanged(QVariant(s));
      filter->ValueChanged(QVariant(s));
      EXPECT_EQ(Stored(0).GetReportPeriod(), expected) << s;
      EXPECT_EQ(Stored(0).GetFilterTime(), expected) << s;
   }
}

TEST_F(RiloChannelDialogs, FunctionListHasSinglesByNameThenGroupsByName)
{
   for (const LogicalType type : {LogicalType::AnalogGrounded, LogicalType::Digital, LogicalType::AnalogResistor}) {
      const auto rows = DialogRiloChannel::FunctionChoices(type);
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows[0].data.toInt(), 0);
      bool inGroups = false;
      for (std::size_t i = 1; i < rows.size(); ++i) {
         // Negative data marks a row that leads to a group; functions are zero or above. The
         // trailing dots in the text must agree with the sign.
         const bool group = rows[i].data.toInt() < 0;
         EXPECT_FALSE(inGroups && !group) << "a single function after a group";
         EXPECT_EQ(group, rows[i].text.endsWith(" ..."));
         // Only neighbours of the same kind are compared, because the names start over at the
         // first group. Row 0 is fixed at the top and takes no part in the order.
         if (i > 1 && group == (rows[i - 1].data.toInt() < 0)) {
            // Compares the UTF-8 bytes, so the order does not depend on the locale; equal names
            // are allowed.
            EXPECT_LE(rows[i - 1].text.toUtf8(), rows[i].text.toUtf8());
         }
         inGroups = group;
      }
   }
   const auto tanks = DialogRiloChannel::GroupChoices(rilo::function::Group::FuelTanks);
   ASSERT_FALSE(tanks.empty());
   for (const auto& r : tanks) {
      // A group's own list holds functions only, with no further group inside.
      EXPECT_GE(r.data.toInt(), 0);
   }
}

TEST_F(RiloChannelDialogs, RawValueShowsAConstantAtOnceAndFollowsAStepByFifteenPercentATick)
{
   Engine({MakeChannel(LogicalType::AnalogGrounded, 0, 903), MakeChannel(LogicalType::AnalogGrounded, 1, 907)});
   Answer(44, 0, 12.5f);
   RawValueFeed feed(Unit(), 0);
   feed.SendRequest();
   ASSERT_TRUE(WaitFor([&] { return Rilo()->GetRawReading().value == 12.5f; }));
   EXPECT_EQ(feed.Step(), "12.50"); // nothing held before: the value itself
   EXPECT_TRUE(feed.IsFresh());
   Answer(44, 0, 22.5f);
   // Asks again on every poll, since an answer with the old value may still be the latest one.
   ASSERT_TRUE(WaitFor([&] {
      feed.SendRequest();
      return Rilo()->GetRawReading().value == 22.5f;
   }));
   for (int tick = 1; tick <= 15; ++tick) {
      feed.Step();
      const float reached = (feed.GetSmoothed() - 12.5f) / 10.0f;
      // After n ticks 0.85^n of the step is left. At 14 ticks that is about 0.103, so 0.897 is
      // reached; at 15 it is 0.087, so 0.913. The 90 percent mark is therefore first passed on
      // tick 15, and a different rate would move it.
      EXPECT_EQ(reached >= 0.9f, tick == 15) << tick;
   }
   // A reading of another channel, or the failure value, is no reading of
   // this one.
   Answer(44, 1, 3.0f);
   Rilo()->RequestRawChannel(1);
   ASSERT_TRUE(WaitFor([&] { return Rilo()->GetRawReading().channel == 1; }));
   // A new feed on channel 0 while the unit's latest reading belongs to channel 1: the feed must
   // compare the channel, not just find some value.
   RawValueFeed other(Unit(), 0);
   other.Step();
   EXPECT_FALSE(other.IsFresh());
   Answer(44, 0, can::UnitInfoChannels::FailedValue);
   ASSERT_TRUE(WaitFor([&] {
      feed.SendRequest();
      return Rilo()->GetRawReading().value == can::UnitInfoChannels::FailedValue;
   }));
   feed.Step();
   // This feed has taken good readings before, so the failure value has to end its freshness and
   // not merely fail to start it.
   EXPECT_FALSE(feed.IsFresh());
}

TEST_F(RiloChannelDialogs, CopyWritesTheShownValueIntoTheEndOnlyFromAFreshReading)
{
   Engine({MakeChannel(LogicalType::AnalogGrounded, 0, 903), MakeChannel(LogicalType::AnalogGrounded, 1, 907)});
   {
      DialogRiloMinMax untouched(Unit(), 0);
      // The argument picks the end: false is the low one, as the offset and the "low" row checked
      // below show. Without a reading the copy is refused and the channel stays unchanged.
      EXPECT_FALSE(untouched.CopyTo(false)); // nothing read yet
      EXPECT_FALSE(untouched.IsDirty());
   }
   Answer(44, 0, 1234.567f);
   DialogRiloMinMax d(Unit(), 0);
   EXPECT_EQ(d.FindRow(ChannelKey, "low")->GetTitle(), "Retracted");
   EXPECT_EQ(d.FindRow(ChannelKey, "high")->GetTitle(), "Extended");
   // The test sends no request here: the dialog's own feed has to ask for the reading.
   ASSERT_TRUE(WaitFor([&] { return d.GetFeed().IsFresh(); }));
   ASSERT_TRUE(d.CopyTo(false));
   const QString shown = d.GetSensorRow()->GetDescription();
   // The stored number is the displayed text read back, not the raw float, so the pilot gets
   // exactly what was on the screen, whatever digits the display dropped.
   EXPECT_EQ(Stored(0).GetOffset(), shown.toFloat());
   EXPECT_EQ(d.FindRow(ChannelKey, "low")->GetInfoBottom(), shown);
   EXPECT_TRUE(d.IsDirty());
   // Same dialog on the second channel: its function, 907, brings the other pair of titles.
   DialogRiloMinMax throttle(Unit(), 1);
   EXPECT_EQ(throttle.FindRow(ChannelKey, "low")->GetTitle(), "Min");
   EXPECT_EQ(throttle.FindRow(ChannelKey, "high")->GetTitle(), "Max");
}

// The ends' titles of every function group, the range dialog's title and
// rows, and the raw value dialog as the pilot reads them.
TEST_F(RiloChannelDialogs, RangeAndRawValueDialogsAsThePilotReadsThem)
{
   struct End
   {
      int function;
      const char* low;
      const char* high;
   };
   const End ends[] = {
      {900, "Nose", "Tail"},
      {904, "Nose", "Tail"},
      {901, "Left", "Right"},
      {902, "Left", "Right"},
      {905, "Left", "Right"},
      {906, "Left", "Right"},
      {903, "Retracted", "Extended"},
      {908, "Retracted", "Extended"},
      {909, "Released", "Brake"},
      {910, "Released", "Brake"},
      {911, "Low", "High"},
      {1000, "Low", "High"},
      {907, "Min", "Max"},
      {1040, "Min", "Max"},
   };
   for (const End& e : ends) {
      // Names the function in a failure, as many entries share the same pair of texts.
      SCOPED_TRACE(e.function);
      EXPECT_STREQ(rilo::Text::GetMinText(static_cast<rilo::FunctionType>(e.function)), e.low);
      EXPECT_STREQ(rilo::Text::GetMaxText(static_cast<rilo::FunctionType>(e.function)), e.high);
   }
   Engine({MakeChannel(LogicalType::AnalogGrounded, 0, 903)});
   // Taken from the function table, so the titles are checked for how they are put together and
   // not for the wording of the name.
   const QString flap = QString::fromUtf8(rilo::Text::Find(rilo::Text::Functions(), 903).name);
   {
      DialogRiloMinMax d(Unit(), 0);
      EXPECT_EQ(d.GetTitle(), flap + QStringLiteral(" min/max."));
      EXPECT_EQ(d.GetSensorRow()->GetTitle(), QStringLiteral("Sensor"));
      // No answer has been set for this unit, so the row shows its placeholder for a missing
      // reading.
      EXPECT_EQ(d.GetSensorRow()->GetDescription(), QStringLiteral("-"));
   }
   dialog::engine::DialogRiloRawValue raw(Unit(), 0);
   EXPECT_EQ(raw.GetTitle(), QStringLiteral("B01 - ") + flap);
   EXPECT_EQ(raw.GetValueRow()->GetTitle(), QStringLiteral("Raw value"));
}

TEST_F(RiloChannelDialogs, OffsetRangeFollowsTheFunctionAndEveryStepIsSent)
{
   struct Case
   {
      int function;
      float limit;
      float step;
      int decimals;
   };
   std::vector<rilo::Channel> channels;
   const Case cases[] = {{400, 0.5f, 0.1f, 1}, {401, 0.2f, 0.01f, 2}, {500, 5.0f, 0.1f, 1}};
   for (const Case& c : cases) {
      // The size is read before the push, so the channels get numbers 0, 1 and 2 and the case
      // index serves as channel index below.
      channels.push_back(MakeChannel(LogicalType::AnalogGrounded, static_cast<int>(channels.size()), c.function, 1000));
   }
   auto& unit = Engine(channels);
   for (std::size_t i = 0; i < std::size(cases); ++i) {
      DialogRiloOffset d(Unit(), static_cast<int>(i));
      const menu::MenuItemSpinReadback* row = d.GetOffsetRow();
      // The range is symmetric about zero: function 400 runs from -0.5 to 0.5 in steps of 0.1.
      EXPECT_NEAR(row->lower, -cases[i].limit, 1e-4) << cases[i].function;
      EXPECT_NEAR(row->upper, cases[i].limit, 1e-4);
      EXPECT_NEAR(row->step, cases[i].step, 1e-6);
      EXPECT_EQ(row->decimals, cases[i].decimals);
      // Setting up the row from the stored offset must not count as an edit.
      EXPECT_FALSE(d.IsDirty());
   }
   // Drops what was recorded while the dialogs above were open, so that only the three edits are
   // counted.
   unit.ClearEvents();
   DialogRiloOffset oil(Unit(), 0);
   for (const float v : {0.1f, 0.2f, 0.3f}) {
      oil.GetOffsetRow()->ValueChanged(QVariant(v));
   }
   ASSERT_TRUE(WaitFor([&] { return unit.GetEvents().size() >= 3; }));
   const auto events = unit.GetEvents();
   // The wait ends at three or more; this demands exactly three and protects the indexing below.
   ASSERT_EQ(events.size(), 3u);
   for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(events[i].kind, unitsim::UnitNode::Event::Configure);
      EXPECT_EQ(events[i].id, 39u);
      EXPECT_EQ(events[i].parameter, 0);
      // Each intermediate value has its own event, 0.1, 0.2 and 0.3 in order; sending only the
      // last one would fail.
      EXPECT_FLOAT_EQ(events[i].value.AsFloat(), 0.1f * static_cast<float>(i + 1));
   }
   // The record ends on the last value sent.
   EXPECT_FLOAT_EQ(Stored(0).GetOffset(), 0.3f);
   EXPECT_TRUE(oil.IsDirty());
}

TEST_F(RiloChannelDialogs, ChannelValueIsShownWhileYoungerThan2500Ms)
{
   const std::uint32_t now = 100000;
   struct Case
   {
      std::uint32_t age;
      const char* text;
   };
   // The limit itself is already too old: 2499 ms still shows the value, 2500 ms shows N/A.
   for (const Case c : {Case{0, "1.25"}, Case{2400, "1.25"}, Case{2499, "1.25"}, Case{2500, "N/A"}}) {
      // The time is passed in instead of read from a clock, so the edge is hit to the millisecond.
      // The 2 is the number of decimals, giving 1.25.
      EXPECT_EQ(DialogRiloOffset::Text({1.25f, now - c.age, 0}, 2, now), c.text) << c.age;
   }
   Engine({MakeChannel(LogicalType::AnalogGrounded, 0, 400, 1000)});
   Answer(45, 0, 3.5f);
   DialogRiloOffset d(Unit(), 0);
   // As no request is sent here, the dialog must fetch the channel value by itself.
   ASSERT_TRUE(WaitFor([&] { return d.GetSensorValue().value == 3.5f; }));
   // Function 400 works with one decimal, so the live value is shown as 3.5 and not 3.50.
   EXPECT_EQ(d.GetSensorRow()->GetInfoBottom(), "3.5");
}

} // namespace
