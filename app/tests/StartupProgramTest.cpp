// The display program started as the launcher starts it: exit codes, the
// start-up lines, the folders, the exit-state file and the settings database
// it leaves under its root.

#include "app/tests/support/ChildProcess.h"
#include "options/Options.h"
#include "options/database/Database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using apptest::ReadText;

class StartupProgramTest : public testing::Test
{
protected:
   void SetUp() override
   {
      program = fs::path(TARVO_BINARY_DIR) / "program/tarvo";
      if (!fs::exists(program)) {
         GTEST_SKIP() << "tarvo not built";
      }
      // Short: the virtual bus's socket paths must fit.
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / ("su-" + std::to_string(::getpid()));
      fs::remove_all(root);
      fs::create_directories(root);
   }
   void TearDown() override
   {
      process.Kill();
      if (!HasFailure()) {
         fs::remove_all(root);
      }
   }

   // Starts the program with these arguments (none at all when empty),
   // output to log files, without a screen.
   void Start(std::vector<std::string> args)
   {
      ASSERT_TRUE(process.StartProgram(program.string(), std::move(args), root, root / "out.log", root / "err.log",
                                       {"DISPLAY", "QT_QPA_PLATFORM"}));
   }
   int Wait() { return process.Wait(); }
   bool WaitForOutput(const std::string& text)
   {
      return apptest::WaitUntil(
         [&] { return (ReadText(root / "out.log") + ReadText(root / "err.log")).find(text) != std::string::npos; });
   }

   fs::path program;
   fs::path root;
   apptest::ChildProcess process;
};

TEST_F(StartupProgramTest, AnEmptyArgumentVectorEndsWithMinusOneAndSilence)
{
   Start({});
   EXPECT_EQ(Wait(), 255);
   EXPECT_EQ(ReadText(root / "out.log"), "");
   EXPECT_EQ(ReadText(root / "err.log"), "");
   // What the kernel makes of an empty vector: one empty argument.
   Start({""});
   EXPECT_EQ(Wait(), 255);
   EXPECT_EQ(ReadText(root / "out.log"), "");
   EXPECT_EQ(ReadText(root / "err.log"), "");
   EXPECT_FALSE(fs::exists(root / "tmp"));
}

TEST_F(StartupProgramTest, ANormalStartMakesItsFoldersWritesRestartAndPowersOffOnSigterm)
{
   Start({program.string()});
   ASSERT_TRUE(WaitForOutput("Init completed in")) << ReadText(root / "err.log");
   EXPECT_EQ(ReadText(root / "tmp/tarvo.exit"), "1");
   EXPECT_EQ(ReadText(root / "tmp/firsttime"), "YES");
   process.Signal(SIGTERM);
   EXPECT_EQ(Wait(), 0);
   EXPECT_EQ(ReadText(root / "tmp/tarvo.exit"), "0");

   const std::string out = ReadText(root / "out.log");
   EXPECT_EQ(out.rfind("Testing system paths ...\n", 0), 0u) << out;
   EXPECT_NE(out.find("Creating missing path: " + (root / "db/checklist/").string() + " -> success\n"),
             std::string::npos)
      << out;
   EXPECT_NE(out.find("LoadOption: 29 size 0, back -1\n"), std::string::npos) << out;
   EXPECT_NE(out.find("tarvo: SIGTERM, ending\n"), std::string::npos) << out;
   const std::string err = ReadText(root / "err.log");
   EXPECT_EQ(err.rfind("Tarvo main starting...\n", 0), 0u) << err;
   EXPECT_NE(err.find("Tarvo exiting...\n"), std::string::npos) << err;

   // The settings database is a real SQLite file with its one table.
   if (std::system("sqlite3 -version >/dev/null 2>&1") == 0) {
      const std::string line = "sqlite3 '" + (root / "db/Tarvo.sqlite").string() + "' .schema";
      std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), ::pclose);
      std::string schema;
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
         schema += buffer;
      }
      EXPECT_EQ(schema, "CREATE TABLE tab_id_blob (\n\tid INTEGER PRIMARY KEY,\n\tbin BLOB\n);\n");
   }

   // The second start finds every folder and the first-start marker.
   Start({program.string(), "--seconds", "1"});
   EXPECT_EQ(Wait(), 0);
   EXPECT_EQ(ReadText(root / "out.log").find("Creating missing path"), std::string::npos);
}

// The debug mode kept in the settings lets the debug lines out from the next
// start on, without "-debug" on the command line.
TEST_F(StartupProgramTest, TheStoredDebugModeLetsTheDebugLinesOut)
{
   // A debug line of every start without map data.
   const std::string debugLine = "Failed to open file " + (root / "map/Qez/L00/ValidTiles.bin").string() + ".";
   Start({program.string(), "--seconds", "1"});
   ASSERT_EQ(Wait(), 0);
   EXPECT_EQ((ReadText(root / "out.log") + ReadText(root / "err.log")).find(debugLine), std::string::npos);

   {
      vazu::database::Database database(root / "db/Tarvo.sqlite");
      testing::internal::CaptureStdout();
      tarvo::Options options(database);
      options.tarvoMisc.SetDebugMode(true);
      ASSERT_TRUE(options.Save(database));
      testing::internal::GetCapturedStdout();
   }
   Start({program.string(), "--seconds", "1"});
   ASSERT_EQ(Wait(), 0);
   EXPECT_NE((ReadText(root / "out.log") + ReadText(root / "err.log")).find(debugLine), std::string::npos)
      << ReadText(root / "err.log");
}

