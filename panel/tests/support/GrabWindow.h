#pragma once

#include "panel/MainPanel.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace paneltest {

// The main window's own picture once it has drawn frames more frames (its
// frame, not a read-back from the X server, which could catch a frame not
// yet swapped on a loaded machine).
inline QImage GrabAfterFrames(panel::MainPanel& w, std::uint64_t frames)
{
   // Generous: a loaded machine may draw a frame a second.
   const std::uint64_t until = w.GetFrameCount() + frames;
   const QDeadlineTimer patience(120000);
   while (w.GetFrameCount() < until && !patience.hasExpired()) {
      QTest::qWait(10);
   }
   EXPECT_GE(w.GetFrameCount(), until);
   return w.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

} // namespace paneltest
