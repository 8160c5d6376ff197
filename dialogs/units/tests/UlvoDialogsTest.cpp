// The input/output box's configuration and its editors against the
// simulated box on the in-process bus.

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/units/UlvoConfig.h"
#include "dialogs/units/UlvoEditors.h"
#include "options/flash/FlashUlvoFields.h"
#include "tools/unitsim/responders/FlashBlockUnits.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/tests/support/RowTexts.h"
#include "ui/tests/support/WidgetApp.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>

namespace {

using ExecuteId = can::service::execute::DId;
using PushId = can::service::push::DId;
using PullId = can::service::pull::DId;

// The dialogs under test reach the simulated bus through the host, which hands them the rig's
// model and its unit list. The fixture puts no unit on the bus by itself: a test calls Box() for
// one that answers, or rig.List() for one that is listed but has nothing behind it to reply.
class UlvoDialogs : public uitest::UiTest
{
protected:
   UlvoDialogs()
   {
      host.model = &rig.model;
      // The list is fetched through a call each time, so units added after this constructor are
      // still seen. The lambda holds this, so it must not be called after the fixture is gone.
      host.units = [this] { return &rig.display.GetUnitList(); };
   }

   // The default 0x14 is the lowest hardware version the configuration dialog opens for. The
   // returned reference belongs to the rig and serves to script replies and to read back what the
   // box received.
   unitsim::UnitResponders& Box(std::uint8_t hardwareVersion = 0x14)
   {
      return rig.Add(240, 23, 23001, hardwareVersion);
   }
   static std::size_t Count(const unitsim::UnitResponders& unit, ExecuteId id)
   {
      // Counts commands as the box received them, not as the dialog sent them. A command still on
      // its way is not in the number, which is why tests poll for the store after a close.
      std::size_t n = 0;
      for (const auto& c : unit.GetCommands()) {
         n += c.dii.GetId() == id ? 1 : 0;
      }
      return n;
   }
   static std::optional<flash::ulvo::Config> Pushed(const unitsim::UnitResponders& unit)
   {
      // Gives no value both when nothing was pushed and when the pushed bytes do not parse. A test
      // that expects a push therefore also proves that the bytes form a readable configuration.
      const auto bytes = unit.GetPushed(can::service::push::Dii{PushId::UlvoConfig});
      flash::ulvo::Config config;
      if (!bytes || !flash::ulvo::Parser::Parse(*bytes, config)) {
         return std::nullopt;
      }
      return config;
   }

