// The board identity from the kernel command line and the CPU information,
// and the boot loader's environment: read from and written to a file-backed
// environment that mkenvimage seeds and fw_printenv reads back.

#include "services/update/ModelData.h"
#include "services/update/UBoot.h"

#include "services/tests/support/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using servicestest::Has;

// Each case runs one pair of texts through Parse and checks the model, serial, CPU and log line.
// Where a text names nothing usable the expected values fall back to model 3, no serial and A20. A
// name has to match whole: TarvoV gives the default 3, not the 1 of its prefix Tarvo.
TEST(ModelDataTest, CommandLineAndProcessorBoard)
{
   const struct
   {
      const char* commandLine;
      const char* cpuInfo;
      std::uint8_t model;
      // Empty when no number was read. Digits count up to the first other character, so "77x"
      // gives 77, while "abc" gives none.
      std::optional<int> serial;
      update::ModelData::CPU cpu;
      const char* line; // printed on standard error
   } cases[] = {
      {"console=ttyS0 qmt=TarvoIV serial=1234 rootwait\n", "", 4, 1234, update::ModelData::CPU::A20,
       "Device serial number 1234.\n"},
      // The last parameter, ended only by the line feed, is not taken.
      {"console=ttyS0 qmt=TarvoIV\n", "", 3, {}, update::ModelData::CPU::A20, "Device type(3), Tarvo III.\n"},
      {"qmt=TarvoV quiet\n", "", 3, {}, update::ModelData::CPU::A20, "Device type(3), Tarvo III.\n"},
      {"qmt=Brino quiet\n", "", 5, {}, update::ModelData::CPU::A20, "Device type(5), Brino.\n"},
      {"qmt=TarvoII quiet\n", "", 2, {}, update::ModelData::CPU::A20, "Device type(2), Tarvo II.\n"},
      {"qmt=TarvoIV quiet\n", "", 4, {}, update::ModelData::CPU::A20, "Device type(4), Tarvo IV.\n"},
      {"qmt=Tarvo quiet serial=77x\n", "", 1, 77, update::ModelData::CPU::A20, "Device type(1), Tarvo I.\n"},
      // A serial that is not a number is said, and does not end the start.
      {"serial=abc quiet\n", "", 3, {}, update::ModelData::CPU::A20, "Device serial number 'abc' is not a number.\n"},
      {"",
       "processor\t: 0\nHardware\t: sun7i\nRevision\t: 0000\n",
       3,
       {},
       update::ModelData::CPU::A20,
       "Detected A20.\n"},
      {"", "Hardware : IGEP v2\n", 3, {}, update::ModelData::CPU::IGEP, "CPU type(2) IGEP.\n"},
      {"", "Hardware:Gumstix Overo\n", 3, {}, update::ModelData::CPU::Gumstix, "CPU type(1) Gumstix.\n"},
      {"",
       "Hardware\t: Allwinner sun7i\nHardware : Compulab\n",
       3,
       {},
       update::ModelData::CPU::CMX270,
       "CPU type(0) CM-X270.\n"},
      // What a data root off the board writes; nothing else is a PC.
      {"", "processor\t: 0\nHardware\t: PC\n", 3, {}, update::ModelData::CPU::PC, "CPU type(4) PC.\n"},
      {"", "Hardware : PC \r\n", 3, {}, update::ModelData::CPU::PC, "CPU type(4) PC.\n"},
      {"", "Hardware : PCB 2\n", 3, {}, update::ModelData::CPU::A20, "CPU type(3) A20.\n"},
      {"", "model name\t: Intel(R) Xeon(R)\n", 3, {}, update::ModelData::CPU::A20, "CPU type(3) A20.\n"},
   };
   for (const auto& c : cases) {
      // A new board for each case, so no model, serial or CPU carries over from the one before. It
      // is given its variables directly and needs no environment file.
      update::ModelData board(zodarez::UBoot::Variables{});
      testing::internal::CaptureStderr();
      board.Parse(c.commandLine, c.cpuInfo);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(board.GetModel(), c.model) << c.commandLine;
      EXPECT_EQ(board.GetCommandLineSerial(), c.serial) << c.commandLine;
      EXPECT_EQ(board.GetCPU(), c.cpu) << c.cpuInfo;
      // Searched for, not compared whole, because Parse may print further lines for the same
      // input.
      EXPECT_NE(err.find(c.line), std::string::npos) << err;
   }
}

