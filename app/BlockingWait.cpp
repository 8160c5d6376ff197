#include "app/BlockingWait.h"

#include <QCoreApplication>

namespace tarvo {

namespace {
thread_local int t_depth = 0;
} // namespace

void ProcessEventsWhileWaiting()
{
   if (t_depth > 0) {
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