   apptest::UnitBusRig rig;
   dialog::units::Host host;
};

TEST_F(UlvoDialogs, OnlyABoxFromHardware14OnOpens)
{
   {
      // With no unit listed the dialog is still constructed, but it has no box: serial 0 is the
      // sign of that, and the reason goes to the messages.
      dialog::ulvo::EditConfig none(host);
      EXPECT_EQ(none.GetSerial(), 0u);
   }
   EXPECT_NE(rig.Messages().find("ULVO is not detected."), std::string::npos);
   // Version 0x13 is one below the limit, so this checks the boundary itself. The notice differs
   // from the one for no box at all, so the pilot can tell an old box from an absent one.
   rig.List(240, 23, 23001, 0x13);
   {
      dialog::ulvo::EditConfig old(host);
      EXPECT_EQ(old.GetSerial(), 0u);
   }
   EXPECT_NE(rig.Messages().find("ULVO hardware is too old."), std::string::npos);
}

// Beside its live view, at every screen, the box's rows show their
// channel names and sensors whole ("In1 - Pit...", "Relative T...",
// "PWM mo..." were cut at 600x1024).
TEST_F(UlvoDialogs, TheChannelRowsShowTheirTextsWholeOnEveryScreen)
{
   Box();
   dialogtest::FakeServices services;
   widget::Services::Install(&services);
   for (const QSize screen : {QSize(1024, 600), QSize(800, 600), QSize(600, 1024)}) {
      SCOPED_TRACE(screen.width());
      // Declared before the dialog, so the screen is set up when the dialog lays itself out and is
      // given up only after the dialog is destroyed. Each size gets a new dialog for the same
      // reason.
      const dialogtest::BoardScreen board(screen, &services.main);
      dialog::ulvo::EditConfig d(host, &services.main);
      ASSERT_TRUE(d.IsPulled());
      uitest::ShowAndFocus(d, d.GetTree());
      EXPECT_LE(d.width(), screen.width());
      // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
      // texts that were cut.
      EXPECT_EQ(uitest::CutRowTexts(*d.GetTree()), std::vector<std::string>{});
      d.hide();
   }
   widget::Services::Install(nullptr);
}

TEST_F(UlvoDialogs, ClosingPushesAndStoresWhatWasPulledAndTheStatusIsShown)
{
   auto& box = Box();
   {
      // The inner block is what closes the dialog: its destructor stores the configuration. Checks
      // inside the block see the state while it is open, those after it what closing did.
      dialog::ulvo::EditConfig d(host);
      EXPECT_EQ(d.GetSerial(), 23001u);
      ASSERT_TRUE(d.IsPulled());
      ASSERT_NE(d.GetView(), nullptr);
      EXPECT_EQ(d.GetStatus().refVoltage, 3300);
      EXPECT_EQ(d.GetInputRow(0)->GetTitle(), QStringLiteral("In1 - Pitch trim pos"));
      EXPECT_EQ(d.GetOutputRow(1)->GetDescription(), QStringLiteral("PWM mode (motor)"));
      EXPECT_EQ(d.GetOutputRow(1)->GetInfoTop(), QStringLiteral("Time 0.0"));
      EXPECT_EQ(d.GetOutputRow(1)->GetInfoBottom(), QStringLiteral("Max 100%"));
      // Reset: no question, pushed at once.
      d.ResetInput(0);
      EXPECT_EQ(d.GetInputRow(0)->GetTitle(), QStringLiteral("In1 - Not used"));
      EXPECT_EQ(d.GetInputRow(0)->GetDescription(), QStringLiteral("Relative To Vref"));
      EXPECT_EQ(d.GetInputRow(0)->GetInfoTop(), QStringLiteral("Min 0.00"));
      EXPECT_EQ(d.GetInputRow(0)->GetInfoBottom(), QStringLiteral("Max 1.00"));
      ASSERT_TRUE(Pushed(box));
      EXPECT_EQ(static_cast<int>(Pushed(box)->input[0].function), 0);
      // Pushing and storing are separate steps. The reset has already reached the box, as the
      // parsed push shows, but the flash is written once, on close, however many edits came
      // before.
      EXPECT_EQ(Count(box, ExecuteId::SaveToFlash), 0u);
      flash::ulvo::Motor relay;
      relay.type = flash::ulvo::Motor::Split;
      // The return value tells whether anything was pushed. The first call changes the type of
      // output 1 and gives true; the same motor again equals what is held and gives false. Time
      // and maximum do not apply to Split, so the row shows a dash for both.
      EXPECT_TRUE(d.TakeOutput(1, relay));
      EXPECT_EQ(d.GetOutputRow(1)->GetInfoTop(), QStringLiteral("-"));
      EXPECT_EQ(d.GetOutputRow(1)->GetInfoBottom(), QStringLiteral("-"));
      EXPECT_FALSE(d.TakeOutput(1, relay)); // nothing differs: nothing pushed
   }
   EXPECT_TRUE(cantest::ProcessUntil([&] { return Count(box, ExecuteId::SaveToFlash) == 1; }));
   EXPECT_EQ(Pushed(box)->motor[1].type, flash::ulvo::Motor::Split);
}

// "Set to default" replaces the box's whole configuration: only on a yes,
// and then the dialog closes and the defaults are pushed and stored.
TEST_F(UlvoDialogs, SetToDefaultAsksFirst)
{
   auto& box = Box();
   flash::ulvo::Config own;
   own.SetDefault();
   // The default maximum is 100, so 60 marks the configuration as the box's own: after each answer
   // this one value tells whether the defaults replaced it. The data must be set before the dialog
   // is built, because the dialog pulls while it is constructed.
   own.motor[0].maxPWM = 60;
   box.SetPullData(can::service::pull::Dii{PullId::UlvoConfig}, unitsim::flashblocks::Build<1024>([&own](auto b) {
                      return flash::ulvo::Maker::MakeSpan(b, own);
                   }));
   {
      dialog::ulvo::EditConfig d(host);
      ASSERT_TRUE(d.IsPulled());
      // "No" has to come first, since "Yes" finishes the dialog. After "No" the value is still 60
      // and the result still 0; after "Yes" they are 100 and Accepted. The handler is armed before
      // OnSetDefault() because that call returns only once the question is answered.
      for (const char* answer : {"No", "Yes"}) {
         uitest::WhenDialogOfTypeOpens<QDialog>([answer](QDialog* question) {
            for (QPushButton* b : question->findChildren<QPushButton*>()) {
               if (b->text() == QLatin1String(answer)) {
                  b->click();
               }
            }
         });
         d.OnSetDefault();
         const bool yes = std::string_view(answer) == "Yes";
         EXPECT_EQ(d.GetConfig().motor[0].maxPWM, yes ? 100 : 60) << answer;
         EXPECT_EQ(d.result(), yes ? static_cast<int>(QDialog::Accepted) : 0) << answer;
         EXPECT_FALSE(Pushed(box)) << answer; // nothing before the close
      }
   }
   ASSERT_TRUE(cantest::ProcessUntil([&] { return Count(box, ExecuteId::SaveToFlash) == 1; }));
   EXPECT_EQ(Pushed(box)->motor[0].maxPWM, 100);
}

TEST_F(UlvoDialogs, AFailedPullNeverPushesOrStoresDefaults)
{
   auto& box = Box();
   // The box answers here, but with two bytes that do not parse as a configuration. The dialog
   // must then count as not pulled: no rows exist, PushConfig() refuses, and closing sends
   // nothing. Otherwise the defaults in memory would overwrite the settings in the box.
   box.SetPullData(can::service::pull::Dii{PullId::UlvoConfig}, {0xde, 0xad});
   {
      dialog::ulvo::EditConfig d(host);
      EXPECT_FALSE(d.IsPulled());
      EXPECT_EQ(d.GetInputRow(0), nullptr);
      EXPECT_FALSE(d.PushConfig());
   }
   EXPECT_NE(rig.Messages().find("Unable to exchange data with ULVO."), std::string::npos);
   EXPECT_FALSE(Pushed(box));
   EXPECT_EQ(Count(box, ExecuteId::SaveToFlash), 0u);
}

TEST_F(UlvoDialogs, TimesAreShownInSecondsAndStoredRoundedInHundredths)
{
   flash::ulvo::Input input;
   // A function outside the offered list leaves the list without a valid current entry instead of
   // selecting a wrong one. The record keeps 907 until an entry is chosen, which the last check
   // confirms after other rows were edited.
   input.function = rilo::FunctionType{907}; // not offered
   auto in = dialog::ulvo::EditInput::Make("Input 1", input, nullptr);
   EXPECT_EQ(in->GetTitle(), QStringLiteral("Input 1"));
   auto* function = dynamic_cast<menu::MenuItemList<double>*>(in->FindRow(flash::ulvo::InputKey, "function"));
   ASSERT_NE(function, nullptr);
   EXPECT_FALSE(function->GetCurrent().isValid());
   EXPECT_EQ(function->GetItems().size(), 9u);
   EXPECT_EQ(function->GetItems()[5].text, QStringLiteral("Air brake ctrl pos"));
   auto* filter = dynamic_cast<menu::MenuItemSpin<float>*>(in->FindRow(flash::ulvo::InputKey, "filter"));
   ASSERT_NE(filter, nullptr);
   EXPECT_NEAR(filter->value, 0.5f, 1e-4f);

   flash::ulvo::Motor motor;
   auto out = dialog::ulvo::EditOutput::Make("Trim 1", motor, nullptr);
   auto* time = dynamic_cast<menu::MenuItemSpin<float>*>(out->FindRow(flash::ulvo::MotorKey, "timeToMax"));
   ASSERT_NE(time, nullptr);
   EXPECT_EQ(time->GetInfoBottom(), QStringLiteral("Disabled"));
   // Tenths such as 0.7 have no exact float, so a plain cast could lose a hundredth. Adding a half
   // first avoids that: 0.7f * 100 + 0.5 is about 70.5 and casts to 70. Both editors are driven
   // through their row's callback, the way an edit reaches the record.
   for (const float s : {0.7f, 0.9f, 1.3f, 1.4f, 1.8f, 1.9f, 2.1f, 2.3f, 2.5f}) {
      filter->callback(s);
      time->callback(s);
      const int hundredths = static_cast<int>(s * 100.0f + 0.5f);
      EXPECT_EQ(in->record.value.filter, hundredths) << s;
      EXPECT_EQ(out->record.value.timeToMax, hundredths) << s;
   }
   EXPECT_EQ(static_cast<int>(in->record.value.function), 907);
}

TEST_F(UlvoDialogs, TheRelayModeHidesThePulseRowsAndKeepsTheirValues)
{
   flash::ulvo::Motor motor;
   motor.maxPWM = 80;
   auto out = dialog::ulvo::EditOutput::Make("Trim 1", motor, nullptr);
   auto* type = dynamic_cast<menu::MenuItemList<double>*>(out->FindRow(flash::ulvo::MotorKey, "type"));
   ASSERT_NE(type, nullptr);
   menu::MenuItemBase* max = out->FindRow(flash::ulvo::MotorKey, "maxPWM");
   EXPECT_FALSE(max->isHidden());
   // Only the row's visibility changes; the record still holds 80, so a visit to the relay mode
   // does not cost the pilot the pulse settings.
   type->callback(flash::ulvo::Motor::Split);
   EXPECT_TRUE(max->isHidden());
   EXPECT_EQ(out->record.value.maxPWM, 80);
   // Visibility is also decided while the editor is built, not just in the callback. A type of 7
   // hides the pulse rows from the start.
   motor.type = 7;
   auto invalid = dialog::ulvo::EditOutput::Make("Trim 2", motor, nullptr);
   EXPECT_TRUE(invalid->FindRow(flash::ulvo::MotorKey, "startPWM")->isHidden());
}

TEST_F(UlvoDialogs, TheRangeFiltersTheLiveValueAndCopiesOnlyAFreshOne)
{
   // The constructor takes the first answer, so the sensor row starts at 2.00 unfiltered. Each
   // later answer counts for 0.3: 2.00 * 0.7 + 3 * 0.3 = 2.30, then 2.30 * 0.7 + 3 * 0.3 = 2.51.
   // The last entry stands for a box that did not reply.
   std::deque<std::optional<float>> answers{2.0f, 3.0f, 3.0f, std::nullopt};
   flash::ulvo::Input input;
   input.function = rilo::FunctionType{900};
   dialog::ulvo::EditInputMinMax d(
      input,
      [&answers]() -> std::optional<float> {
         if (answers.empty()) {
            return std::nullopt;
         }
         auto a = answers.front();
         answers.pop_front();
         return a;
      },
      nullptr);
   EXPECT_EQ(d.GetLowRow()->GetTitle(), QStringLiteral("Nose"));
   EXPECT_EQ(d.GetHighRow()->GetTitle(), QStringLiteral("Tail"));
   EXPECT_EQ(d.GetSensorRow()->GetInfoBottom(), QStringLiteral("2.00"));
   d.OnRawUpdate();
   EXPECT_EQ(d.GetSensorRow()->GetInfoBottom(), QStringLiteral("2.30"));
   d.OnRawUpdate();
   EXPECT_EQ(d.GetSensorRow()->GetInfoBottom(), QStringLiteral("2.51"));
   // True copies the filtered value to the maximum, false to the minimum. Once an update got no
   // answer the value is no longer fresh: the sensor row shows a dash, and the later copy is
   // refused, leaving the minimum at 0.
   EXPECT_TRUE(d.CopyTo(true));
   EXPECT_EQ(d.GetInput().maximum, 2.51f);
   EXPECT_EQ(d.GetHighRow()->GetInfoBottom(), QStringLiteral("2.51"));
   d.OnRawUpdate(); // no answer
   EXPECT_FALSE(d.IsFresh());
   EXPECT_EQ(d.GetSensorRow()->GetInfoBottom(), QStringLiteral("-"));
   EXPECT_FALSE(d.CopyTo(false));
   EXPECT_EQ(d.GetInput().minimum, 0.0f);

   flash::ulvo::Input none;
   dialog::ulvo::EditInputMinMax plain(none, {}, nullptr);
   EXPECT_EQ(plain.GetLowRow()->GetTitle(), QStringLiteral("Min"));
   EXPECT_EQ(plain.GetHighRow()->GetTitle(), QStringLiteral("Max"));
}

TEST_F(UlvoDialogs, TheRawValueComesFromTheBoxByFunction)
{
   auto& box = Box();
   // The function number travels in the command's register. Only 901 yields 1.25, so the check
   // fails if the dialog asks for another function; 1.25 is exact as a float and can be compared
   // directly.
   box.ReplyTo(ExecuteId::GetRawChannelValue, [](can::Register function, std::uint32_t p) {
      return std::optional(
         can::service::execute::Reply{can::Register::FromFloat(function.AsU32() == 901 ? 1.25f : 0.0f), p});
   });
   dialog::ulvo::EditConfig d(host);
   EXPECT_EQ(d.GetRaw(rilo::FunctionType{901}), 1.25f);
   // An empty reply means the box stays silent. GetRaw() must then give no value, neither 0 nor
   // the 1.25 read before, since either would pass for a real reading.
   box.ReplyTo(ExecuteId::GetRawChannelValue,
               [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; });
   EXPECT_EQ(d.GetRaw(rilo::FunctionType{901}), std::nullopt);
}

// A box that stops answering while the dialog is open: its status pull and
// the raw value asked for the range are told to the pilot by the model,
// each naming its transfer.
TEST_F(UlvoDialogs, ABoxThatStopsAnsweringIsToldByTheModel)
{
   Box();
   dialog::ulvo::EditConfig d(host);
   ASSERT_TRUE(d.IsPulled());
   // The messages must be empty before the box goes silent, so that what is found below can only
   // come from the two transfers that follow.
   ASSERT_EQ(rig.Messages(), "");
   rig.ClearUnits(); // silent, and still listed
   d.OnReportUpdate();
   EXPECT_NE(rig.Messages().find("CAN Pull service\n[86,"), std::string::npos) << rig.Messages();
   EXPECT_EQ(d.GetRaw(rilo::FunctionType{901}), std::nullopt);
   EXPECT_NE(rig.Messages().find("CAN Execute service\n[106,"), std::string::npos) << rig.Messages();
}

} // namespace
