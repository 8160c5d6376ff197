#pragma once

#include <cstdint>

namespace panel {

// Paces the main window's repaint. Frames come at most at the display's
// rate, and only while something on the screen may change: values arrived,
// a moving map or an animation asks for the next one, the pilot touched or
// pressed something, or a new slot of the keep-alive period began (clock
// texts, blinking, values going stale; a slot edge falls on every edge of
// the blink bit). Where the buffer swap returns at once (software GL under
// Xvfb) a run of frames closer than half the period switches to spacing
// them one period apart.
class FramePacer
{
public:
   // Frames closer than half a period in a row before the pacer takes over.
   static constexpr int UnpacedRun = 10;
   // The slot of frames drawn though nothing reported a change.
   // Half the blink bit's period, so that its edges fall on slot edges.
   static constexpr std::uint32_t KeepAliveMs = 512;
   // Frames stay continuous this long after input (slides, item moves).
   static constexpr std::uint32_t AfterInputMs = 1000;

   explicit FramePacer(double refreshHz = 60.0);

   // At the start of a frame: its start time (monotonic ms).
   void FrameStarted(std::uint32_t nowMs) noexcept;
   // At the end of a frame: the delay in ms before the next one; 0 asks for
   // it at once.
   int NextDelayMs(std::uint32_t nowMs) const noexcept;

   // On demand: the delay in ms before a frame asked for now may start, so
   // that frames start at least a period apart; 0 before the first frame.
   int GetDemandDelayMs(std::uint32_t nowMs) const noexcept;
   // The delay to the start of the next keep-alive slot: at least 1 ms.
   static int GetKeepAliveDelayMs(std::uint32_t nowMs) noexcept;
   void NoteInput(std::uint32_t nowMs) noexcept;
   bool IsAfterInput(std::uint32_t nowMs) const noexcept;

   bool IsPacing() const noexcept { return m_pacing; }
   int GetPeriodMs() const noexcept { return m_periodMs; }

private:
   int m_periodMs;
   bool m_first = true;
   bool m_pacing = false;
   int m_shortRun = 0;
   std::uint32_t m_frameStart = 0;
   bool m_input = false;
   std::uint32_t m_inputTime = 0;
};

} // namespace panel
