#pragma once

#include <cstdint>

namespace panel {

// Paces the main window's continuous repaint. Where the buffer swap waits
// for the display, frames follow each other at its rate and the next one is
// asked for at once. Where the swap returns at once (software GL under Xvfb)
// they would follow without pause and keep cores busy while nothing moves:
// after a run of frames closer than half the display's period the pacer
// takes over and spaces them one period apart.
class FramePacer
{
public:
   // Frames closer than half a period in a row before the pacer takes over.
   static constexpr int UnpacedRun = 10;

   explicit FramePacer(double refreshHz = 60.0);

   // At the start of a frame: its start time (monotonic ms).
   void FrameStarted(std::uint32_t nowMs) noexcept;
   // At the end of a frame: the delay in ms before the next one; 0 asks for
   // it at once.
   int NextDelayMs(std::uint32_t nowMs) const noexcept;

   bool IsPacing() const noexcept { return m_pacing; }
   int GetPeriodMs() const noexcept { return m_periodMs; }

private:
   int m_periodMs;
   bool m_first = true;
   bool m_pacing = false;
   int m_shortRun = 0;
   std::uint32_t m_frameStart = 0;
};

} // namespace panel
