#include "foundation/system/ChildProcess.h"

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace common {

namespace {

// Set while this thread starts a ChildProcess: a fork it makes then is one
// of ours. Read in the forked child, where only this thread lives.
thread_local bool t_starting __attribute__((tls_model("initial-exec"))) = false;
thread_local pid_t t_program __attribute__((tls_model("initial-exec"))) = 0;

// In the child right after fork, before Qt lets it go on (it may wait there
// for its parent): only async-signal-safe calls.
void EndWithProgram(pid_t program)
{
   ::prctl(PR_SET_PDEATHSIG, SIGKILL);
   // The program may have died before the line above: nobody left to wait.
   if (::getppid() != program) {
      ::_exit(127);
   }
}

void AtForkChild()
{
   if (t_starting) {
      EndWithProgram(t_program);
   }
}

} // namespace

ChildProcess::ChildProcess(QObject* parent) : QProcess(parent), m_program(::getpid()) {}

void ChildProcess::start(const QString& program, const QStringList& arguments, OpenMode mode)
{
   // Qt forks with fork(), running these handlers, or with clone(), running
   // none: setupChildProcess covers that way.
   static std::once_flag registered;
   std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, AtForkChild); });
   t_program = m_program;
   t_starting = true;
   QProcess::start(program, arguments, mode);
   t_starting = false;
}

// In the child, between fork and exec: only async-signal-safe calls.
void ChildProcess::setupChildProcess()
{
   EndWithProgram(m_program);
}

} // namespace common
