#pragma once

// An X server of a test's own: an Xvfb on a free display number, with no
// window manager and no other client. The X focus is a whole server's: on
// one shared by tests running side by side, another test's window takes it
// from this one's, and with no window manager nobody hands it back. Tests
// that hold the keys on the X server start one of these.

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace uitest {

// Started by the constructor, ended by the destructor; empty Name() when
// it did not start.
class Xvfb
{
public:
   Xvfb(int width, int height)
   {
      int fds[2];
      if (::pipe(fds) != 0) {
         return;
      }
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      m_pid = ::fork();
      if (m_pid == 0) {
         ::close(fds[0]);
         const int null = ::open("/dev/null", O_WRONLY);
         if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
         }
         // -noreset: a client arriving while the last one leaves must not
         // meet a server resetting.
         ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
         ::_exit(127);
      }
      ::close(fds[1]);
      if (m_pid < 0) {
         ::close(fds[0]);
         return;
      }
      // The server writes its display number once it listens.
      std::string number;
      pollfd p{fds[0], POLLIN, 0};
      while (::poll(&p, 1, 30000) > 0) {
         char c = 0;
         const ssize_t n = ::read(fds[0], &c, 1);
         if (n <= 0 || c == '\n') {
            break;
         }
         number += c;
      }
      ::close(fds[0]);
      if (!number.empty()) {
         m_name = ":" + number;
      }
   }

   ~Xvfb()
   {
      if (m_pid > 0) {
         ::kill(m_pid, SIGTERM);
         int status = 0;
         while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
         }
      }
   }

   Xvfb(const Xvfb&) = delete;
   Xvfb& operator=(const Xvfb&) = delete;

   // ":N", or empty.
   const std::string& Name() const noexcept { return m_name; }

private:
   pid_t m_pid = -1;
   std::string m_name;
};

} // namespace uitest
