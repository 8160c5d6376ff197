#pragma once

// One of our programs run as a user runs it: its own TARVO_ROOT, output to
// log files, and waits for what the test expects (an exit, a line) rather
// than for a fixed time, so a busy machine only makes the test slower.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace apptest {

// How long a test waits for what it expects before it fails: long enough
// for a machine running other builds beside the tests.
inline constexpr std::chrono::milliseconds Patience{120000};

inline std::string ReadText(const std::filesystem::path& file)
{
   std::ifstream in(file, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls until the condition holds; false when the patience ran out.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = Patience)
{
   const auto end = std::chrono::steady_clock::now() + timeout;
   while (!condition()) {
      if (std::chrono::steady_clock::now() >= end) {
         return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
   }
   return true;
}

inline bool WaitForText(const std::filesystem::path& file, const std::string& text,
                        std::chrono::milliseconds timeout = Patience)
{
   return WaitUntil([&] { return ReadText(file).find(text) != std::string::npos; }, timeout);
}

class ChildProcess
{
public:
   ChildProcess() = default;
   ChildProcess(const ChildProcess&) = delete;
   ChildProcess& operator=(const ChildProcess&) = delete;
   ~ChildProcess() { Kill(); }

   // Starts args[0] with TARVO_ROOT = root; standard output goes to out and
   // standard error to err (the same file when err is empty). Variables
   // named in drop are left out of the environment.
   bool Start(std::vector<std::string> args, const std::filesystem::path& root, const std::filesystem::path& out,
              const std::filesystem::path& err = {}, const std::vector<std::string>& drop = {})
   {
      const std::string program = args.empty() ? std::string() : args.front();
      return StartProgram(program, std::move(args), root, out, err, drop);
   }

   // The same with the argument vector apart from the program, which may
   // then be empty or name anything.
   bool StartProgram(const std::string& program, std::vector<std::string> args, const std::filesystem::path& root,
                     const std::filesystem::path& out, const std::filesystem::path& err = {},
                     const std::vector<std::string>& drop = {})
   {
      Kill();
      std::vector<char*> argv;
      for (auto& a : args) {
         argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      std::vector<std::string> env;
      for (char** e = environ; *e != nullptr; ++e) {
         const std::string_view v(*e);
         bool keep = v.rfind("TARVO_ROOT=", 0) != 0;
         for (const auto& name : drop) {
            keep = keep && v.rfind(name + "=", 0) != 0;
         }
         if (keep) {
            env.emplace_back(v);
         }
      }
      env.push_back("TARVO_ROOT=" + root.string());
      std::vector<char*> envp;
      for (auto& e : env) {
         envp.push_back(e.data());
      }
      envp.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err.empty()) {
         posix_spawn_file_actions_adddup2(&actions, 1, 2);
      } else {
         posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      }
      if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
         pid_ = -1;
      }
      posix_spawn_file_actions_destroy(&actions);
      return pid_ > 0;
   }

   bool Running() const { return pid_ > 0; }
   void Signal(int sig) const
   {
      if (pid_ > 0) {
         ::kill(pid_, sig);
      }
   }

   // The exit code (128 + signal when killed by one), or -1000 when the
   // process did not end within the timeout.
   int Wait(std::chrono::milliseconds timeout = Patience)
   {
      int code = -1000;
      WaitUntil(
         [&] {
            int status = 0;
            if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) {
               return false;
            }
            pid_ = -1;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
         },
         timeout);
      return code;
   }

   void Kill()
   {
      if (pid_ > 0) {
         ::kill(pid_, SIGKILL);
         ::waitpid(pid_, nullptr, 0);
         pid_ = -1;
      }
   }

private:
   pid_t pid_ = -1;
};

} // namespace apptest
