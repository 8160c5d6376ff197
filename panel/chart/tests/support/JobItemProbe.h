#pragma once

// Items whose image a task-pool job draws (the profiles), drawn in a real GL
// context frame after frame until their job is done.

#include "panel/items/tests/support/PixelProbe.h"

#include <QImage>

#include <chrono>
#include <thread>

namespace profiletest {

class JobItemProbe : public itemtest::PixelProbe
{
protected:
   // Frames until the item has no job left (the worker finishes it).
   template <class Item>
   QImage DrawUntilIdle(Item& item)
   {
      QImage image = Draw(item);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (item.IsJobPending() && std::chrono::steady_clock::now() < until) {
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
         image = Draw(item);
      }
      return image;
   }
};

} // namespace profiletest
