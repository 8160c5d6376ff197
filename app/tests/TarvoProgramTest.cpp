// The programs as a user runs them: unitsim and tarvo on one virtual bus.

#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/port/VirtualCan.h"
#include "can/tests/support/FirmwareFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class Process
{
public:
   Process(const std::vector<std::string>& args, const std::string& logFile, const std::string& root)
   {
      std::vector<char*> argv;
      for (const auto& a : args) {
         argv.push_back(const_cast<char*>(a.c_str()));
      }
      argv.push_back(nullptr);
      std::vector<std::string> env;
      for (char** e = environ; *e != nullptr; ++e) {
         if (std::string_view(*e).substr(0, 11) != "TARVO_ROOT=") {
            env.emplace_back(*e);
         }
      }
      env.push_back("TARVO_ROOT=" + root);
      std::vector<char*> envp;
      for (auto& e : env) {
         envp.push_back(e.data());
      }
      envp.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
      if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
         pid_ = -1;
      }
      posix_spawn_file_actions_destroy(&actions);
   }
   ~Process()
   {
      if (pid_ > 0 && !exited_) {
         ::kill(pid_, SIGKILL);
         ::waitpid(pid_, nullptr, 0);
      }
   }
   bool Started() const { return pid_ > 0; }
   void Signal(int sig) { ::kill(pid_, sig); }
   // The exit status, or -1 when the process did not end in time.
   int Wait(std::chrono::milliseconds timeout)
   {
      const auto end = std::chrono::steady_clock::now() + timeout;
      while (std::chrono::steady_clock::now() < end) {
         int status = 0;
         if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
         }
         std::this_thread::sleep_for(5ms);
      }
      return -1;
   }

private:
   pid_t pid_ = -1;
   bool exited_ = false;
};

std::string ReadFile(const fs::path& p)
{
   std::ifstream in(p);
   std::stringstream s;
   s << in.rdbuf();
   return s.str();
}

TEST(TarvoProgramTest, ShowsSimulatedValuesAndEndsOnCtrlCWithinASecond)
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
   Process sim({unitsim.string(), "--loop", "--bootloader", "2"}, (root / "unitsim.log").string(), root.string());
   ASSERT_TRUE(sim.Started());
   std::this_thread::sleep_for(200ms);
   Process display({tarvo.string()}, (root / "tarvo.log").string(), root.string());
   ASSERT_TRUE(display.Started());
   // Listening, testing, then values; the unit list fills once the node id
   // is fixed.
   std::this_thread::sleep_for(9000ms);

   display.Signal(SIGINT);
   const auto start = std::chrono::steady_clock::now();
   const int status = display.Wait(3000ms);
   const auto took = std::chrono::steady_clock::now() - start;
   sim.Signal(SIGTERM);
   EXPECT_EQ(sim.Wait(3000ms), 0);

   const std::string log = ReadFile(root / "tarvo.log");
   EXPECT_EQ(status, 0) << log;
   EXPECT_LT(took, 1000ms);
   EXPECT_NE(log.find("virtual bus " + (root / "tmp/vcan").string()), std::string::npos) << log;
   EXPECT_NE(log.find("tarvo: node 209"), std::string::npos) << log;
   EXPECT_NE(log.find(" RPM | OIL "), std::string::npos);
   EXPECT_EQ(log.find("ENG ---", log.rfind("tarvo: node")), std::string::npos) << log; // fresh in the last line
   EXPECT_NE(log.find("Starting CANHandler thread."), std::string::npos);
   EXPECT_NE(log.find("Exiting CANHandler."), std::string::npos);
   EXPECT_NE(log.find("tarvo: ended"), std::string::npos);
   EXPECT_NE(log.find("| units Pemo 210, Rilo 230 |"), std::string::npos) << log;
   EXPECT_NE(ReadFile(root / "unitsim.log").find("unitsim: boot loader received 3072 bytes"), std::string::npos)
      << ReadFile(root / "unitsim.log");
   // Both ports removed their socket files.
   EXPECT_TRUE(fs::is_empty(root / "tmp/vcan")) << ReadFile(root / "unitsim.log");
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

   Process sim({unitsim.string(), "--loop", "--bus", folder}, (root / "unitsim.log").string(), root.string());
   ASSERT_TRUE(sim.Started());
   std::this_thread::sleep_for(300ms);
   {
      can::DirectNOD nod;
      TarvoUnitCAN unit;
      unit.SetNodeId(200);
      tarvo::CANHandler handler(&unit, nod, 4242);
      can::VirtualCan port([&handler](const can::Message& m) { handler.Process(m); }, folder);
      ASSERT_TRUE(port.IsOpen());
      unit.SetPort(&port);
      port.StartLoopProcess();
      handler.StartUpdateLoop();

      namespace service = can::service;
      const auto [error, reply] = handler.GetServiceHandler().Execute(
         210, service::execute::Dii(service::execute::DId::GetSOLInfo), 1000, can::Register::FromU32(0), 0);
      EXPECT_EQ(error, service::Error::Success) << ReadFile(root / "unitsim.log");
      const std::vector<std::uint8_t> block(2500, 0x3C);
      const auto pushed = service::push::Push(&handler.GetPushRequest(), 230, service::push::Dii::MakeSmall(4, 0),
                                              block, [] { std::this_thread::sleep_for(1ms); });
      EXPECT_EQ(pushed.error, service::Error::Success) << ReadFile(root / "unitsim.log");

      handler.StopUpdateLoop();
      port.StopLoopProcess();
      unit.SetPort(nullptr);
   }
   sim.Signal(SIGTERM);
   EXPECT_EQ(sim.Wait(3000ms), 0);
   fs::remove_all(root);
}

} // namespace
