// The option set: all 22 blocks registered in their order, loaded from and
// saved to the settings database with their log lines, and the rows as the
// sqlite3 shell sees them.

#include "options/Options.h"
#include "options/tests/support/SettingsDatabaseTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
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

// Every block under its key with its compression: the settings database, the
// settings image and the other displays find a block by its key alone.
TEST(OptionKeysTest, EveryBlockUnderItsKeyWithItsCompression)
{
   tarvo::Options set;
   struct Row
   {
      int key;
      const option::Base* block;
      int compression; // 0 none, 1 zero-run, 2 LZO
   };
   const Row rows[] = {
      {0, &set.units, 1},
      {1, &set.azimuth, 1},
      {2, &set.aircraft, 0},
      {20, &set.tail, 0},
      {21, &set.maintenance, 0},
      {22, &set.engineCoolDown, 0},
      {23, &set.trim, 0},
      {24, &set.flap, 0},
      {25, &set.prop, 0},
      {26, &set.airspaceStyles, 1},
      {27, &set.airspaceFilter, 0},
      {28, &set.traffic, 0},
      {29, &set.fiko, 1},
      {30, &set.serialPort, 1},
      {31, &set.fuelComputer, 0},
      {32, &set.userCommand, 0},
      {33, &set.lastKnownCoordinate, 0},
      {100, &set.maps, 1},
      {101, &set.co, 0},
      {102, &set.tarvoMisc, 0},
      {103, &set.tarvoPrivate, 0},
      {104, &set.tarvoLayout, 2},
   };
   ASSERT_EQ(set.GetItems().size(), std::size(rows));
   for (const Row& row : rows) {
      const auto key = static_cast<option::Key>(row.key);
      const option::Container::Item* item = set.Find(key);
      ASSERT_NE(item, nullptr) << row.key;
      EXPECT_EQ(item->block, row.block) << row.key;
      const std::vector<std::uint8_t> blob = set.GetBLOB(key);
      ASSERT_FALSE(blob.empty()) << row.key;
      EXPECT_EQ(blob.back(), 0x10 + row.compression) << row.key;
      EXPECT_EQ(vazu::database::id::Option(key), static_cast<std::uint32_t>(row.key) * 65536u + 6u) << row.key;
   }
}

// The settings file's row ids and statement texts: a file written by one
// version is read by the next, and by the other display.
TEST(OptionKeysTest, RowIdsAndStatementTexts)
{
   namespace id = vazu::database::id;
   const std::pair<std::uint32_t, std::uint32_t> ids[] = {
      {id::Crew, 0},
      {id::NavigationCore, 1},
      {id::Routes, 2},
      {id::ParameterSettings, 3},
      {id::UserWaypoints, 4},
      {id::EngineUnitBackup, 5},
      {id::Option(0), 6},
      {id::Option(104), 104u * 65536u + 6u},
      {id::Autopilot(0), 7},
      {id::Autopilot(1), 65536u + 7u},
      {id::Autopilot(2), 2u * 65536u + 7u},
      {id::Autopilot(3), 3u * 65536u + 7u},
   };
   for (std::size_t i = 0; i < std::size(ids); ++i)
      EXPECT_EQ(ids[i].first, ids[i].second) << "row " << i;

   const std::pair<std::string_view, std::string_view> statements[] = {
      {vazu::database::SYNCHRONOUS_FULL, "\nPRAGMA synchronous = FULL;\n"},
      {vazu::database::CREATE_ID_BLOB,
       "\nCREATE TABLE IF NOT EXISTS tab_id_blob (\n\tid INTEGER PRIMARY KEY,\n\tbin BLOB\n);\n"},
      {vazu::database::REPLACE_ID_BLOB, "\nREPLACE INTO tab_id_blob VALUES(?,?);\n"},
      {vazu::database::SELECT_ID_BLOB, "\nSELECT * FROM tab_id_blob WHERE id=?;\n"},
      {vazu::database::DELETE_ALL_BLOBS, "\nDELETE FROM tab_id_blob;\n"},
   };
   for (const auto& [text, expected] : statements)
      EXPECT_EQ(text, expected);
}

} // namespace
