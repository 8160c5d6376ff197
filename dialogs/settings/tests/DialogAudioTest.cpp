// The audio dialog: "Play" queues the two test sounds in order; the volume
// row opens at the stored fraction, sets the player at once (never below
// 10 %) and stores no less than 0.1.

#include "dialogs/settings/DialogAudio.h"
#include "options/Options.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the player by recording: played holds the files in the order asked for, volumes
// the percentages that were set.
class DialogAudioTest : public uitest::UiTest
{
protected:
   dialog::settings::Host Host()
   {
      dialog::settings::Host h;
      h.options = &options;
      // Counts the calls and writes nothing; the options are not marked as stored here.
      h.save = [this] {
         ++saves;
         return options.IsDirty();
      };
      return h;
   }
   dialog::DialogAudio::Sound Sound()
   {
      return {[this](std::string_view file) { played.emplace_back(file); },
              [this](int percent) { volumes.push_back(percent); }};
   }
   static menu::MenuItemSpin<float>* Volume(const dialog::DialogAudio& d)
   {
      // Null if the row is missing or is no float spin.
      return dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(option::key::TarvoMisc, "audioVolume"));
   }

   tarvo::Options options;
   int saves = 0;
   std::vector<std::string> played;
   std::vector<int> volumes;
};

TEST_F(DialogAudioTest, PlayQueuesTheTwoTestSoundsInOrder)
{
   dialog::DialogAudio d(Host(), Sound());
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Audio"));
   auto* play = dynamic_cast<menu::MenuItemCallback*>(menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(0)));
   ASSERT_NE(play, nullptr);
   EXPECT_EQ(play->GetTitle(), QStringLiteral("Play"));
   EXPECT_EQ(play->Edit(0), 1);
   EXPECT_EQ(played, (std::vector<std::string>{"Base/Announcement.mp3", "Base/Test12345.mp3"}));
   // Playing the test sounds must not set the volume by itself.
   EXPECT_TRUE(volumes.empty());
}

TEST_F(DialogAudioTest, VolumeOpensAtTheStoredPercentAndIsHeardAtOnce)
{
   {
      dialog::DialogAudio d(Host(), Sound());
      menu::MenuItemSpin<float>* volume = Volume(d);
      ASSERT_NE(volume, nullptr);
      EXPECT_NEAR(volume->ConvertToUser(volume->value), 60.0, 1e-3); // the default 0.6
      EXPECT_NEAR(volume->lower, 0.0, 1e-5);
      EXPECT_NEAR(volume->upper, 1.0, 1e-5);
      EXPECT_FLOAT_EQ(volume->step, 0.1f);
      // ValueChanged takes the shown unit, percent, while value, lower, upper and step are in the
      // stored fraction: 80 is stored as 0.8.
      volume->ValueChanged(QVariant(80.0));
      EXPECT_FLOAT_EQ(options.tarvoMisc.audioVolume, 0.8f);
      EXPECT_TRUE(options.tarvoMisc.IsDirty());
      // Volume 0 stores 0.1; the player stays at 10 % so alarms are heard.
      volume->ValueChanged(QVariant(0.0));
      EXPECT_FLOAT_EQ(options.tarvoMisc.audioVolume, 0.1f);
      // Two edits, two calls to the player: 80 goes through as it is, 0 is raised to 10.
      EXPECT_EQ(volumes, (std::vector<int>{80, 10}));
   }
   EXPECT_EQ(saves, 1); // saved when the dialog goes
   // Opened again on the same options, the row shows the 0.1 that was stored as 10 and not the 0
   // that was entered.
   dialog::DialogAudio again(Host(), Sound());
   EXPECT_NEAR(Volume(again)->ConvertToUser(Volume(again)->value), 10.0, 1e-3);
}

TEST_F(DialogAudioTest, LiveVolumeKeepsTenPercent)
{
   // Covers both ends: 0, 5 and -5 are raised to 10, 10 and 100 stay, and 150 is cut to 100.
   const struct
   {
      float percent;
      int live;
   } cases[] = {{0, 10}, {5, 10}, {10, 10}, {60, 60}, {100, 100}, {150, 100}, {-5, 10}};
   for (const auto& c : cases) {
      EXPECT_EQ(dialog::DialogAudio::LiveVolume(c.percent), c.live) << c.percent;
   }
}

} // namespace