// Each getter is checked against a set of variables held in memory. A missing variable gives the
// default silently, and so do some values such as hwver "4" or orientation "270"; the cases marked
// as warning give the default and one log line.
TEST(ModelDataTest, BootVariablesWithDefaultsForMissingAndBadValues)
{
   const struct
   {
      zodarez::UBoot::Variables variables;
      // Major version in the high four bits, minor in the low four: "2.10" is 2 * 16 + 10 = 0x2A,
      // and "2.1" is 0x21. The minor part is a number of its own, not a decimal fraction.
      std::uint8_t hardware;
      // 111 stands in for a missing or bad serial. 99999999999 is all digits but exceeds the
      // 32-bit maximum of 4294967295, so it counts as bad.
      std::uint32_t serial;
      update::ModelData::Orientation orientation;
      bool slave;
      bool warns;
   } cases[] = {
      {{}, 0x38, 111, update::ModelData::Orientation::Landscape, false, false},
      {{{"hwver", "2.10"}, {"sn", "1234"}, {"orientation", "90"}, {"slave", "true"}},
       0x2A,
       1234,
       update::ModelData::Orientation::Portrait,
       true,
       false},
      {{{"hwver", "3.8"}, {"orientation", "270"}, {"slave", "yes"}},
       0x38,
       111,
       update::ModelData::Orientation::Landscape,
       false,
       false},
      {{{"hwver", "4"}}, 0x38, 111, update::ModelData::Orientation::Landscape, false, false},
      {{{"hwver", "2.1"}}, 0x21, 111, update::ModelData::Orientation::Landscape, false, false},
      // Bad values: the default and one line, never an exception.
      {{{"hwver", "x.1"}}, 0x38, 111, update::ModelData::Orientation::Landscape, false, true},
      {{{"hwver", "3."}}, 0x38, 111, update::ModelData::Orientation::Landscape, false, true},
      {{{"sn", "abc"}}, 0x38, 111, update::ModelData::Orientation::Landscape, false, true},
      {{{"sn", "99999999999"}}, 0x38, 111, update::ModelData::Orientation::Landscape, false, true},
      {{{"orientation", "up"}}, 0x38, 111, update::ModelData::Orientation::Landscape, false, true},
   };
   for (const auto& c : cases) {
      const update::ModelData board(c.variables);
      // Begun only after the board is built, so the expected line has to come from a getter and
      // not from the constructor.
      testing::internal::CaptureStderr();
      EXPECT_EQ(board.GetHardwareVersion(), c.hardware);
      EXPECT_EQ(board.GetSerial(), c.serial);
      EXPECT_EQ(board.GetOrientation(), c.orientation);
      EXPECT_EQ(board.IsSlave(), c.slave);
      // Read again: still one line for the bad value.
      EXPECT_EQ(board.GetHardwareVersion() + board.GetSerial(), c.hardware + c.serial);
      EXPECT_EQ(board.GetOrientation(), c.orientation);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.warns ? 1 : 0) << err;
   }
}

// Any state other than "normal" counts as updated, including an empty or missing one. The text
// tells those two apart: an empty variable shows as "()", a missing one as "(invalid)", and a
// missing boot-debug as "n/a".
TEST(ModelDataTest, OnlyANormalBootStateIsConfirmed)
{
   const struct
   {
      zodarez::UBoot::Variables variables;
      bool updated;
      const char* state;
   } cases[] = {
      {{{"boot-state", "normal"}, {"boot-debug", "ok"}}, false, "(normal) - ok"},
      {{{"boot-state", "once"}}, true, "(once) - n/a"},
      {{{"boot-state", "trying"}, {"boot-debug", "reverted"}}, true, "(trying) - reverted"},
      {{{"boot-state", ""}}, true, "() - n/a"},
      {{}, true, "(invalid) - n/a"},
   };
   for (const auto& c : cases) {
      const update::ModelData board(c.variables);
      EXPECT_EQ(board.IsUpdated(), c.updated) << c.state;
      EXPECT_EQ(board.GetBootState(), c.state);
   }
}

