#include "app/BlockingWait.h"

#include "services/partition/Filesystem.h"

#include <QCoreApplication>

namespace tarvo {

namespace {
thread_local int t_depth = 0;
} // namespace

void ProcessEventsWhileWaiting()
{
   // Asked first, every time: the stick's mark is for this call only.
   const bool stickWait = core::Filesystem::TakeStickWaitCall();
   // A stick step's wait inside a bus wait's events still processes them:
   // the stick refuses a second step while one runs, so this nests once and
   // never deeper (a wait inside these events finds two levels running).
   if (t_depth > 1 || (t_depth == 1 && !stickWait)) {
      return;
   }
   ++t_depth;
   QCoreApplication::processEvents(QEventLoop::AllEvents);
   --t_depth;
}

bool IsProcessingWaitEvents() noexcept
{
   return t_depth > 0;
}

} // namespace tarvo
