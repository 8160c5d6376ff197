/*
 * Checks the numeric menu rows: how a row clamps, converts, rounds and displays its value, and
 * when an edit reaches the row's callbacks. Most tests set units, range and value on a row
 * directly and read back its fields and bottom info text. The editing tests first create a
 * ScriptedDialog, which takes the place of the value dialog; Edit then runs its handler, which
 * feeds values back through ValueChanged and returns a chosen result code. Vectors filled by the
 * row's callback and finish functions record what was sent, how often and in which order.
 */
#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <limits>
#include <string>
#include <vector>

namespace {

using menu::Dialogs;
using menu::LoHiStDec;
using menu::MenuItemSpin;
using menu::MenuItemSpinBase;

// Stands in for the value dialog: turns the value through the given user
// values as the knob would, then ends with the given code.
class ScriptedDialog
{
public:
   // The handler captures this, so the object must stay alive and at the same address for as long
   // as a row may open the dialog. It reads the steps and the code only when it runs, and the code
   // is what the row sees as the dialog's result.
   ScriptedDialog(std::vector<float> steps, int code) : m_steps(std::move(steps)), m_code(code)
   {
      m_dialogs.spinBox = [this](MenuItemSpinBase& row, Dialogs::Spin kind, int, QWidget*) {
         ++opened;
         lastKind = kind;
         for (float v : m_steps)
            row.ValueChanged(QVariant(v));
         // Acceptance delivers the last value a second time: steps {8, 9} reach the row as 8, 9,
         // 9. The empty check is needed because back() on an empty vector is undefined.
         if (m_code == QDialog::Accepted && !m_steps.empty())
            row.ValueChanged(QVariant(m_steps.back()));
         return m_code;
      };
   }

   int opened = 0;
   Dialogs::Spin lastKind = Dialogs::Spin::Plain;

private:
   uitest::ScriptedDialogs m_dialogs;
   std::vector<float> m_steps;
   int m_code;
};

class NumericRows : public uitest::UiTest
{
};

TEST_F(NumericRows, ValueIsClampedIntoTheRangeMovedInwards)
{
   MenuItemSpin<float> row(QStringLiteral("Level"));
   EXPECT_TRUE(row.GetInfoBottom().isEmpty());
   ASSERT_TRUE(row.SetRange(0, 100, 1, 0));
   row.SetValue(150);
   // The upper limit sits a millionth of the span below the nominal one: 100 - 100/1000000 =
   // 99.9999. With no decimals it still displays as 100; the trailing space stands before a unit
   // that this row doesn't have.
   EXPECT_NEAR(row.value, 99.9999f, 1e-4f);
   EXPECT_LT(row.value, 100.0f);
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("100 "));
   // Assigning the text alone redraws nothing, hence the explicit UpdateDisplay. It replaces the
   // number because the value still stands at the upper limit.
   row.maximumText = QStringLiteral("Full");
   row.UpdateDisplay();
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("Full"));

   row.SetRange(5, 5, 1, 0);
   row.SetValue(42);
   EXPECT_EQ(row.value, 42.0f); // no range, no clamping
}

TEST_F(NumericRows, DisplayStepInTheUserUnit)
{
   struct Case
   {
      unit::Key system, user;
      float step;
      int decimals;
      float expected;
   };
   // Steps converted to another unit land on 1, 2 or 5 times a power of ten: 3.28 goes up to 5,
   // while 5.4 goes down to 5 and 0.264 to 0.2. With no decimals 0.264 becomes 1, the smallest
   // change the display can show.
   const Case cases[] = {
      {unit::key::m, unit::key::ft, 1.0f, 0, 5.0f},     // 3.28 ft
      {unit::key::m, unit::key::m, 0.25f, 2, 0.25f},    // unchanged
      {94, 94, 0.005f, 3, 0.005f},                      // MHz
      {unit::key::l, unit::key::gal, 1.0f, 2, 0.2f},    // 0.264 gal
      {unit::key::l, unit::key::gal, 1.0f, 0, 1.0f},    // no finer than the decimals
      {unit::key::C, unit::key::F, 1.0f, 0, 2.0f},      // a difference: 1.8 F, not 33.8
      {unit::key::kmh, unit::key::kts, 10.0f, 0, 5.0f}, // 5.4 kts
   };
   for (const Case& c : cases) {
      MenuItemSpin<float> row(QStringLiteral("x"));
      row.SetUnits(c.system, c.user);
      row.SetRange(0, 1000, c.step, c.decimals);
      EXPECT_FLOAT_EQ(row.GetNormalizedStep(), c.expected) << unit::GetSignature(c.user);
   }
}

