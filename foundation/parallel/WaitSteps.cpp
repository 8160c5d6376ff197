/*
 * Polls a caller's wait while a program runs, and kills the program when its time is up, the wait
 * is ending or a poll throws. Also logs why a step is asked to stop.
 */
#include "foundation/parallel/WaitSteps.h"

#include "foundation/log/Log.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

namespace common {

namespace {

// The longest the caller waits for the program between two polls.
constexpr qint64 ProcessPeriodMs = 10;

void Kill(QProcess& process)
{
   // The kill takes effect later, so up to a second is given for the exit.
   process.kill();
   process.waitForFinished(1000);
}

} // namespace

void detail::ReportOverrun(std::chrono::milliseconds limit)
{
   TARVO_WARN(foundation, "A long step ran past its limit of {} ms: asked to stop.", limit.count());
}

void detail::ReportEnding()
{
   TARVO_WARN(foundation, "A long step is asked to stop: the program ends.");
}

bool WaitForProcess(QProcess& process, Wait& wait, int limitMs)
{
   const QDeadlineTimer deadline(limitMs);
   while (process.state() != QProcess::NotRunning) {
      if (deadline.hasExpired() || wait.IsEnding()) {
         // A program past its limit is killed without a message; only the ending is logged.
         if (!deadline.hasExpired()) {
            detail::ReportEnding();
         }
         Kill(process);
         return false;
      }
      // Near the deadline the slice shrinks: with 4 ms left it waits 4, not 10.
      if (process.waitForFinished(static_cast<int>(std::min(ProcessPeriodMs, deadline.remainingTime())))) {
         break;
      }
      try {
         wait.Poll();
      } catch (...) {
         Kill(process);
         throw;
      }
   }
   return process.error() != QProcess::FailedToStart;
}

} // namespace common
