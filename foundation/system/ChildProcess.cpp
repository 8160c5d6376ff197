#include "foundation/system/ChildProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace common {

ChildProcess::ChildProcess(QObject* parent) : QProcess(parent), m_program(::getpid()) {}

// In the child, between fork and exec: only async-signal-safe calls.
void ChildProcess::setupChildProcess()
{
   ::prctl(PR_SET_PDEATHSIG, SIGKILL);
   // The program may have died before the line above: nobody left to wait.
   if (::getppid() != m_program) {
      ::_exit(127);
   }
}

} // namespace common
