// The radio and transponder items: their value texts, hidden without a
// live device, touch and long touch, and the rows they draw.

#include "panel/items/radio/Radio.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"

namespace {

using itemtest::Shade;
using panel::item::Radio;
using panel::item::Transponder;

// Swap and EditStandby only count their calls. The frequencies stay as the test set them, so a
// swap shows in the counter and not in the values.
class FakeRadio : public panel::item::AbstractRadioSource
{
public:
   bool IsAlive() const override { return alive; }
   std::pair<float, float> GetFrequencies() const override { return {active, standby}; }
   void Swap() override { ++swaps; }
   void EditStandby() override { ++edits; }
   bool alive = true;
   float active = 118.0f;
   float standby = 121.5f;
   int swaps = 0;
   int edits = 0;
};

// Works as FakeRadio does. The standby code of 7 is chosen short so that the drawn row also has to
// show the leading zeros.
class FakeTransponder : public panel::item::AbstractTransponderSource
{
public:
   bool IsAlive() const override { return alive; }
   std::pair<std::uint16_t, std::uint16_t> GetSquawks() const override { return {active, standby}; }
   void Swap() override { ++swaps; }
   void EditStandby() override { ++edits; }
   bool alive = true;
   std::uint16_t active = 7000;
   std::uint16_t standby = 7;
   int swaps = 0;
   int edits = 0;
};

TEST(RadioItems, ValueTexts)
{
   struct Squawk
   {
      std::uint16_t code;
      const char* text;
   };
   // The code's decimal digits are the squawk's digits, padded with zeros to four: 7 reads "0007",
   // and 1200 needs no conversion to octal.
   for (const Squawk& c : {Squawk{0, "0000"}, Squawk{1200, "1200"}, Squawk{7, "0007"}, Squawk{7700, "7700"}}) {
      EXPECT_EQ(Transponder::FormatSquawk(c.code), c.text);
   }
   struct Frequency
   {
      float mhz;
      const char* text;
   };
   // Three decimals, rounded: 136.975 has no exact float, so cutting off digits could show a
   // neighbouring value.
   for (const Frequency& c :
        {Frequency{118.0f, "118.000"}, Frequency{121.5f, "121.500"}, Frequency{136.975f, "136.975"}}) {
      EXPECT_EQ(Radio::FormatFrequency(c.mhz), c.text);
   }
}

TEST(RadioItems, ADeadOrMissingDeviceHidesItsItemAndOpensNothing)
{
   FakeRadio radio;
   FakeTransponder transponder;
   Radio r(&radio);
   Transponder t(&transponder);
   EXPECT_TRUE(r.IsVisible());
   EXPECT_TRUE(t.IsVisible());
   EXPECT_TRUE(r.OnTouch(QPoint(1, 1)));
   EXPECT_TRUE(t.OnTouch(QPoint(1, 1)));
   // A short touch opens the standby editor and a long touch swaps; one of each must leave both
   // counters at exactly 1.
   EXPECT_EQ(radio.edits, 1);
   EXPECT_EQ(transponder.edits, 1);
   EXPECT_TRUE(r.OnLongTouch(QPoint(1, 1)));
   EXPECT_TRUE(t.OnLongTouch(QPoint(1, 1)));
   EXPECT_EQ(radio.swaps, 1);
   EXPECT_EQ(transponder.swaps, 1);

   radio.alive = false;
   transponder.alive = false;
   EXPECT_FALSE(r.IsVisible());
   EXPECT_FALSE(t.IsVisible());
   // A touch on a dead device still counts as handled, but the edit counter must stay at the 1
   // from the live touch above.
   EXPECT_TRUE(r.OnTouch(QPoint(1, 1)));
   EXPECT_TRUE(t.OnTouch(QPoint(1, 1)));
   EXPECT_EQ(radio.edits, 1) << "no editor for a dead radio";
   EXPECT_EQ(transponder.edits, 1);

   // Items without a source must answer these calls without reaching for one: they are hidden, yet
   // keep their names.
   const Radio none(nullptr);
   const Transponder noTransponder(nullptr);
   EXPECT_FALSE(none.IsVisible());
   EXPECT_FALSE(noTransponder.IsVisible());
   EXPECT_EQ(none.GetName(), QStringLiteral("radio"));
   EXPECT_EQ(noTransponder.GetName(), QStringLiteral("transponder"));
}

class RadioFamily : public itemtest::PixelProbe
{
};

TEST_F(RadioFamily, BothRowsShowTheirValues)
{
   FakeRadio radio;
   FakeTransponder transponder;
   Radio r(&radio);
   Transponder t(&transponder);
   // The casts give both list elements the one base type that the braced list needs. Through that
   // base both items get the same size and the same checks.
   for (panel::item::AbstractActiveStandby* item :
        {static_cast<panel::item::AbstractActiveStandby*>(&r), static_cast<panel::item::AbstractActiveStandby*>(&t)}) {
      item->SetGeometry(QRect(0, 0, 138, 57));
      const QImage frame = Draw(*item);
      EXPECT_GT(Count(frame, item->GetActiveValueRect().toRect(), Shade::White), 10);
      EXPECT_GT(Count(frame, item->GetStandbyValueRect().toRect(), Shade::White), 10);
      // The item ends at x 137, so a strip from x 140 catches any drawing that spills over its
      // right side.
      EXPECT_EQ(Count(frame, QRect(140, 0, 50, 57), Shade::Any), 0) << "nothing outside";
   }
}

// Each row reads its label and then its value: "ACT:" above, "SBY:" below.
TEST_F(RadioFamily, TheRowsReadActiveThenStandby)
{
   FakeRadio radio;
   FakeTransponder transponder;
   Radio r(&radio);
   Transponder t(&transponder);
   // Both items get their size before the texts are logged. The fakes are alive by default, so
   // neither item is hidden.
   r.SetGeometry(QRect(0, 0, 138, 57));
   t.SetGeometry(QRect(0, 0, 138, 57));
   EXPECT_EQ(Texts(r), (std::vector<std::string>{"ACT:", "118.000", "SBY:", "121.500"}));
   EXPECT_EQ(Texts(t), (std::vector<std::string>{"ACT:", "7000", "SBY:", "0007"}));
}

} // namespace
