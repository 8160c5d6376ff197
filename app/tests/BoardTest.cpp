// The board description and the platform environment it selects: the touch
// controller probe on sysfs fixtures under TARVO_ROOT.

#include "app/PlatformEnvironment.h"
#include "services/update/ModelData.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One row with nothing set, one with valid values throughout and one with malformed variables. The
// first and third expect the same serial, orientation, hardware version and slave flag, which
// shows that a bad value leaves the default in place.
TEST(ModelDataTest, ReadsTheBootVariablesAndKeepsDefaultsForWhatIsMissingOrWrong)
{
   const struct
   {
      zodarez::UBoot::Variables variables;
      const char* commandLine;
      const char* cpu;
      std::uint32_t serial;
      std::uint8_t model;
      update::ModelData::Orientation orientation;
      // Major and minor number each take four bits: "3.10" is 0x3A, with the minor part read as
      // decimal ten.
      std::uint8_t hardware;
      bool slave;
      update::ModelData::CPU kind;
   } cases[] = {
      {{}, "", "", 111, 3, update::ModelData::Orientation::Landscape, 0x38, false, update::ModelData::CPU::A20},
      {{{"sn", "1234"}, {"orientation", "90"}, {"hwver", "3.10"}, {"slave", "true"}},
       "console=ttyS0 qmt=Brino quiet\n",
       "Hardware : sun7i (A20)",
       1234,
       5,
       update::ModelData::Orientation::Portrait,
       0x3A,
       true,
       update::ModelData::CPU::A20},
      {{{"sn", "x12"}, {"orientation", "2"}, {"hwver", "3.x"}, {"slave", "yes"}},
       "qmt=TarvoVI quiet\n",
       "Hardware : IGEP",
       111,
       3,
       update::ModelData::Orientation::Landscape,
       0x38,
       false,
       update::ModelData::CPU::IGEP},
   };
   for (const auto& c : cases) {
      // A fresh object for each row, so that no value of the row before can pass for a default.
      update::ModelData d(c.variables);
      // Capturing only keeps the parser's messages out of the test output; their text is not
      // checked.
      testing::internal::CaptureStderr();
      d.Parse(c.commandLine, c.cpu);
      EXPECT_EQ(d.GetSerial(), c.serial) << c.commandLine;
      EXPECT_EQ(d.GetModel(), c.model) << c.commandLine;
      EXPECT_EQ(d.GetOrientation(), c.orientation) << c.commandLine;
      EXPECT_EQ(d.GetHardwareVersion(), c.hardware) << c.commandLine;
      EXPECT_EQ(d.IsSlave(), c.slave) << c.commandLine;
      EXPECT_EQ(d.GetCPU(), c.kind) << c.commandLine;
      testing::internal::GetCapturedStderr();
   }
}

// Gives each test its own folder, named after the test, as the root for sysfs paths. Input adds
// device entries, Apply runs the code under test and keeps what it wrote to stderr in log.
class PlatformEnvironmentTest : public testing::Test
{
protected:
   void SetUp() override
   {
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "board"
           / testing::UnitTest::GetInstance()->current_test_info()->name();
      // Entries left by an earlier run would otherwise be found by the probe.
      fs::remove_all(root);
      fs::create_directories(root / "sys/class/input");
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      // The process environment outlives a test, so values set by one would spoil the next one's
      // checks for unset variables.
      for (const char* v :
           {"QT_QPA_EGLFS_KMS_CONFIG", "QT_QPA_EGLFS_ROTATION", "QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS"}) {
         qunsetenv(v);
      }
   }
   // The folder itself stays on disk until SetUp clears it in the next run.
   void TearDown() override { ::unsetenv("TARVO_ROOT"); }

   void Input(const std::string& entry, const std::string& name)
   {
      fs::create_directories(root / "sys/class/input" / entry);
      // The temporary stream closes at the end of the statement, so the name is on disk before the
      // probe reads it.
      std::ofstream(root / "sys/class/input" / entry / "name") << name;
   }
   update::ModelData Board(bool portrait)
   {
      // With no variables at all the board falls back to landscape.
      return update::ModelData(portrait ? zodarez::UBoot::Variables{{"orientation", "90"}}
                                        : zodarez::UBoot::Variables{});
   }
   void Apply(bool portrait)
   {
      // Each call replaces log, but variables set by an earlier call remain in the environment.
      testing::internal::CaptureStderr();
      core::SetPlatformEnvironment(Board(portrait));
      log = testing::internal::GetCapturedStderr();
   }

   fs::path root;
   std::string log;
};

TEST_F(PlatformEnvironmentTest, TheKnownControllerTurnsTouchBy180OnEveryOrientation)
{
   Input("input0", "AT Translated Set 2 keyboard\n");
   // Padding, capitals and a second line are all there to be normalised; the log check below
   // expects the trimmed, lower-case first line.
   Input("input3", "  eGalax Inc. USB TouchController  \nsecond line\n");
   Input("mouse0", "eGalax Inc. USB TouchController\n"); // not an input* entry

   Apply(false);
   EXPECT_EQ(qgetenv("QT_QPA_EGLFS_KMS_CONFIG"), "/etc/eglfs.json");
   EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_EGLFS_ROTATION"));
   EXPECT_EQ(qgetenv("QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS"), "rotate=180");
   // Comparing the whole log also shows that neither the keyboard nor mouse0 was reported.
   EXPECT_EQ(log, "input3:egalax inc. usb touchcontroller\n");

   // The same fixture in portrait: the screen rotation appears, while touch keeps 180 and does not
   // change to 90.
   Apply(true);
   EXPECT_EQ(qgetenv("QT_QPA_EGLFS_ROTATION"), "90");
   EXPECT_EQ(qgetenv("QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS"), "rotate=180");
}

TEST_F(PlatformEnvironmentTest, PortraitWithoutTheControllerRotatesBy90)
{
   Input("input0", "Some other touch\neGalax Inc. USB TouchController\n"); // only the first line counts
   fs::create_directories(root / "sys/class/input/input1");                // no name file
   Apply(true);
   EXPECT_EQ(qgetenv("QT_QPA_EGLFS_ROTATION"), "90");
   EXPECT_EQ(qgetenv("QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS"), "rotate=90");
   // The entry without a name file is passed over without a message.
   EXPECT_EQ(log, "");

   // Removes what the portrait call set; otherwise the checks after the landscape call would see
   // those old values.
   qunsetenv("QT_QPA_EGLFS_ROTATION");
   qunsetenv("QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS");
   Apply(false);
   EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_EGLFS_ROTATION"));
   EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS"));
}

TEST_F(PlatformEnvironmentTest, TwoControllersStopTheProbeAtTheFirst)
{
   Input("input1", "eGalax Inc. USB TouchController");
   // All capitals here, so the match has to ignore case.
   Input("input2", "EGALAX INC. USB TOUCHCONTROLLER");
   const auto found = core::FindKnownTouchController(root / "sys/class/input");
   ASSERT_TRUE(found);
   // Directory iteration has no fixed order, so either entry may come first.
   EXPECT_TRUE(found->entry == "input1" || found->entry == "input2");
   Apply(false);
   // One newline means one reported controller, although both entries match.
   EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
   // A missing folder must give an empty result and not an exception.
   fs::remove_all(root / "sys");
   EXPECT_FALSE(core::FindKnownTouchController(root / "sys/class/input"));
}

} // namespace
