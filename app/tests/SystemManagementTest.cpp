// System management on a sysfs fixture tree under the root: backlight,
// keypad LEDs, power chip, the CO sensor's converter and hidraw0.

#include "app/system/SystemManagement.h"
#include "app/TarvoApplication.h"
#include "app/TarvoModel.h"
#include "app/system/Battery.h"
#include "app/system/Brightness.h"
#include "app/system/IntensityPoly.h"
#include "can/DirectNOD.h"
#include "devices/model/tests/support/StubSender.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionCO.h"
#include "options/OptionTarvoMisc.h"
#include "services/update/ModelData.h"
#include "state/parameter/Parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Runs the system management against plain files in a scratch folder in place of the hardware.
// TARVO_ROOT names that folder, so a test writes what the chips would report, calls Update and
// reads back the light files. What goes out on the bus lands in a recording sender, and requested
// shutdowns land in a list of seconds. The fixture owns the settings, the store and the sender,
// and the object under test holds pointers to them, so a test can change a setting between two
// updates. Two plain tests check the light curve and the battery without the fixture.
struct FakeSender : testsender::StubSender
{
   struct Sent
   {
      can::Id id;
      float value;
      can::CopySelf copy;
   };
   bool SendFloat(can::Id id, float value, can::CopySelf copy) override
   {
      sent.push_back({id, value, copy});
      return true;
   }
   std::vector<Sent> sent;
};

class SystemManagementTest : public ::testing::Test
{
protected:
   // The tree starts on external power, with the battery charging and the lights at 0. The root
   // must be in the environment before Make, or the paths would not lead into the scratch folder.
   SystemManagementTest()
   {
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      Write("/sys/class/backlight/backlight/brightness", "0");
      for (const char* led : {"kbd:red", "kbd:green", "kbd:blue"}) {
         Write(std::string("/sys/class/leds/") + led + "/brightness", "0");
      }
      Write("/sys/class/power_supply/axp20x-battery/present", "1");
      Write("/sys/class/power_supply/axp20x-ac/present", "1");
      Write("/sys/class/power_supply/axp20x-battery/voltage_now", "4100000");
      Write("/sys/class/power_supply/axp20x-battery/status", "Charging");
      Write("/sys/bus/i2c/devices/0-0034/axp20x-adc/iio:device0/in_temp_raw", "1697");
      Write("/sys/bus/i2c/devices/0-0048/iio:device1/in_voltage1_raw", "1250");
      board.Parse("", "Hardware : sun7i (Device Tree)");
      misc.internalBattery = option::TarvoMisc::BatteryPresent;
   }
   // This body runs before the members are destroyed, so the variable is gone before the folder it
   // names.
   ~SystemManagementTest() override { ::unsetenv("TARVO_ROOT"); }

