// A program killed while it starts a child: the child, held by Qt between
// its fork and the program it runs, must not stay behind holding the
// killed program's descriptors (its UDP port, its files).

#include "foundation/system/ChildProcess.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Qt forks with fork() (and holds the child on an eventfd until it has set
// up) where it cannot wait on a pidfd: refuse that wait here to take that way.
void RefusePidfdWait()
{
   sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_waitid, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 3 /* P_PIDFD */, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
   };
   sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
   ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
   ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

void Say(const std::string& text)
{
   [[maybe_unused]] const ssize_t n = ::write(1, text.data(), text.size());
}

std::string ReadText(const fs::path& file)
{
   std::ifstream in(file, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename Condition>
bool WaitUntil(Condition condition)
{
   const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (!condition()) {
      if (std::chrono::steady_clock::now() > end) {
         return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   return true;
}

// The process whose parent is `parent` (0: none) and its state letter.
std::pair<pid_t, char> ChildOf(pid_t parent)
{
   for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
      if (entry.path().filename().string().find_first_not_of("0123456789") != std::string::npos) {
         continue;
      }
      const std::string stat = ReadText(entry.path() / "stat");
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) {
         continue;
      }
      char state = 0;
      int ppid = 0;
      if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
         return {std::atoi(entry.path().filename().c_str()), state};
      }
   }
   return {0, 0};
}

// A program that holds a UDP port and a file and starts a child; the
// fork's parent side never comes back, so the child is never let go by
// Qt. "stopped": the child stops at once after its fork, before anything
// of ours ran in it. Run by the test below.
TEST(ChildProcess, HeldAtItsForkRun)
{
   const char* mode = std::getenv("TARVO_FORK_HELD");
   const char* file = std::getenv("TARVO_FORK_FILE");
   if (mode == nullptr || file == nullptr) {
      GTEST_SKIP() << "run by AProgramKilledAtAChildsForkLeavesNoneOfItsDescriptorsHeld";
   }
   RefusePidfdWait();
   if (std::strcmp(mode, "stopped") == 0) {
      ::pthread_atfork(nullptr, nullptr, [] { ::raise(SIGSTOP); });
   }
   ::pthread_atfork(nullptr, [] {
      Say("forked\n");
      for (;;) {
         ::pause();
      }
   }, nullptr);
   const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
   sockaddr_in address{};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   ASSERT_EQ(::bind(udp, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
   socklen_t size = sizeof address;
   ASSERT_EQ(::getsockname(udp, reinterpret_cast<sockaddr*>(&address), &size), 0);
   ASSERT_GE(::open(file, O_RDWR | O_CREAT | O_CLOEXEC, 0600), 0);
   Say("port " + std::to_string(ntohs(address.sin_port)) + "\n");
   int argc = 1;
   char name[] = "held";
   char* argv[] = {name, nullptr};
   QCoreApplication application(argc, argv);
   common::ChildProcess child;
   child.start(QStringLiteral("sleep"), {QStringLiteral("600")});
}

TEST(ChildProcess, AProgramKilledAtAChildsForkLeavesNoneOfItsDescriptorsHeld)
{
   const fs::path folder = fs::temp_directory_path() / ("tarvo-forkheld-" + std::to_string(::getpid()));
   fs::create_directories(folder);
   // The children the killed program leaves come to this process.
   ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
   for (const char* mode : {"stopped", "waiting"}) {
      SCOPED_TRACE(mode);
      const fs::path out = folder / (std::string(mode) + ".out");
      const fs::path held = folder / (std::string(mode) + ".file");
      std::vector<std::string> env;
      for (char** e = environ; *e != nullptr; ++e) {
         env.emplace_back(*e);
      }
      env.push_back(std::string("TARVO_FORK_HELD=") + mode);
      env.push_back("TARVO_FORK_FILE=" + held.string());
      std::vector<char*> envp;
      for (std::string& e : env) {
         envp.push_back(e.data());
      }
      envp.push_back(nullptr);
      std::string exe = fs::read_symlink("/proc/self/exe").string();
      std::string filter = "--gtest_filter=ChildProcess.HeldAtItsForkRun";
      char* argv[] = {exe.data(), filter.data(), nullptr};
      posix_spawn_file_actions_t actions;
      ::posix_spawn_file_actions_init(&actions);
      ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      pid_t program = 0;
      ASSERT_EQ(::posix_spawn(&program, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
      ::posix_spawn_file_actions_destroy(&actions);

      pid_t child = 0;
      const bool forked = WaitUntil([&] {
         const auto [pid, state] = ChildOf(program);
         child = pid;
         return ReadText(out).find("forked\n") != std::string::npos && pid != 0
             && (std::strcmp(mode, "stopped") != 0 || state == 'T');
      });
      ::kill(program, SIGKILL);
      ::waitpid(program, nullptr, 0);
      ASSERT_TRUE(forked && child > 0) << ReadText(out);
      const std::string said = ReadText(out);
      const int port = std::atoi(said.c_str() + said.find("port ") + 5);
      ::kill(child, SIGCONT);

      EXPECT_TRUE(WaitUntil([&] { return ::waitpid(child, nullptr, WNOHANG) == child; }))
         << "the child stayed, holding the program's port and files";
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      // The next start has the port.
      const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      EXPECT_EQ(::bind(udp, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
      ::close(udp);
   }
   ::prctl(PR_SET_CHILD_SUBREAPER, 0);
   fs::remove_all(folder);
}

} // namespace
