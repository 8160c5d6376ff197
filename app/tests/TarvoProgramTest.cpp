// The programs as a user runs them: unitsim and tarvo on one virtual bus.

#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/tests/support/ChildProcess.h"
#include "app/tests/support/VirtualBusDisplay.h"
#include "can/port/VirtualCan.h"
#include "can/tests/support/FirmwareFiles.h"
#include "options/database/Database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using apptest::ChildProcess;
using apptest::ReadText;

// True once some status line after the units were heard shows fresh engine
// values.
bool HasFreshStatusLine(const std::string& log)
{
   std::size_t at = log.find("| units Pemo 210, Teso 220, Rilo 230, Ulvo 240 |");
   while (at != std::string::npos) {
      const std::size_t begin = log.rfind('\n', at) + 1;
      const std::size_t end = log.find('\n', at);
      if (end == std::string::npos) {
         return false;
      }
      const std::string line = log.substr(begin, end - begin);
      if (line.find(" RPM | OIL ") != std::string::npos && line.find("ENG ---") == std::string::npos) {
         return true;
      }
      at = log.find("| units Pemo 210, Teso 220, Rilo 230, Ulvo 240 |", end);
   }
   return false;
}

TEST(TarvoProgramTest, ShowsSimulatedValuesAndEndsOnCtrlC)
{
   const fs::path bin(TARVO_BINARY_DIR);
   const fs::path tarvo = bin / "program/tarvo";
   const fs::path unitsim = bin / "tools/unitsim/unitsim";
   if (!fs::exists(tarvo) || !fs::exists(unitsim)) {
      GTEST_SKIP() << "programs not built";
   }
   const fs::path root = bin / "test-tmp" / ("program-" + std::to_string(::getpid()));
   fs::remove_all(root);
   fs::create_directories(root);

   // An engine unit waiting in its boot loader, and its image in the
   // display's firmware folder.
   const std::vector<std::uint8_t> image = cantest::MakeHashImage(3000, 0x37, 0x21, 100);
   fs::create_directories(root / "tarvo/firmware");
   cantest::WriteFile((root / "tarvo/firmware/Rilo_v2.bin").string(), image);
   ChildProcess sim;
   ASSERT_TRUE(sim.Start({unitsim.string(), "--loop", "--bootloader", "2"}, root, root / "unitsim.log"));
   ChildProcess display;
   ASSERT_TRUE(display.Start({tarvo.string()}, root, root / "tarvo.log"));
   // Listening, testing, then values; the unit list fills once the node id
   // is fixed and the boot loader has its image.
   EXPECT_TRUE(apptest::WaitUntil([&] {
      return HasFreshStatusLine(ReadText(root / "tarvo.log"))
          && ReadText(root / "unitsim.log").find("unitsim: boot loader received 3072 bytes") != std::string::npos;
   })) << ReadText(root / "tarvo.log")
       << ReadText(root / "unitsim.log");

   // Ctrl-C ends the display at once; how fast is for the benchmarks, here
   // only that it ends, cleanly.
   display.Signal(SIGINT);
   const int status = display.Wait();
   sim.Signal(SIGTERM);
   EXPECT_EQ(sim.Wait(), 0);

   const std::string log = ReadText(root / "tarvo.log");
   EXPECT_EQ(status, 0) << log;
   EXPECT_NE(log.find("virtual bus " + (root / "tmp/vcan").string()), std::string::npos) << log;
   EXPECT_NE(log.find("tarvo: node 209"), std::string::npos) << log;
   EXPECT_NE(log.find(" RPM | OIL "), std::string::npos);
   EXPECT_NE(log.find("Starting CANHandler thread."), std::string::npos);
   EXPECT_NE(log.find("Exiting CANHandler."), std::string::npos);
   EXPECT_NE(log.find("tarvo: ended"), std::string::npos);
   EXPECT_NE(log.find("| units Pemo 210, Teso 220, Rilo 230, Ulvo 240 |"), std::string::npos) << log;
   EXPECT_NE(ReadText(root / "unitsim.log").find("unitsim: boot loader received 3072 bytes"), std::string::npos)
      << ReadText(root / "unitsim.log");
   // Both ports removed their socket files.
   EXPECT_TRUE(fs::is_empty(root / "tmp/vcan")) << ReadText(root / "unitsim.log");
   fs::remove_all(root);
}