// Gives each test its own root with a configuration file that points at an environment file below
// it. Only the configuration is written up front: a test calls Seed before it constructs a board,
// because the board reads the environment on construction.
class BootFileTest : public testing::Test
{
protected:
   void SetUp() override
   {
      // A skip here leaves root empty, and TearDown still runs, so it has to check for that.
      if (!Has("fw_printenv") || !Has("mkenvimage")) {
         GTEST_SKIP() << "fw_printenv or mkenvimage not installed";
      }
      // The test's name in the path keeps the tests of this fixture out of each other's files.
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "bootenv"
           / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(root);
      fs::create_directories(root / "etc");
      fs::create_directories(root / "boot");
      config = (root / "etc/fw_env.config").string();
      env = (root / "boot/uboot.env").string();
      // File, offset and size. The size has to equal the one Seed gives mkenvimage, since the
      // environment's checksum covers the whole area. The temporary stream closes at the end of
      // the statement, so the line is on disk before anything reads it.
      std::ofstream(config) << env << " 0x0 0x4000\n";
      ::setenv("TARVO_ROOT", root.c_str(), 1);
   }
   void TearDown() override
   {
      ::unsetenv("TARVO_ROOT");
      if (!root.empty()) {
         // An immutable file cannot be deleted, so the flag is cleared before remove_all. For
         // tests that never set it this changes nothing, and the result is ignored.
         std::system(("chattr -i '" + env + "' 2>/dev/null").c_str());
         fs::remove_all(root);
      }
   }
   // Builds the environment image from lines of name=value. It returns void because the ASSERT
   // macros require that.
   void Seed(const std::string& variables)
   {
      const std::string text = (root / "vars.txt").string();
      std::ofstream(text) << variables;
      ASSERT_EQ(std::system(("mkenvimage -s 0x4000 -o '" + env + "' '" + text + "'").c_str()), 0);
   }
   std::string Print(const std::string& name)
   {
      // The name is left unquoted so that one call can ask for several variables, as in
      // "orientation slave sn"; the answer has one line for each, in the order asked.
      return servicestest::Output("fw_printenv -c '" + config + "' " + name + " 2>/dev/null");
   }

   fs::path root;
   std::string config;
   std::string env;
};

// Follows one environment through confirming, the setters and a second board, comparing what the
// board believes with what the boot loader's own tool reads from the file.
TEST_F(BootFileTest, ConfirmUpdateIsWhatFwPrintenvShows)
{
   Seed("boot-state=once\nboot-active=1\nsn=1234\nhwver=2.10\n");
   update::ModelData board;
   EXPECT_EQ(board.GetSerial(), 1234u);
   EXPECT_EQ(board.GetHardwareVersion(), 0x2A);
   ASSERT_TRUE(board.IsUpdated());
   testing::internal::CaptureStderr();
   EXPECT_TRUE(board.ConfirmUpdate());
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "ConfirmUpdate\n");
   // boot-debug and boot-file were not seeded, so they come from ConfirmUpdate. boot-active keeps
   // its seeded 1: confirming does not switch the active image.
   EXPECT_EQ(Print("boot-state boot-debug boot-file boot-active"),
             "boot-state=normal\nboot-debug=ok\nboot-file=skip\nboot-active=1\n");
   EXPECT_EQ(Print("boot-revert"), std::string("boot-revert=") + zodarez::UBoot::RevertScript + "\n");
   // Spelled out besides the constant, so that a change to the script itself is noticed. The boot
   // loader expands ${boot-active} when it runs the script, and the exclusive or swaps 1 and 0.
   EXPECT_EQ(Print("boot-revert"), "boot-revert=setenv boot-state normal; setenv boot-debug reverted; "
                                   "setexpr boot-active ${boot-active} ^ 1; saveenv\n");
   // The same board object answers with the new state, without reading the environment anew.
   EXPECT_EQ(board.GetBootState(), "(normal) - ok");
   EXPECT_FALSE(board.IsUpdated());

   // The options panel's update request: the boot loader looks again.
   EXPECT_TRUE(board.SkipUpdate(false));
   EXPECT_EQ(Print("boot-file"), "boot-file=\n");
   EXPECT_TRUE(board.SetOrientation(update::ModelData::Orientation::Portrait));
   EXPECT_TRUE(board.SetSlave(true));
   EXPECT_TRUE(board.SetSerial(5150));
   EXPECT_EQ(Print("orientation slave sn"), "orientation=90\nslave=true\nsn=5150\n");

   // What fw_setenv writes the board reads at its next start.
   ASSERT_EQ(std::system(("fw_setenv -c '" + config + "' hwver 3.8 2>/dev/null").c_str()), 0);
   // A new board has to be built to see the value fw_setenv wrote behind the first one's back. It
   // also finds what the first board's setters stored.
   const update::ModelData next;
   EXPECT_EQ(next.GetHardwareVersion(), 0x38);
   EXPECT_EQ(next.GetOrientation(), update::ModelData::Orientation::Portrait);
   EXPECT_TRUE(next.IsSlave());
   EXPECT_EQ(next.GetSerial(), 5150u);
}

