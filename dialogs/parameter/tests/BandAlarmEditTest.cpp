// The band and alarm editors and the value rows they are built from.

#include "dialogs/parameter/DialogParamAlarmEdit.h"
#include "dialogs/parameter/DialogParamBandEdit.h"
#include "dialogs/parameter/ValueRows.h"
#include "dialogs/parameter/tests/support/ParameterRig.h"
#include "dialogs/parameter/tests/support/Rows.h"
#include "foundation/tests/support/ScratchDir.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>

#include <fstream>

namespace {

using dialog::DialogParamAlarmEdit;
using dialog::DialogParamBandEdit;
using parameter::Color;

// gtest builds this fixture anew for each test. The rig provides the parameters and the host;
// dialogs holds the functions that answer in place of the list dialogs.
class BandAlarmEdit : public uitest::UiTest
{
protected:
   paramtest::ParameterRig rig;
   uitest::ScriptedDialogs dialogs;
};

TEST_F(BandAlarmEdit, EngineRPMOfTheTurbineAndInPercent)
{
   parameter::Parameter* rpm = rig.Find(can::Id::EngineRPM);
   // The engine type decides both figures: Type800 has its own step and maximum, while None falls
   // back on the limits of the EngineRPM function.
   EXPECT_EQ(dialog::func::GetStepSystem(rpm, rilo::EngineType::Type800), 500.0f);
   EXPECT_EQ(dialog::func::GetAbsoluteRange(rpm, rilo::EngineType::Type800).maximum, 70000.0f);
   const common::Range<float> generic = dialog::func::GetAbsoluteRange(rpm, rilo::EngineType::None);
   EXPECT_EQ(generic, parameter::function_util::GetLimits(parameter::Function::EngineRPM));

   // Shown in percent, the band value is still edited in RPM.
   rpm->SetUserUnit(unit::key::percent);
   EXPECT_EQ(dialog::func::GetStepSystem(rpm, rilo::EngineType::None), 1.0f);
   std::unique_ptr<menu::MenuItemSpin<float>> value(
      dialog::func::CreateSpinValue(rpm, rilo::EngineType::None, 5000.0f, 2000.0f, 5800.0f));
   // The spin stays in the system unit even though the user unit is percent, so its limits compare
   // directly with the RPM passed in.
   EXPECT_EQ(value->userUnit, rpm->GetSystemUnit());
   EXPECT_EQ(value->step,
             parameter::function_util::GetStep(parameter::Function::EngineRPM, rpm->GetSystemUnit()));
   EXPECT_NEAR(value->lower, 2000.0f, 0.01f);
   EXPECT_NEAR(value->upper, 5800.0f, 0.01f);
   EXPECT_EQ(value->value, 5000.0f);
}

TEST_F(BandAlarmEdit, ABlueBandKeepsItsColourUnlessAnotherIsChosen)
{
   parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
   const parameter::Band blue{90.0f, Color::Blue, 0.25f};
   {
      DialogParamBandEdit d(QStringLiteral("Range & color"), p, rilo::EngineType::None, blue, 60.0f, 110.0f);
      auto* color = paramtest::FindRow<menu::MenuItemList<int>>(d, QStringLiteral("Color"));
      ASSERT_NE(color, nullptr);
      // No offered item stands for blue, so the row has no current item; the band must still come
      // back unchanged.
      EXPECT_FALSE(color->GetCurrent().isValid());
      ASSERT_EQ(color->GetItems().size(), 4u);
      EXPECT_EQ(color->GetItems()[0].text, QStringLiteral("Green"));
      EXPECT_EQ(color->GetItems()[3].text, QStringLiteral("Empty"));
      EXPECT_FALSE(d.IsChanged());
      EXPECT_EQ(d.GetBand(), blue);
   }
   // Choosing a colour (even the one it had) is a change; the relative end
   // stays.
   DialogParamBandEdit d(QStringLiteral("Range & color"), p, rilo::EngineType::None, blue, 60.0f, 110.0f);
   // The list's answer is the data of the chosen item, here the colour as an int.
   dialogs.listSelect = [](const QString&, std::span<const menu::ListItem>, const QString&, QWidget*) {
      return menu::AbstractDialogs::ListResult{QDialog::Accepted, static_cast<int>(Color::Red)};
   };
   paramtest::Choose(d, paramtest::FindRow(d, QStringLiteral("Color")));
   EXPECT_TRUE(d.IsChanged());
   EXPECT_EQ(d.GetBand(), (parameter::Band{90.0f, Color::Red, 0.25f}));
}

TEST_F(BandAlarmEdit, TitlesTakeTheFirstNameUnderTwentyBytes)
{
   parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
   // Twenty bytes is one too many, so the long name is passed over and the title takes the short
   // one after the dialog's prefix.
   p->SetName(parameter::NameLength::Long, "Oil temperature 1234"); // 20 bytes
   p->SetName(parameter::NameLength::Short, "Oil temp");
   DialogParamBandEdit d(QStringLiteral("Add"), p, rilo::EngineType::None, parameter::Band{}, 0.0f, 100.0f);
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Add Oil temp"));
}

TEST_F(BandAlarmEdit, VoicesAreTheMp3FilesOfTheAlarmFolder)
{
   scratch::Folder audio("alarm-voices");
   std::filesystem::create_directories(audio.Get() / "Alarm");
   // Only the first of these is listed: the match on .mp3 is case-sensitive, so Loud.MP3 is left
   // out along with the .wav file.
   for (const char* name : {"Oil.mp3", "Fuel.wav", "Loud.MP3"}) {
      std::ofstream(audio.Get() / "Alarm" / name) << "x";
   }
   // Set before the dialog is built, so that the dialog finds the scratch folder in the host.
   rig.host.audioFolder = audio.Get();
   parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
   parameter::Alarm alarm;
   alarm.audio = "Alarm/Oil.mp3";
   DialogParamAlarmEdit d(QStringLiteral("Warning"), p, rilo::EngineType::None, alarm, rig.host);
   auto* voice = paramtest::FindRow<menu::MenuItemList<QString>>(d, QStringLiteral("Voice file"));
   ASSERT_NE(voice, nullptr);
   ASSERT_EQ(voice->GetItems().size(), 2u);
   EXPECT_EQ(voice->GetItems()[0].text, QStringLiteral("NO VOICE"));
   EXPECT_EQ(voice->GetItems()[1].text, QStringLiteral("Oil.mp3"));
   // The row shows the bare file name, but its data is the path relative to the audio folder, the
   // form the alarm stores.
   EXPECT_EQ(voice->GetCurrent().toString(), QStringLiteral("Alarm/Oil.mp3"));

   menu::MenuItemBase* test = paramtest::FindRow(d, QStringLiteral("Test voice"));
   paramtest::Choose(d, test);
   EXPECT_EQ(rig.played, std::vector<std::string>{"Alarm/Oil.mp3"});
   // "NO VOICE" stores an empty name, and the test then plays nothing.
   dialogs.listSelect = [](const QString&, std::span<const menu::ListItem>, const QString&, QWidget*) {
      return menu::AbstractDialogs::ListResult{QDialog::Accepted, QString()};
   };
   paramtest::Choose(d, voice);
   EXPECT_TRUE(d.IsChanged());
   EXPECT_EQ(d.GetAlarm().audio, "");
   paramtest::Choose(d, test);
   // Still the one entry from the first press.
   EXPECT_EQ(rig.played.size(), 1u);
}

TEST_F(BandAlarmEdit, TogglesSetTheirBitsOnTheWorkingCopy)
{
   parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
   parameter::Alarm alarm;
   alarm.delay = 75; // outside the row's range: shown clamped, kept unless edited
   DialogParamAlarmEdit d(QStringLiteral("Caution"), p, rilo::EngineType::None, alarm, rig.host);
   EXPECT_EQ(d.GetAlarm().delay, 75);
   paramtest::Choose(d, paramtest::FindRow(d, QStringLiteral("Raise signal on alarm")));
   EXPECT_TRUE(d.GetAlarm().HasSignal(vazu::alarms::SignalBit::Raise));
   paramtest::Choose(d, paramtest::FindRow(d, QStringLiteral("Rotor turning")));
   paramtest::Choose(d, paramtest::FindRow(d, QStringLiteral("Enable")));
   // Rotor turning (16) and Enable (1) add up to 17; a toggle must keep the bits the other one
   // set. Signals are a separate field.
   EXPECT_EQ(d.GetAlarm().conditions, 16 | 1);
   EXPECT_EQ(d.GetAlarm().signals, 1);
   EXPECT_TRUE(d.IsChanged());
   // Other rows were edited but not the delay, so the clamped value on display must not have
   // replaced the 75.
   EXPECT_EQ(d.GetAlarm().delay, 75);
}

// The rows the pilot reads, in order, and the condition bit of each toggle
// (the alarm model evaluates the stored bits).
TEST_F(BandAlarmEdit, AlarmRowsInOrderAndTheConditionBitOfEachToggle)
{
   parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
   {
      DialogParamAlarmEdit d(QStringLiteral("Warning"), p, rilo::EngineType::None, parameter::Alarm{}, rig.host);
      QStringList titles;
      // The iterator visits parents before their children, top to bottom, so the titles follow the
      // order on the screen. Items without a text of their own take the title of their menu item.
      for (QTreeWidgetItemIterator it(d.GetTree()); *it != nullptr; ++it) {
         titles.push_back((*it)->text(0).isEmpty() ? menu::MenuItemBase::FromItem(*it)->GetTitle() : (*it)->text(0));
      }
      EXPECT_EQ(titles, (QStringList{"Alarm", "Enable", "Delay [s]", "Alarm message", "Voice file", "Test voice",
                                     "Raise signal on alarm", "Special conditions", "Engine running", "During flight",
                                     "Rotor turning", "Collective pulled"}));
   }
   // The bits don't follow the order of the rows: Engine running is 4 but stands before During
   // flight, which is 2.
   const std::pair<const char*, int> toggles[] = {
      {"Enable", 1}, {"Engine running", 4}, {"During flight", 2}, {"Rotor turning", 16}, {"Collective pulled", 32},
   };
   for (const auto& [title, bit] : toggles) {
      SCOPED_TRACE(title);
      // Each toggle gets a new dialog with a default alarm; in a shared one the bits would add up,
      // and the second check would see 1 + 4 = 5 instead of 4.
      DialogParamAlarmEdit d(QStringLiteral("Warning"), p, rilo::EngineType::None, parameter::Alarm{}, rig.host);
      paramtest::Choose(d, paramtest::FindRow(d, QString::fromLatin1(title)));
      EXPECT_EQ(d.GetAlarm().conditions, bit);
   }
}

} // namespace
