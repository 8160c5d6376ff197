#pragma once

#include "app/GuiWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace apptest {

// Takes steps until done() holds; false after a minute: a broken test fails
// rather than spins.
template <typename Step>
bool StepUntil(const std::function<bool()>& done, Step step)
{
   QElapsedTimer waited;
   waited.start();
   while (!done()) {
      if (waited.elapsed() > 60000) {
         return false;
      }
      step();
   }
   return true;
}

// A blocking call's wait: polls the GUI thread's wait until done() holds.
inline bool PollUntil(const std::function<bool()>& done)
{
   return StepUntil(done, [] { tarvo::GuiWait::Get().Poll(); });
}

// The event loop outside any wait (held input is given back) until done()
// holds.
inline bool LoopUntil(const std::function<bool()>& done)
{
   return StepUntil(done, [] { QCoreApplication::processEvents(); });
}

} // namespace apptest