   // Replaces the whole content and adds no newline. The temporary stream closes at the end of its
   // statement, so the text is on disk before the next Update reads it.
   void Write(const std::string& path, const std::string& text)
   {
      // The leading slash has to go: appending an absolute path to a std::filesystem::path
      // replaces the left side, and "/dev/hidraw0" would then mean the real device.
      const std::filesystem::path p = root / path.substr(1);
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << text;
   }
   // A missing file also reads as "", so an empty result alone does not prove that the file
   // exists.
   std::string Read(const std::string& path) const
   {
      std::ifstream in(root / path.substr(1), std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   }

   // Everything in the environment points into the fixture, and the lambdas capture this, so the
   // result must not outlive the test. Later changes to co or flying are seen without making a new
   // object.
   std::unique_ptr<core::SystemManagement> Make(bool wide = false)
   {
      core::SystemManagement::Environment env;
      env.store = &store;
      env.sender = &sender;
      env.co = &co;
      env.misc = &misc;
      env.isFlying = [this] { return flying; };
      env.isEngineRunning = [] { return false; };
      env.shutdown = [this](int s) { shutdowns.push_back(s); };
      return std::make_unique<core::SystemManagement>(env, board, wide);
   }

   // Values for one id in the order they were sent, counted since sender.sent was last cleared.
   std::vector<float> Sent(can::Id id) const
   {
      std::vector<float> out;
      for (const auto& s : sender.sent) {
         if (s.id == id) {
            out.push_back(s.value);
         }
      }
      return out;
   }

   scratch::Folder folder{"sysman"};
   // Initialised from folder, so it must stay declared after it.
   std::filesystem::path root = folder.Get();
   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   FakeSender sender;
   option::CO co;
   option::TarvoMisc misc;
   update::ModelData board{zodarez::UBoot::Variables{{"hwver", "3.10"}}};
   bool flying = false;
   std::vector<int> shutdowns;
};

TEST(IntensityPolyTest, TheCurvesOfTheLights)
{
   // The table holds the curve at 0, 10 ... 100 percent: minimum + (maximum - minimum) * (i /
   // 10)^exponent, rounded. For {6, 100, 1.8} at i = 5 that is 6 + 94 * 0.287 = 33.
   struct Case
   {
      hw::IntensityPoly poly;
      std::array<std::int32_t, 11> table;
   };
   const Case cases[] = {
      {{6, 100, 1.8f}, {6, 7, 11, 17, 24, 33, 43, 55, 69, 84, 100}},
      {{6, 60, 1.8f}, {6, 7, 9, 12, 16, 22, 28, 34, 42, 51, 60}},
      {{7, 130, 1.7f}, {7, 9, 15, 23, 33, 45, 59, 74, 91, 110, 130}},
      {{7, 100, 1.7f}, {7, 9, 13, 19, 27, 36, 46, 58, 71, 85, 100}},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(c.poly.GetTable(), c.table);
   }
   // Get picks the nearest table step, halves going up, and does not evaluate the curve in
   // between: 55 takes step 6 and gives 43, where the curve itself would give about 38.
   const hw::IntensityPoly backlight(6, 100, 1.8f);
   EXPECT_EQ(backlight.Get(0), 6);
   EXPECT_EQ(backlight.Get(5), 7);
   EXPECT_EQ(backlight.Get(55), 43);
   EXPECT_EQ(backlight.Get(94), 84);
   EXPECT_EQ(backlight.Get(95), 100);
}

TEST_F(SystemManagementTest, Level055WritesTheBacklightAndTheKeypadLeds)
{
   auto system = Make();
   system->SetBrightness(0.55f);
   EXPECT_EQ(Read("/sys/class/backlight/backlight/brightness"), "43");
   // White: every colour at the keypad curve's 59.
   EXPECT_EQ(Read("/sys/class/leds/kbd:red/brightness"), "59");
   EXPECT_EQ(Read("/sys/class/leds/kbd:blue/brightness"), "59");
}

TEST_F(SystemManagementTest, OnBatteryTheLevelDropsTo08AndIsSentAndComesBack)
{
   auto system = Make();
   system->GetBrightness().Set(1.0f, false);
   // This update records the supply as present; the loss below counts as a change only against
   // that.
   system->Update();
   Write("/sys/class/power_supply/axp20x-ac/present", "0");
   Write("/sys/class/power_supply/axp20x-battery/status", "Discharging");
   clock.Advance(1000);
   system->Update();
   EXPECT_FLOAT_EQ(system->GetBrightness().GetLevel(), 0.8f);
   // The single entry also shows that neither Set with false nor the first update sends a level.
   EXPECT_EQ(Sent(can::Id::Brightness), (std::vector<float>{0.8f}));
   EXPECT_EQ(Read("/sys/class/leds/kbd:red/brightness"), "0"); // green on battery
   EXPECT_EQ(shutdowns, (std::vector<int>{30}));               // on the ground
   EXPECT_EQ(system->GetBattery().GetStatus(), core::Battery::Discharging);

   Write("/sys/class/power_supply/axp20x-ac/present", "1");
   clock.Advance(1000);
   system->Update();
   EXPECT_FLOAT_EQ(system->GetBrightness().GetLevel(), 1.0f);
   // The returning supply calls shutdown with 0 after the 30, and the level from before the drop
   // is restored.
   EXPECT_EQ(shutdowns, (std::vector<int>{30, 0}));
}

// The application hands the board to the model: a level the pilot sets
// reaches the backlight at once, and the brightness range follows the supply
// the power chip reports.
TEST_F(SystemManagementTest, TheModelSetsTheLightsAndReadsTheSupplyThroughTheBoard)
{
   auto system = Make();
   tarvo::Model model(4242, store);
   core::TarvoApplication::ConnectBoard(model, system.get());
   model.SetBrightness(0.55f, false);
   EXPECT_EQ(Read("/sys/class/backlight/backlight/brightness"), "43");
   EXPECT_TRUE(model.IsExternalPowerPresent());
   // No Update comes between this write and the question, so the model's answer is read from the
   // file when asked.
   Write("/sys/class/power_supply/axp20x-ac/present", "0");
   EXPECT_FALSE(model.IsExternalPowerPresent());

   // With no board the model reports external power although the file still says 0, and a new
   // level stays off the backlight: 0.3 would have written 17.
   core::TarvoApplication::ConnectBoard(model, nullptr);
   EXPECT_TRUE(model.IsExternalPowerPresent());
   model.SetBrightness(0.3f, false);
   EXPECT_EQ(Read("/sys/class/backlight/backlight/brightness"), "43");
}

TEST_F(SystemManagementTest, InFlightLosingPowerStartsNoCountdown)
{
   flying = true;
   auto system = Make();
   system->Update();
   Write("/sys/class/power_supply/axp20x-ac/present", "0");
   system->Update();
   EXPECT_TRUE(shutdowns.empty());
}

TEST_F(SystemManagementTest, ALevelFromAnotherDisplayIsFollowedFrom005)
{
   auto system = Make();
   system->GetBrightness().Set(0.5f, false);
   // Each level is compared with the one applied, still 0.5 after the first round: a step of 0.04
   // is ignored, one of 0.05 is taken.
   for (const auto& [level, applied] : {std::pair{0.54f, 0.5f}, std::pair{0.55f, 0.55f}}) {
      store.Store(can::Id::Brightness, 0, can::StampedRegister(can::Register::FromFloat(level), 1));
      system->Update();
      EXPECT_FLOAT_EQ(system->GetBrightness().GetLevel(), applied);
   }
   // Ordered comparisons with NaN are false, so a test for too small a step would not by itself
   // stop it.
   store.Store(can::Id::Brightness, 0, can::StampedRegister(can::Register::FromFloat(std::nanf("")), 1));
   system->Update(); // a broken value never reaches the lights
   EXPECT_FLOAT_EQ(system->GetBrightness().GetLevel(), 0.55f);
}

TEST_F(SystemManagementTest, TheCoLevelIsSentFrom20AndAMissingReadingAsNotConnected)
{
   co.internalSensor = option::CO::Version10;
   auto system = Make();
   struct Case
   {
      std::string raw;
      float sent;
   };
   // (input - 1.25) / 4.375 + c0 8: an input of 1.25 is 8 ppm (sent as 0),
   // 53.75 is 20 ppm (sent as it is).
   for (const Case& c : {Case{"1250", 0.0f}, Case{"53750", 20.0f}}) {
      Write("/sys/bus/i2c/devices/0-0048/iio:device1/in_voltage1_raw", c.raw);
      sender.sent.clear();
      system->Update();
      // Must be an ASSERT, since the next line indexes the first element.
      ASSERT_EQ(Sent(can::Id::COLevel).size(), 1u) << c.raw;
      EXPECT_NEAR(Sent(can::Id::COLevel)[0], c.sent, 1e-3) << c.raw;
   }
   std::filesystem::remove(root / "sys/bus/i2c/devices/0-0048/iio:device1/in_voltage1_raw");
   sender.sent.clear();
   system->Update();
   EXPECT_EQ(Sent(can::Id::COLevel), (std::vector<float>{parameter::NotConnected}));
   EXPECT_TRUE(std::isnan(system->GetCarbonMonoxide().GetLevel()));

   // A sensor that is not fitted sends nothing at all, unlike a fitted one whose reading is
   // missing.
   co.internalSensor = option::CO::NotPresent;
   sender.sent.clear();
   system->Update();
   EXPECT_TRUE(Sent(can::Id::COLevel).empty());
}

TEST_F(SystemManagementTest, VersionElevenWithTwoCoefficientsReadsNoThird)
{
   co.internalSensor = option::CO::Version11;
   co.coefficients = {8.0f, 1.0f}; // c2 missing: e^(t * 0) = 1
   core::CarbonMonoxide monitor(co, &sender);
   monitor.Update(25.0f, 1.25f);
   EXPECT_FLOAT_EQ(monitor.GetLevel(), 7.0f);
   // The monitor picks up changed coefficients at its next update: 8 - 1 * e^(10 * 0.1) = 5.28.
   co.coefficients = {8.0f, 1.0f, 0.1f};
   monitor.Update(10.0f, 1.25f);
   EXPECT_NEAR(monitor.GetLevel(), 8.0f - std::exp(1.0f), 1e-5);
}

TEST_F(SystemManagementTest, TheKeypadLightGoesOnlyToAMatchingHidDevice)
{
   auto system = Make();
   Write("/dev/hidraw0", "");
   Write("/sys/class/hidraw/hidraw0/device/uevent", "HID_ID=0003:0000046D:0000C52B\nHID_NAME=Logitech Receiver\n");
   system->SetPreloColor(Qt::white, 100);
   EXPECT_EQ(Read("/dev/hidraw0"), ""); // someone else's device: untouched

   // The name in the uevent does not start with "zav-", so the vendor and product numbers are
   // enough for a match.
   system->SetKeypadIdentity({"zav-", 0x046D, 0xC52B});
   system->SetPreloColor(Qt::white, 100);
   EXPECT_EQ(Read("/dev/hidraw0"), std::string("\x01\x64", 2));

   // Emptied so that the bytes read below can come only from the last call. The second byte
   // follows the 7 to 100 curve: 100 percent gave 0x64, 0 percent gives 0x07.
   Write("/dev/hidraw0", "");
   system->SetKeypadIdentity({});
   Write("/sys/class/hidraw/hidraw0/device/uevent", "HID_ID=0003:00001234:00000001\nHID_NAME=zav-keypad\n");
   system->SetPreloColor(Qt::white, 0);
   EXPECT_EQ(Read("/dev/hidraw0"), std::string("\x01\x07", 2));
}

TEST(BatteryTest, TheFirstUpdateTakesTheVoltageAndPowerChangesAreReportedOnce)
{
   common::FakeMonotonicClock clock;
   option::TarvoMisc misc;
   misc.internalBattery = option::TarvoMisc::BatteryUnknown;
   core::Battery battery(misc, false, true);
   EXPECT_EQ(misc.internalBattery, option::TarvoMisc::BatteryPresent);
   EXPECT_EQ(battery.GetStatus(), core::Battery::None);
   // Update returns whether the external supply changed. The first call has nothing to compare
   // with and returns false, and it takes the charge straight from the voltage.
   EXPECT_FALSE(battery.Update("Charging", true, 3.95f));
   EXPECT_NEAR(battery.GetCharge(), 0.5f, 1e-5);
   EXPECT_TRUE(battery.Update("Discharging", false, 3.7f));
   EXPECT_FALSE(battery.Update("Discharging", false, 3.7f));
   EXPECT_TRUE(battery.Update("Full", true, 4.1f));
   EXPECT_EQ(battery.GetStatus(), core::Battery::Full);
   // Status words are matched with their case, so "charging" becomes Other; the supply is
   // unchanged, so the result is false despite the new status.
   EXPECT_FALSE(battery.Update("charging", true, 4.1f));
   EXPECT_EQ(battery.GetStatus(), core::Battery::Other);
}

} // namespace