TEST(TarvoProgramTest, SimulatedUnitsInAnotherProcessAnswerTheDisplaysServices)
{
   const fs::path bin(TARVO_BINARY_DIR);
   const fs::path unitsim = bin / "tools/unitsim/unitsim";
   if (!fs::exists(unitsim)) {
      GTEST_SKIP() << "unitsim not built";
   }
   const fs::path root = bin / "test-tmp" / ("services-" + std::to_string(::getpid()));
   fs::remove_all(root);
   fs::create_directories(root);
   const std::string folder = (root / "vcan").string();

   ChildProcess sim;
   ASSERT_TRUE(sim.Start({unitsim.string(), "--loop", "--bus", folder}, root, root / "unitsim.log"));
   // The simulator's units are on the bus once they send signs of life.
   ASSERT_TRUE(apptest::WaitUntil([&] { return fs::exists(folder) && !fs::is_empty(folder); }))
      << ReadText(root / "unitsim.log");
   {
      apptest::VirtualBusDisplay display(folder);
      ASSERT_TRUE(display.port.IsOpen());
      tarvo::CANHandler& handler = display.handler;

      // A busy machine may let a single try time out: the units must answer
      // one of the tries the patience allows.
      namespace service = can::service;
      service::Error executed = service::Error::Success;
      EXPECT_TRUE(apptest::WaitUntil([&] {
         executed = handler.GetServiceHandler()
                       .Execute(210, service::execute::Dii(service::execute::DId::GetSOLInfo), 1000,
                                can::Register::FromU32(0), 0)
                       .first;
         return executed == service::Error::Success;
      })) << static_cast<int>(executed)
          << ReadText(root / "unitsim.log");
      const std::vector<std::uint8_t> block(2500, 0x3C);
      service::Error pushed = service::Error::Success;
      EXPECT_TRUE(apptest::WaitUntil([&] {
         common::WaitFunction napping([] { std::this_thread::sleep_for(1ms); });
         pushed = service::push::Push(&handler.GetPushRequest(), 230, service::push::Dii::MakeSmall(4, 0), block,
                                      napping)
                     .error;
         return pushed == service::Error::Success;
      })) << static_cast<int>(pushed)
          << ReadText(root / "unitsim.log");
   }
   sim.Signal(SIGTERM);
   EXPECT_EQ(sim.Wait(), 0);
   fs::remove_all(root);
}