TEST_F(NumericRows, RangeStepsConvertAsDifferences)
{
   // A 1 K step is 1 degree C, not 274.15; 1 F step is 0.556 C, not -17.2.
   MenuItemSpin<float> kelvin(QStringLiteral("t"));
   kelvin.SetUnits(unit::key::C, unit::key::C);
   // The limits arrive in kelvin but are stored in the row's system unit, offset included: 273.15
   // becomes 0 and 373.15 becomes 100. The tolerance of 0.001 leaves room for the inward shift of
   // 0.0001 and for float rounding.
   ASSERT_TRUE(kelvin.SetRange(LoHiStDec{273.15f, 373.15f, 1.0f, 0}, unit::key::K));
   EXPECT_NEAR(kelvin.step, 1.0f, 1e-4f);
   EXPECT_NEAR(kelvin.lower, 0.0f, 1e-3f);
   EXPECT_NEAR(kelvin.upper, 100.0f, 1e-3f);

   MenuItemSpin<float> fahrenheit(QStringLiteral("t"));
   fahrenheit.SetUnits(unit::key::C, unit::key::C);
   ASSERT_TRUE(fahrenheit.SetRange(LoHiStDec{32.0f, 212.0f, 1.0f, 1}, unit::key::F));
   EXPECT_NEAR(fahrenheit.step, 5.0f / 9.0f, 1e-4f);
   EXPECT_NEAR(fahrenheit.lower, 0.0f, 1e-3f);
}

TEST_F(NumericRows, StepOfZeroOrLessIsRefused)
{
   MenuItemSpin<float> row(QStringLiteral("x"));
   row.SetUnits(unit::key::m, unit::key::ft);
   // A valid range goes in first, so that the checks below can tell a refused call from one that
   // changed part of the range.
   row.SetRange(0, 10, 0.5f, 1);
   // NaN is listed because it compares false with everything: a plain "step <= 0" test would let
   // it through.
   for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
      EXPECT_FALSE(row.SetRange(0, 100, bad, 0));
      EXPECT_EQ(row.step, 0.5f);
      EXPECT_EQ(row.upper, 10.0f - 10.0f / 1000000.0f);
   }
   EXPECT_FALSE(row.SetRange(LoHiStDec{0, 100, 0, 0}, unit::key::m));
   EXPECT_GT(row.GetNormalizedStep(), 0.0f); // returns at all
}

