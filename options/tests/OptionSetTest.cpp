// The option set: all 22 blocks registered in their order, loaded from and
// saved to the settings database with their log lines, and the rows as the
// sqlite3 shell sees them.

#include "options/Options.h"
#include "options/tests/support/SettingsDatabaseTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::Shell;

class OptionSetTest : public testsupport::SettingsDatabaseTest
{
protected:
   OptionSetTest() : SettingsDatabaseTest("option-set") {}

   bool Save(tarvo::Options& set, std::string& out)
   {
      testing::internal::CaptureStdout();
      const bool saved = set.Save(*db);
      out = testing::internal::GetCapturedStdout();
      return saved;
   }
};

TEST_F(OptionSetTest, AnEmptyDatabaseLoadsEveryBlockAtItsDefaultsAndSavesNothing)
{
   testing::internal::CaptureStdout();
   tarvo::Options set(*db);
   const std::string loaded = testing::internal::GetCapturedStdout();
   std::string expected;
   for (const int key : {0, 1, 2, 31, 20, 21, 22, 23, 24, 25, 28, 29, 26, 27, 30, 32, 100, 101, 102, 103, 104, 33}) {
      expected += "LoadOption: " + std::to_string(key) + " size 0, back -1\n";
   }
   EXPECT_EQ(loaded, expected);
   EXPECT_EQ(set.GetItems().size(), 22u);
   EXPECT_FALSE(set.IsDirty());

   std::string out;
   EXPECT_FALSE(Save(set, out));
   EXPECT_EQ(out, "");

   set.traffic.SetHorizontalLimit(5000.0f);
   EXPECT_TRUE(set.IsDirty());
   EXPECT_TRUE(Save(set, out));
   const std::vector<std::uint8_t> stored = db->ImplGetBLOB(vazu::database::id::Option(option::key::Traffic));
   EXPECT_EQ(out, "SaveOption: 28 size " + std::to_string(stored.size()) + ", back 16\n");
   EXPECT_FALSE(Save(set, out));
   EXPECT_EQ(out, "");
}

TEST_F(OptionSetTest, SavedBlocksLoadBackAndTheShellSeesTheirRows)
{
   {
      tarvo::Options set;
      set.units.SetDirty(true);
      set.tarvoLayout.SetDirty(true);
      set.azimuth.SetDeclination(0.25f);
      set.flap.SetStops({0.25f, 0.5f});
      set.userCommand.SetCommand(0, 4);
      set.serialPort.SetDevice(1, 150);
      set.co.SetInternalSensor(option::CO::Version11);
      set.tarvoMisc.SetServicePassword("4711");
      set.tarvoPrivate.SetVideoAtStart(true);
      set.fiko.AutoConfigure(true, 1001, {10, 2222}, {0, 0}, 0, false);
      std::string out;
      ASSERT_TRUE(Save(set, out));
   }
   testing::internal::CaptureStdout();
   tarvo::Options back(*db);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(back.azimuth.declination, 0.25f);
   EXPECT_EQ(back.flap.stops, (std::vector<float>{0.25f, 0.5f}));
   EXPECT_EQ(back.userCommand.commands[0], 4);
   EXPECT_EQ(back.serialPort.devices[1], 150);
   EXPECT_EQ(back.co.internalSensor, 2);
   EXPECT_TRUE(back.tarvoMisc.CheckServicePassword("4711"));
   EXPECT_TRUE(back.tarvoPrivate.videoAtStart);
   EXPECT_EQ(back.fiko.GetItems().size(), 6u);
   EXPECT_FALSE(back.IsDirty());

   if (std::system("sqlite3 -version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "sqlite3 missing";
   }
   const std::string rows = Shell("sqlite3 '" + (dir / "Tarvo.sqlite").string()
                                  + "' \"SELECT id, hex(substr(bin, -1)) FROM tab_id_blob WHERE id IN (6, 6815750) "
                                    "ORDER BY id; PRAGMA integrity_check;\"");
   EXPECT_EQ(rows, "6|11\n6815750|12\nok\n");
}

} // namespace