// The production station (serial 333) asks for the report; the display packs
// its lines and settings backup and pushes the archive, which tar and the
// sqlite3 shell read back. The settings are of several megabytes; their
// archive stays below what one push carries (256 KiB).
TEST(TarvoProgramTest, TheStationGetsTheProductionReport)
{
   const fs::path bin(TARVO_BINARY_DIR);
   const fs::path tarvo = bin / "program/tarvo";
   const fs::path unitsim = bin / "tools/unitsim/unitsim";
   if (!fs::exists(tarvo) || !fs::exists(unitsim)) {
      GTEST_SKIP() << "programs not built";
   }
   const fs::path root = bin / "test-tmp" / ("report-" + std::to_string(::getpid()));
   fs::remove_all(root);
   fs::create_directories(root / "tmp" / "Backup");
   // Left by an earlier report: not shipped again.
   std::ofstream(root / "tmp" / "Backup" / "Old.txt") << "old";
   // A row the display keeps but never reads: 4 MiB, the first 64 KiB noise.
   constexpr std::uint32_t BigRow = 0x7e000001;
   constexpr std::size_t BigBytes = 4u << 20;
   {
      std::vector<std::uint8_t> big(BigBytes, 0);
      std::uint32_t x = 12345;
      for (std::size_t i = 0; i < (64u << 10); ++i) {
         x = x * 1103515245u + 12345u;
         big[i] = static_cast<std::uint8_t>(x >> 24);
      }
      fs::create_directories(root / "db");
      testing::internal::CaptureStdout();
      vazu::database::Database settings(root / "db/Tarvo.sqlite");
      testing::internal::GetCapturedStdout();
      ASSERT_TRUE(settings.ImplSetBLOB(BigRow, big));
   }
   const auto run = [](const std::string& command) {
      std::string out;
      if (std::FILE* p = ::popen(command.c_str(), "r")) {
         char buffer[256];
         while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
            out += buffer;
         }
         ::pclose(p);
      }
      return out;
   };
   const fs::path archive = root / "report.tgz";
   // The display's tar, which notes the descriptors it was started with
   // before it runs the real one.
   const std::string tar = run("command -v tar");
   fs::create_directories(root / "tools");
   std::ofstream(root / "tools" / "tar") << "#!/bin/sh\nls -l /proc/$$/fd/ > '" << (root / "fds.txt").string()
                                         << "'\nexec " << tar.substr(0, tar.find('\n')) << " \"$@\"\n";
   fs::permissions(root / "tools" / "tar", fs::perms::owner_all);
   const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
   ChildProcess sim;
   ASSERT_TRUE(
      sim.Start({unitsim.string(), "--loop", "--report-station", archive.string()}, root, root / "unitsim.log"));
   ChildProcess display;
   ::setenv("PATH", ((root / "tools").string() + ":" + path).c_str(), 1);
   ASSERT_TRUE(display.Start({tarvo.string(), "--no-screen"}, root, root / "tarvo.log"));
   ::setenv("PATH", path.c_str(), 1);
   EXPECT_TRUE(apptest::WaitForText(root / "unitsim.log", "unitsim: production report received"))
      << ReadText(root / "tarvo.log") << ReadText(root / "unitsim.log");
   // The settings copied for the report are gone once it is packed.
   std::vector<std::string> left;
   for (const fs::directory_entry& entry : fs::directory_iterator(root / "tmp")) {
      const std::string name = entry.path().filename().string();
      if (name == "Backup" || name.starts_with("settings-")) {
         left.push_back(name);
      }
   }
   EXPECT_EQ(left, std::vector<std::string>{}) << "the report's copy of the settings stayed";
   // None of the display's sockets (the bus, the network) nor its files
   // (the settings) went to its tools.
   const std::string fds = ReadText(root / "fds.txt");
   EXPECT_NE(fds.find(" 2 -> "), std::string::npos) << fds;
   for (const char* held : {"socket:", ".sqlite", "tarvo.log"}) {
      EXPECT_EQ(fds.find(held), std::string::npos) << held << " in\n" << fds;
   }
   display.Signal(SIGINT);
   display.Wait();
   sim.Signal(SIGTERM);
   sim.Wait();

   EXPECT_EQ(run("tar -tzf '" + archive.string() + "' | sort"),
             "Backup/\nBackup/Report.txt\nBackup/Tarvo.bak.sqlite\n");
   fs::create_directories(root / "out");
   run("tar -xzf '" + archive.string() + "' -C '" + (root / "out").string() + "'");
   const std::string copy = (root / "out/Backup/Tarvo.bak.sqlite").string();
   EXPECT_EQ(run("sqlite3 '" + copy + "' 'PRAGMA integrity_check;'"), "ok\n");
   EXPECT_EQ(
      run("sqlite3 '" + copy + "' 'SELECT length(bin) FROM tab_id_blob WHERE id = " + std::to_string(BigRow) + ";'"),
      std::to_string(BigBytes) + "\n");
   const std::string report = ReadText(root / "out/Backup/Report.txt");
   // No maps here: the lines from the logo on, in key order.
   EXPECT_EQ(report.rfind("logo=No logo\norient=Landscape\nrole=Master\nsize=", 0), 0u) << report;
   EXPECT_NE(report.find("\ntime=0\nzuk=\n"), std::string::npos) << report;
   fs::remove_all(root);
}

