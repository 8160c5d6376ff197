/*
 * Turns the gaps between frame starts into delays, in whole milliseconds, that keep frames a
 * period apart. FrameStarted has to run first in a frame, since the delays count from the start it
 * records. Once ten short gaps in a row switch pacing on, nothing here switches it off again.
 */
#include "panel/FramePacer.h"

#include "foundation/log/Log.h"

#include <algorithm>
#include <cmath>

namespace panel {

// A rate outside 1 to 1000, or NaN, counts as 60 Hz, which rounds to 17 ms.
FramePacer::FramePacer(double refreshHz)
   : m_periodMs(static_cast<int>(std::lround(1000.0 / (refreshHz >= 1.0 && refreshHz <= 1000.0 ? refreshHz : 60.0))))
{
}

void FramePacer::FrameStarted(std::uint32_t nowMs) noexcept
{
   // Unsigned subtraction keeps the interval right when the millisecond counter wraps.
   const std::uint32_t interval = nowMs - m_frameStart;
   m_frameStart = nowMs;
   if (m_first || m_pacing) {
      m_first = false;
      return;
   }
   if (2 * interval < static_cast<std::uint32_t>(m_periodMs)) {
      if (++m_shortRun >= UnpacedRun) {
         m_pacing = true;
         TARVO_LOG(panel, "MainPanel: the buffer swap is not paced; frames every {} ms", m_periodMs);
      }
   } else {
      m_shortRun = 0;
   }
}

int FramePacer::NextDelayMs(std::uint32_t nowMs) const noexcept
{
   if (!m_pacing) {
      return 0;
   }
   const auto spent = static_cast<std::int64_t>(nowMs - m_frameStart);
   return static_cast<int>(std::clamp<std::int64_t>(m_periodMs - spent, 0, m_periodMs));
}

int FramePacer::GetDemandDelayMs(std::uint32_t nowMs) const noexcept
{
   if (m_first) {
      return 0;
   }
   const auto spent = static_cast<std::int64_t>(nowMs - m_frameStart);
   return static_cast<int>(std::clamp<std::int64_t>(m_periodMs - spent, 0, m_periodMs));
}

int FramePacer::GetKeepAliveDelayMs(std::uint32_t nowMs) noexcept
{
   // At 1000 this gives 24; exactly on a slot edge it gives the full 512.
   return static_cast<int>(KeepAliveMs - nowMs % KeepAliveMs);
}

void FramePacer::NoteInput(std::uint32_t nowMs) noexcept
{
   m_input = true;
   m_inputTime = nowMs;
}

bool FramePacer::IsAfterInput(std::uint32_t nowMs) const noexcept
{
   return m_input && nowMs - m_inputTime < AfterInputMs;
}

} // namespace panel