TEST_F(StartupProgramTest, AFailedStartReportsTheExceptionAndEndsWithMinusOne)
{
   // A file where the settings database's folder belongs.
   std::ofstream(root / "db") << "not a folder";
   Start({program.string()});
   EXPECT_EQ(Wait(), 255);
   const std::string err = ReadText(root / "err.log");
   EXPECT_NE(err.find("Exception caught in main(): "), std::string::npos) << err;
}

// A folder where the settings database belongs, or a file where the
// waypoint folder belongs: the start is refused and the log says what is
// wrong and where.
TEST_F(StartupProgramTest, ARefusedStartNamesWhatIsWrongAndWhere)
{
   struct Case
   {
      fs::path folder;
      fs::path file;
      std::string said;
   };
   const Case cases[] = {
      {root / "db/Tarvo.sqlite",
       {},
       "Settings database " + (root / "db/Tarvo.sqlite").string() + " cannot be opened: it is a folder, not a file"},
      {{},
       root / "db/waypoint",
       "The waypoint folder " + (root / "db/waypoint/").string() + " is a file, not a folder."},
   };
   for (const Case& c : cases) {
      fs::remove_all(root / "db");
      if (!c.folder.empty()) {
         fs::create_directories(c.folder);
      } else {
         fs::create_directories(c.file.parent_path());
         std::ofstream(c.file) << "not a folder";
      }
      Start({program.string()});
      EXPECT_EQ(Wait(), 255);
      const std::string err = ReadText(root / "err.log");
      EXPECT_NE(err.find("Exception caught in main(): " + c.said), std::string::npos) << err;
   }
}

// The launcher reads 0 as power off, 1 as restart and 2 as reboot, and
// starts the program again with the same arguments: a command line the
// program cannot use ends with none of them. Arguments it does not know are
// Qt's: the program starts.
TEST_F(StartupProgramTest, ArgumentsOfQtStartTheProgramAndAMalformedValueEndsItWithMinusOne)
{
   struct Case
   {
      std::vector<std::string> arguments;
      int code;
      std::string said; // in the error output
      bool runs;
   };
   const Case cases[] = {
      {{"-platform", "offscreen", "--seconds", "1"},
       0,
       "Argument \"-platform\" is not the program's: left to Qt.\n",
       true},
      {{"-foo", "--seconds", "1"}, 0, "Argument \"-foo\" is not the program's: left to Qt.\n", true},
      {{"--screen=bad"}, 255, "tarvo: --screen: 'bad' is no size WxH from 320x240 to 4096x4096\nusage: tarvo", false},
      {{"--seconds", "1", "--engine"}, 255, "tarvo: --engine: its value is missing\nusage: tarvo", false},
      {{"--serial", "12a"}, 255, "tarvo: --serial: not a serial number\nusage: tarvo", false},
   };
   for (const Case& c : cases) {
      std::vector<std::string> arguments{program.string()};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      Start(arguments);
      EXPECT_EQ(Wait(), c.code) << c.arguments[0];
      const std::string err = ReadText(root / "err.log");
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
      EXPECT_EQ(err.find("Tarvo main starting...\n") == 0, c.runs) << err;
      EXPECT_EQ(err.find("Tarvo exiting...\n") != std::string::npos, c.runs) << err;
   }
}

} // namespace

// A window of a size none of the board's screens has is laid out as the
// portrait screen: the program says so once at its start, and says nothing
// of the kind for a board's screen.
TEST_F(StartupProgramTest, AScreenSizeNotTheBoardsIsToldWithTheLayoutItGets)
{
   if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   const std::string told = "tarvo: the screen 800x480 is none of the board's (1024x600, 1280x800, 800x600, "
                            "600x1024): it gets the panels of the 600x1024 portrait screen\n";
   for (const char* size : {"800x480", "1024x600"}) {
      ASSERT_TRUE(process.Start({program.string(), "--screen", size, "--seconds", "1"}, root, root / "out.log",
                                root / "err.log", {"QT_QPA_PLATFORM"}));
      EXPECT_EQ(Wait(), 0) << size;
      const std::string said = ReadText(root / "out.log") + ReadText(root / "err.log");
      ASSERT_NE(said.find("Init completed"), std::string::npos) << said;
      EXPECT_EQ(said.find(told) != std::string::npos, std::string(size) == "800x480") << said;
      EXPECT_EQ(said.find("is none of the board's"), said.rfind("is none of the board's")) << said;
   }
}