// With boot-state already "normal", ConfirmUpdate succeeds without a write. The seeded "reverted"
// would otherwise become "ok" and change the checksum.
TEST_F(BootFileTest, AConfirmedImageIsNotWrittenAgain)
{
   Seed("boot-state=normal\nboot-debug=reverted\n");
   // Read through standard input, so the output carries no file name. Taken before the board
   // exists, so a write by the constructor would show too.
   const std::string before = servicestest::Output("md5sum < '" + env + "'");
   update::ModelData board;
   testing::internal::CaptureStderr();
   EXPECT_TRUE(board.ConfirmUpdate());
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "ConfirmUpdate\n");
   EXPECT_EQ(servicestest::Output("md5sum < '" + env + "'"), before);
}

TEST_F(BootFileTest, AFailedStoreIsReportedAndTheCacheKeepsTheStoredValue)
{
   Seed("sn=1234\n");
   update::ModelData board;
   // Set after seeding and after the board has read its values, so that only the stores fail. It
   // needs a file system and privileges that allow the flag, hence the skip.
   if (std::system(("chattr +i '" + env + "' 2>/dev/null").c_str()) != 0) {
      GTEST_SKIP() << "the file system cannot make the environment immutable";
   }
   testing::internal::CaptureStderr();
   EXPECT_FALSE(board.SetSerial(42));
   EXPECT_FALSE(board.SkipUpdate(false));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("sn not stored"), std::string::npos) << err;
   EXPECT_EQ(board.GetSerial(), 1234u);
   // The fallback "absent" tells a missing variable from an empty one: had the failed
   // SkipUpdate(false) reached the cache, this would give an empty text.
   EXPECT_EQ(board.GetUBoot()->GetEnv("boot-file", "absent"), "absent");
   EXPECT_EQ(Print("sn"), "sn=1234\n");
}

TEST_F(BootFileTest, WithoutEnvironmentEveryGetterGivesItsDefault)
{
   // Removed before the board is constructed, since that is when the configuration is looked for
   // and the message printed.
   fs::remove(config);
   testing::internal::CaptureStderr();
   update::ModelData board;
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot read config from MMC."), std::string::npos);
   EXPECT_FALSE(board.GetUBoot()->IsAvailable());
   EXPECT_EQ(board.GetSerial(), 111u);
   EXPECT_EQ(board.GetHardwareVersion(), 0x38);
   EXPECT_EQ(board.GetOrientation(), update::ModelData::Orientation::Landscape);
   EXPECT_FALSE(board.IsSlave());
   EXPECT_EQ(board.GetBootState(), "(invalid) - n/a");
   EXPECT_TRUE(board.IsUpdated());
   testing::internal::CaptureStderr();
   EXPECT_FALSE(board.ConfirmUpdate());
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "ConfirmUpdate\n");
   EXPECT_FALSE(board.SetSerial(5));
   // A failed store must not create an environment file; Seed was not called, so none existed
   // before.
   EXPECT_FALSE(fs::exists(env));
}

// Two environments differ only in their serial, 1 in the ordinary one and 2 in the SPI one, so the
// serial shows which was read. An unknown boot source is treated like source 0 and takes the
// ordinary configuration.
TEST_F(BootFileTest, TheBootSourceChoosesTheSpiConfiguration)
{
   const std::string spiEnv = (root / "boot/spi.env").string();
   std::ofstream(root / "etc/fw_env.config.spi") << spiEnv << " 0x0 0x4000\n";
   Seed("sn=1\n");
   const std::string text = (root / "spi.txt").string();
   std::ofstream(text) << "sn=2\n";
   ASSERT_EQ(std::system(("mkenvimage -s 0x4000 -o '" + spiEnv + "' '" + text + "'").c_str()), 0);
   const struct
   {
      std::optional<std::uint8_t> source;
      bool spi;
      std::uint32_t serial;
   } cases[] = {{3, true, 2}, {0, false, 1}, {std::nullopt, false, 1}};
   for (const auto& c : cases) {
      // Installed before the board is built, because the choice of configuration is made during
      // construction.
      zodarez::UBoot::SetBootSourceReader([&c] { return c.source; });
      const update::ModelData board;
      EXPECT_EQ(board.IsSpi(), c.spi);
      EXPECT_EQ(board.GetSerial(), c.serial);
   }
   // The reader is shared by the whole process and refers to the loop's variable, so it is taken
   // out before another test builds a board.
   zodarez::UBoot::SetBootSourceReader({});
}

} // namespace