TEST_F(NumericRows, UnconvertibleUnitsAreLoggedAndLeftAlone)
{
   MenuItemSpin<float> row(QStringLiteral("x"));
   // Metres and knots measure different quantities, so no factor exists and both directions must
   // hand the number back unchanged.
   row.SetUnits(unit::key::m, unit::key::kts);
   testing::internal::CaptureStderr();
   EXPECT_EQ(row.ConvertToUser(12.5f), 12.5f);
   EXPECT_EQ(row.ConvertToSystem(3.0f), 3.0f);
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("MenuItem: Unconvertable units m->kts"), std::string::npos) << log;
   // Asked at every conversion.
   EXPECT_NE(log.find("m->kts", log.find("m->kts") + 1), std::string::npos);

   // A row without units isn't convertible either, but that is an ordinary state and must log
   // nothing.
   MenuItemSpin<float> none(QStringLiteral("y"));
   testing::internal::CaptureStderr();
   EXPECT_FALSE(none.IsConvertible());
   EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(NumericRows, IntegerCallbacksRoundHalvesAwayFromZero)
{
   MenuItemSpin<unsigned char> row(QStringLiteral("Servo"));
   row.SetRange(0, 10, 0.01f, 2);
   std::vector<int> seen;
   row.callback = [&seen](unsigned char v) { seen.push_back(v); };
   // 2.5 tells the rounding modes apart: truncation or rounding to even would give 2. The next
   // value, 2.49, rules out rounding up throughout.
   row.ValueChanged(QVariant(2.5f));
   row.ValueChanged(QVariant(2.49f));
   EXPECT_EQ(seen, (std::vector<int>{3, 2}));
}

TEST_F(NumericRows, SpecialRowsShowTheirValues)
{
   menu::MenuItemSquawk squawk("Squawk", 0, 7);
   // Codes are padded with zeros to four digits, so 7 shows as 0007.
   EXPECT_EQ(squawk.GetInfoBottom(), QStringLiteral("0007"));
   squawk.SetValue(700);
   EXPECT_EQ(squawk.GetInfoBottom(), QStringLiteral("0700"));

   menu::MenuItemRadio radio("COM standby", 0, 121.5f);
   EXPECT_EQ(radio.GetInfoBottom(), QStringLiteral("121.500 MHz"));
   // Step and limits come with the radio row itself; the test sets neither.
   EXPECT_FLOAT_EQ(radio.GetNormalizedStep(), 0.005f);
   EXPECT_NEAR(radio.lower, 118.0f, 1e-3f);
   EXPECT_NEAR(radio.upper, 136.975f, 1e-3f);

   MenuItemSpin<float> heading(QStringLiteral("Heading"));
   heading.SetUnits(unit::key::deg, unit::key::deg);
   heading.SetRange(0, 360, 1, 0);
   heading.SetValue(90);
   // The degree sign follows the number directly, unlike hPa or MHz, which come after a space.
   EXPECT_EQ(heading.GetInfoBottom(), QStringLiteral("90") + QChar(0x00B0));
}

TEST_F(NumericRows, OkCommitsTheEditedValue)
{
   MenuItemSpin<int> row(QStringLiteral("Count"));
   row.live = false;
   row.SetRange(0, 10, 1, 0);
   row.SetValue(7);
   std::vector<int> values;
   std::vector<std::pair<int, int>> finished;
   row.callback = [&values](int v) { values.push_back(v); };
   row.finish = [&finished](int v, QDialog::DialogCode c) { finished.emplace_back(v, c); };
   ScriptedDialog dialog({8, 9}, QDialog::Accepted);
   EXPECT_EQ(row.Edit(5000), QDialog::Accepted);
   // The row isn't live, so the intermediate 8 is never sent, and 9 goes out once although the
   // dialog delivers it twice.
   EXPECT_EQ(values, std::vector<int>{9});
   EXPECT_EQ(finished, (std::vector<std::pair<int, int>>{{9, QDialog::Accepted}}));
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("9 "));
}

