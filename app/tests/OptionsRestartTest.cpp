// The product model's aircraft and engine settings come from the settings
// database: blocks changed by one run, or written into the file with the
// sqlite3 shell, are what the next run's model uses.

#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "options/database/Database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& line)
{
   std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((line + " 2>&1").c_str(), "r"), ::pclose);
   std::string out;
   char buffer[256];
   while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
      out += buffer;
   }
   return out;
}

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
   std::string text;
   for (const std::uint8_t b : bytes) {
      char two[3];
      std::snprintf(two, sizeof two, "%02X", b);
      text += two;
   }
   return text;
}

// One start of the display: the model on its handler, the options read from
// the settings database as the program does at start.
struct Start
{
   explicit Start(const fs::path& file) : database(file)
   {
      ::testing::internal::CaptureStdout(); // the "LoadOption" lines
      ::testing::internal::CaptureStderr(); // a refused block
      model.GetOptionsBase().Load(database);
      loadErr = ::testing::internal::GetCapturedStderr();
      ::testing::internal::GetCapturedStdout();
      ::testing::internal::CaptureStderr(); // the alarm list
      model.Initialize(&handler);
      ::testing::internal::GetCapturedStderr();
   }

   void Ticks(std::uint32_t n, common::FakeMonotonicClock& clock, float rpm)
   {
      for (std::uint32_t i = 0; i < n; ++i) {
         clock.Advance(50);
         handler.Process(can::MakeFloatMessage(can::Id::EngineRPM, 230, rpm));
         model.Update50ms();
         if (++tick % 20 == 1) {
            model.Update1s();
         }
      }
   }

   std::string loadErr;
   vazu::database::Database database;
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, 4242};
   tarvo::Model model{4242, nod};
   std::uint32_t tick = 0;
};

class OptionsRestartTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "options-restart"
          / ::testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(dir);
      fs::create_directories(dir);
      file = dir / "Tarvo.sqlite";
   }

   common::FakeMonotonicClock clock{7000000};
   fs::path dir;
   fs::path file;
};

TEST_F(OptionsRestartTest, ASavedCruisingSpeedIsUsedAfterARestart)
{
   {
      Start first(file);
      EXPECT_FLOAT_EQ(first.model.GetAircraftDefaultCruisingSpeed(), 50.0f);
      option::Aircraft& aircraft = first.model.GetOptionsBase().aircraft;
      aircraft.Set(aircraft.cruisingSpeed, 30.0f);
      ::testing::internal::CaptureStdout();
      EXPECT_TRUE(first.model.GetOptionsBase().Save(first.database));
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SaveOption: 2 size 45, back 16\n");
   }
   // The row is there for the sqlite3 shell: key 2 << 16 | 6, stored as is
   // (info byte 0x10), the speed 30.0 as 0x41F00000.
   const std::string rows = Shell("sqlite3 '" + file.string() + "' \"SELECT id, hex(substr(bin, -1)), "
                                  + "instr(hex(bin), '0000F041') > 0 FROM tab_id_blob\"");
   EXPECT_EQ(rows, "131078|10|1\n");

   Start second(file);
   EXPECT_FLOAT_EQ(second.model.GetAircraftDefaultCruisingSpeed(), 30.0f);
   EXPECT_FALSE(second.model.GetOptionsBase().IsDirty());
}

TEST_F(OptionsRestartTest, FuelAndCoolDownWrittenWithSqliteAreUsedAfterARestart)
{
   {
      Start first(file); // creates the table
      first.Ticks(40, clock, 2500.0f);
      EXPECT_FLOAT_EQ(first.model.GetFuelComputer().GetAverageConsumption().value, 18.0f);
      EXPECT_EQ(first.model.GetEngineShutOff().GetHotCounter(), 0); // cool-down off
   }

   option::FuelComputer fuel;
   fuel.averageConsumption = 25.0f;
   option::EngineCoolDown coolDown;
   coolDown.enable = true;
   coolDown.rpmThreshold = 2000.0f;
   const std::string fuelHex = Hex(option::serialize::FuelComputer().Pack(fuel));
   const std::string coolHex = Hex(option::serialize::EngineCoolDown().Pack(coolDown));
   const std::string out = Shell("sqlite3 '" + file.string() + "' \"REPLACE INTO tab_id_blob VALUES("
                                 + std::to_string((31 << 16) | 6) + ", X'" + fuelHex + "'); REPLACE INTO tab_id_blob "
                                 + "VALUES(" + std::to_string((22 << 16) | 6) + ", X'" + coolHex + "');\"");
   ASSERT_EQ(out, "");

   Start second(file);
   EXPECT_FLOAT_EQ(second.model.GetOptionsBase().fuelComputer.averageConsumption, 25.0f);
   second.Ticks(40, clock, 2500.0f);
   EXPECT_FLOAT_EQ(second.model.GetFuelComputer().GetAverageConsumption().value, 25.0f);
   EXPECT_GT(second.model.GetEngineShutOff().GetHotCounter(), 0); // 2500 RPM is above the stored 2000
}

TEST_F(OptionsRestartTest, ADamagedRowLeavesTheDefaultsAndTheStart)
{
   {
      Start first(file);
   }
   // The cruising speed row cut short, with its info byte.
   const std::string out = Shell("sqlite3 '" + file.string() + "' \"REPLACE INTO tab_id_blob VALUES("
                                 + std::to_string((2 << 16) | 6) + ", X'0C0000000800100010');\"");
   ASSERT_EQ(out, "");
   Start second(file);
   EXPECT_NE(second.loadErr.find("Option Aircraft refused"), std::string::npos) << second.loadErr;
   EXPECT_FLOAT_EQ(second.model.GetAircraftDefaultCruisingSpeed(), 50.0f);
}

} // namespace

namespace {

TEST_F(OptionsRestartTest, AReceivedKeyMapIsSavedWholeOrNotAtAll)
{
   // Version 1, one item: grip 1001, every display, function 20, action 9.
   const std::vector<std::uint8_t> good{1, 0, 1, 0, 0xE9, 0x03, 0, 0, 0, 0, 0, 0, 20, 9, 0, 0};
   const std::vector<std::uint8_t> refused[] = {
      {2, 0, 1, 0, 0xE9, 0x03, 0, 0, 0, 0, 0, 0, 20, 8, 0, 0}, // version 2
      {1, 0, 2, 0, 0xE9, 0x03, 0, 0, 0, 0, 0, 0, 20, 8, 0, 0}, // two items announced, one there
   };
   {
      Start first(file);
      first.model.SetDatabase(&first.database);
      ::testing::internal::CaptureStdout();
      EXPECT_TRUE(first.model.ApplyFikoKeyMap(good));
      ::testing::internal::GetCapturedStdout();
      // Another block changed meanwhile: a refused map must not save it.
      option::Aircraft& aircraft = first.model.GetOptionsBase().aircraft;
      aircraft.Set(aircraft.cruisingSpeed, 30.0f);
      for (const auto& bad : refused) {
         ::testing::internal::CaptureStderr();
         EXPECT_FALSE(first.model.ApplyFikoKeyMap(bad));
         ::testing::internal::GetCapturedStderr();
      }
   }
   Start second(file);
   const auto& items = second.model.GetOptions().fiko.GetItems();
   ASSERT_EQ(items.size(), 1u);
   EXPECT_EQ(items[0].grip, 1001u);
   EXPECT_EQ(static_cast<int>(items[0].action), 9);
   EXPECT_FLOAT_EQ(second.model.GetAircraftDefaultCruisingSpeed(), 50.0f); // nothing else saved
}

} // namespace
