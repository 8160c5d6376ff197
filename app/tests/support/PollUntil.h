#pragma once

#include "app/GuiWait.h"

#include <QElapsedTimer>

#include <functional>

namespace apptest {

// A blocking call's wait: polls the GUI thread's wait until done() holds.
// False after a minute: a broken test fails rather than spins.
inline bool PollUntil(const std::function<bool()>& done)
{
   QElapsedTimer waited;
   waited.start();
   while (!done()) {
      if (waited.elapsed() > 60000) {
         return false;
      }
      tarvo::GuiWait::Get().Poll();
   }
   return true;
}

} // namespace apptest