TEST_F(NumericRows, CancelAndTimeoutKeepTheLastValueTurned)
{
   // A baro row holding 1013.25 hPa shown in whole hPa: the dialog shows 1013.
   MenuItemSpin<float> baro(QStringLiteral("QNH"));
   baro.SetUnits(unit::key::hPa, unit::key::hPa);
   baro.SetRange(850, 1100, 1, 0);
   baro.SetValue(1013.25f);
   std::vector<float> sent;
   baro.callback = [&sent](float v) { sent.push_back(v); };
   std::vector<int> finishes;
   baro.finish = [&finishes](float, QDialog::DialogCode code) { finishes.push_back(code); };

   {
      // Each script has its own block, so this one is destroyed before the next installs its
      // handler.
      ScriptedDialog untouched({}, QDialog::Rejected);
      EXPECT_EQ(baro.Edit(5000), QDialog::Rejected);
   }
   EXPECT_TRUE(sent.empty()); // not a rounded 1013 over 1013.25
   EXPECT_EQ(baro.value, 1013.25f);

   {
      // Turned twice (live: sent at once), then left to time out.
      ScriptedDialog turned({1014, 1015}, QDialog::Rejected);
      baro.Edit(5000);
   }
   // Exactly two entries: a cancelled edit must not send a third call that restores 1013.25.
   EXPECT_EQ(sent, (std::vector<float>{1014, 1015})); // nothing sent back
   EXPECT_EQ(baro.value, 1015.0f);
   EXPECT_EQ(baro.GetInfoBottom(), QStringLiteral("1015 hPa"));
   // The finish function runs once per closed dialog, even when nothing was turned.
   EXPECT_EQ(finishes, (std::vector<int>{QDialog::Rejected, QDialog::Rejected}));

   // A row that is not live hands the last value over however it closes.
   MenuItemSpin<int> count(QStringLiteral("Count"));
   count.live = false;
   count.SetRange(0, 10, 1, 0);
   count.SetValue(7);
   std::vector<int> values;
   count.callback = [&values](int v) { values.push_back(v); };
   ScriptedDialog cancelled({8}, QDialog::Rejected);
   count.Edit(5000);
   EXPECT_EQ(values, std::vector<int>{8});
}

TEST_F(NumericRows, RowWithoutValueRefusesToEdit)
{
   MenuItemSpin<float> baro(QStringLiteral("QNH"));
   baro.SetRange(850, 1100, 1, 0);
   std::vector<float> sent;
   baro.callback = [&sent](float v) { sent.push_back(v); };
   // The script would accept 900, so an edit that wrongly went ahead would show up both in the
   // opened count and in the sent values.
   ScriptedDialog dialog({900}, QDialog::Accepted);
   testing::internal::CaptureStderr();
   EXPECT_EQ(baro.Edit(5000), QDialog::Rejected);
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(dialog.opened, 0);
   EXPECT_TRUE(sent.empty());
   EXPECT_NE(log.find("has no value to edit"), std::string::npos) << log;

   // Setting a value is all it takes to make the same row editable.
   baro.SetValue(1013.25f);
   EXPECT_EQ(baro.Edit(5000), QDialog::Accepted);
   EXPECT_EQ(dialog.opened, 1);
}

TEST_F(NumericRows, SpecialRowsOpenTheirDialogs)
{
   // With no steps the dialog accepts without calling ValueChanged, so only the kind of dialog and
   // the finish calls matter here.
   ScriptedDialog dialog({}, QDialog::Accepted);
   int finishes = 0;
   const auto count = [&finishes](float, QDialog::DialogCode) { ++finishes; };
   menu::MenuItemRadio radio("COM", 0, 121.5f);
   radio.finish = count;
   radio.Edit(5000);
   EXPECT_EQ(dialog.lastKind, Dialogs::Spin::Radio);
   menu::MenuItemSquawk squawk("XPDR", 0, 7000);
   squawk.finish = count;
   squawk.Edit(5000);
   EXPECT_EQ(dialog.lastKind, Dialogs::Spin::Squawk);
   EXPECT_EQ(finishes, 0); // the sectioned dialogs do not finish the edit
   menu::MenuItemSpinQNH qnh(QStringLiteral("QNH"));
   // This row is built from a title alone and needs a value before Edit will open its dialog; the
   // radio and squawk rows got theirs in the constructor.
   qnh.SetValue(1013);
   qnh.Edit(5000);
   EXPECT_EQ(dialog.lastKind, Dialogs::Spin::QNH);
   EXPECT_EQ(dialog.opened, 3);
}

} // namespace
