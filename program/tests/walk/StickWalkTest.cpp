// The settings backup as the pilot's hand meets it through the X server,
// its notices on the main window's pop-up as in the program: Return pressed
// again while a backup runs, once or seven times during a long wait (a unit
// that never answers), never starts another backup and never dismisses a
// notice shown after it was pressed: one archive per intended backup, and
// "Backup complete." stays up until a key made after it showed. The stick
// is held by one action at a time and ends read-only.

#include "program/tests/walk/StickWalk.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace walktest;

constexpr int Rounds = 3;
// A backup with its bus reads and its archive: on a busy machine it can
// take longer than the walk's usual limit.
constexpr int BackupLimitMs = 3 * WaitMs;

class StickWalkTest : public StickWalk
{
protected:
   // Each notice a key ended was shown before a Return that was pressed
   // after it, a Return of its own each: no key ended a notice that came up
   // after the key was made. pressedBy: when each Return had surely been
   // made (the server had taken it), monotonic ms.
   void ExpectNothingDismissedThatShowedAfterItsKey(std::vector<std::uint32_t> pressedBy)
   {
      const std::vector<PopupLog::Shown> shown = Gui([this] { return popupLog.shown; });
      std::sort(pressedBy.begin(), pressedBy.end());
      std::vector<bool> used(pressedBy.size(), false);
      for (const PopupLog::Shown& s : shown) {
         if (!s.Dismissed()) {
            continue;
         }
         bool matched = false;
         for (std::size_t i = 0; i < pressedBy.size() && !matched; ++i) {
            if (!used[i] && static_cast<std::int32_t>(pressedBy[i] - s.shownAt) > 0) {
               used[i] = matched = true;
            }
         }
         EXPECT_TRUE(matched) << "\"" << s.text << "\" was dismissed by a key made before it showed\n" << Log();
      }
   }
};

TEST_F(StickWalkTest, ReturnPressedTwiceDuringABackupNeverDismissesItsNoticeNorStartsAnother)
{
   if (!peer::Available("tar") || !HoldGzip()) {
      GTEST_SKIP() << "tar or gzip not installed";
   }
   AddUnit(230, 3, 3001);  // the air-data unit with the autopilot
   AddUnit(231, 6, 6001);  // a servo
   AddUnit(232, 2, 20001); // the engine unit
   Pilot([this] {
      Closer closer;
      Quiet();
      OpenOnBackup();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      for (long round = 1; round <= Rounds; ++round) {
         SCOPED_TRACE("round " + std::to_string(round));
         fs::remove(root / "gzip-release");
         const int releases = W().presses->keyReleases;
         Key(XK_Return);
         ASSERT_TRUE(Poll([this, round] { return GzipRuns() >= round; }, BackupLimitMs))
            << "the backup never reached its archiver\n"
            << Log();
         // The pilot's second press, while the display waits for the archiver.
         Key(XK_Return);
         ReleaseGzip();
         ASSERT_TRUE(WaitFor([this, round] { return popupLog.Count("Backup complete.") >= round; }, BackupLimitMs))
            << Log();
         SettleKeys(releases + 2);
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         EXPECT_TRUE(NotDismissed("Backup complete.")) << "the second Return acted on it\n" << Log();
         EXPECT_EQ(GzipRuns(), round) << "the second Return started another backup";
         EXPECT_EQ(static_cast<long>(Archives().size()), round);
         // A Return made after it showed takes it away, and the keys go
         // back to the service settings.
         Acknowledge("Backup complete.");
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << "the service settings did not get the keys back";
      }
      ASSERT_TRUE(WaitFor([this] { return !core::StickAction::IsTaken(*filesystem); }));
   });
   // Never a step of one action inside another's: read-write, read-only, in turn.
   const std::vector<bool> asked = Steps();
   ASSERT_EQ(asked.size(), 2u * Rounds);
   for (std::size_t i = 0; i < asked.size(); ++i) {
      EXPECT_EQ(asked[i], i % 2 == 0) << "stick step " << i;
   }
   EXPECT_EQ(StickMode(), "ro");
   EXPECT_EQ(busyPosts, 0);
   ExpectArchivesWhole();
}

// How the backup's message begins when it did not save a unit (here the
// silent air-data unit's autopilot blocks, as its archive's note says).
constexpr const char* WrittenWithout = "Backup written.";

TEST_F(StickWalkTest, SevenReturnsDuringALongBackupWaitLeaveOneArchiveAndDismissNothingShownAfterThem)
{
   if (!peer::Available("tar") || !HoldGzip()) {
      GTEST_SKIP() << "tar or gzip not installed";
   }
   AddSilentUnit(230, 3, 3001); // the air-data unit: its autopilot blocks are waited for in vain
   AddUnit(232, 2, 20001);      // the engine unit
   std::vector<std::uint32_t> pressedBy;
   Pilot([&] {
      Closer closer;
      Quiet();
      OpenOnBackup();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      const int releases = W().presses->keyReleases;
      Key(XK_Return);
      ASSERT_TRUE(WaitFor([] { return tarvo::GuiWait::Get().IsWaiting(); })) << "the backup never waited";
      for (int i = 0; i < 7; ++i) {
         Key(XK_Return);
         pressedBy.push_back(common::GetTime());
      }
      ASSERT_TRUE(Poll([this] { return GzipRuns() >= 1; }, BackupLimitMs)) << "the backup never reached its archiver";
      ReleaseGzip();
      // It shows once the errors of the silent unit have had their time.
      ASSERT_TRUE(WaitFor([this] { return popupLog.Count(WrittenWithout) >= 1; }, 5 * BackupLimitMs)) << Log();
      SettleKeys(releases + 8);
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      EXPECT_TRUE(NotDismissed(WrittenWithout)) << "a held Return acted on it\n" << Log();
      EXPECT_EQ(GzipRuns(), 1) << "a held Return started another backup";
      EXPECT_EQ(Archives().size(), 1u);
      ExpectNothingDismissedThatShowedAfterItsKey(pressedBy);
      Acknowledge(WrittenWithout);
   });
   EXPECT_EQ(Archives().size(), 1u);
   EXPECT_EQ(StickMode(), "ro");
   ExpectArchivesWhole("Backup/Tarvo.bak.sqlite\nBackup/NotSaved.txt\n");
}

} // namespace