// A report that cannot go to the station is made once: its archive larger
// than one push carries (0x3FFFF bytes), or its packing failed (tar refuses;
// a settings database too large to pack in its time fails alike). Nothing
// goes to the station, the pilot is not told, and the station's next asks
// (every 5 s) do not make it again: each would copy the whole settings for
// the same end.
TEST(TarvoProgramTest, AReportThatCannotGoIsMadeOnceAndTellsThePilotNothing)
{
   const fs::path bin(TARVO_BINARY_DIR);
   const fs::path tarvo = bin / "program/tarvo";
   const fs::path unitsim = bin / "tools/unitsim/unitsim";
   if (!fs::exists(tarvo) || !fs::exists(unitsim)) {
      GTEST_SKIP() << "programs not built";
   }
   struct Case
   {
      const char* name;
      bool tooLarge;     // else its packing fails
      const char* ended; // the log line of how it ended, once
   };
   for (const Case& c : {Case{"too large", true, "not sent: a push carries at most 262143"},
                         Case{"not packed", false, "Report archive failed: tar exited with code 2"}}) {
      SCOPED_TRACE(c.name);
      const fs::path root = bin / "test-tmp" / ("report-once-" + std::to_string(::getpid()));
      fs::remove_all(root);
      fs::create_directories(root / "tmp");
      fs::create_directories(root / "tools");
      if (c.tooLarge) {
         // 1 MiB of noise: no packing brings it below a push.
         std::vector<std::uint8_t> noise(1u << 20);
         std::uint32_t x = 4321;
         for (std::uint8_t& byte : noise) {
            x = x * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(x >> 24);
         }
         fs::create_directories(root / "db");
         testing::internal::CaptureStdout();
         vazu::database::Database settings(root / "db/Tarvo.sqlite");
         testing::internal::GetCapturedStdout();
         ASSERT_TRUE(settings.ImplSetBLOB(0x7e000002, noise));
      } else {
         std::ofstream(root / "tools" / "tar") << "#!/bin/sh\necho 'no room to pack' >&2\nexit 2\n";
         fs::permissions(root / "tools" / "tar", fs::perms::owner_all);
      }
      ChildProcess sim;
      ASSERT_TRUE(sim.Start({unitsim.string(), "--loop", "--report-station", (root / "report.tgz").string()}, root,
                            root / "unitsim.log"));
      const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
      ChildProcess display;
      ::setenv("PATH", ((root / "tools").string() + ":" + path).c_str(), 1);
      const bool started = display.Start({tarvo.string(), "--no-screen"}, root, root / "tarvo.log");
      ::setenv("PATH", path.c_str(), 1);
      ASSERT_TRUE(started);
      EXPECT_TRUE(apptest::WaitForText(root / "tarvo.log", "Production report not made again"))
         << ReadText(root / "tarvo.log");
      display.Signal(SIGINT);
      display.Wait();
      sim.Signal(SIGTERM);
      sim.Wait();
      const std::string log = ReadText(root / "tarvo.log");
      const std::size_t ended = log.find(c.ended);
      EXPECT_NE(ended, std::string::npos) << log;
      EXPECT_EQ(log.find(c.ended, ended + 1), std::string::npos) << "made again: " << log;
      EXPECT_EQ(log.find("CAN Push service"), std::string::npos) << log;
      EXPECT_FALSE(fs::exists(root / "report.tgz"));
      fs::remove_all(root);
   }
}

} // namespace
