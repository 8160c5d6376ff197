#pragma once

#include "foundation/log/RepeatLimiter.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace common::log {

// Keeps short a line of one kind that tells a reason, such as why a
// connection ended, while the reason may change. Each reason has a limiter
// of its own: a reason that differs from the last one is written at once,
// and the repeats of one reason are held back after its burst and counted
// on its next line, as RepeatLimiter does. A reason that changes back and
// forth so writes at most a burst a period per reason. When the reason
// changes, the lines of the last reason held back since its last line are
// counted on the new line, so the count is not lost when that reason does
// not come again. Not thread-safe: one thread writes the lines.
//
//    if (const std::string line = limiter.Line(reason); !line.empty())
//       TARVO_WARN(services, "MQTT: {}", line);
class ReasonLimiter
{
public:
   // Reasons remembered at once: the least recently seen one beyond goes,
   // with what it had held back.
   static constexpr std::size_t MaxReasons = 8;

   explicit ReasonLimiter(std::uint32_t burst = RepeatLimiter::DefaultBurst,
                          std::uint32_t periodMs = RepeatLimiter::DefaultPeriodMs) noexcept
      : m_burst(burst), m_periodMs(periodMs)
   {
   }

   // The line to write for the reason now: the reason with the counts of
   // the lines held back, or empty when this one is held back.
   std::string Line(const std::string& reason) { return LineAt(SteadyMs(), reason); }
   // The same with an explicit time (ms of a monotonic clock).
   std::string LineAt(std::uint32_t nowMs, const std::string& reason);

   // Lines held back in all, since construction.
   std::uint64_t GetHeldTotal() const noexcept { return m_heldTotal; }

private:
   struct Reason
   {
      Reason(std::string text, std::uint32_t burst, std::uint32_t periodMs) noexcept
         : text(std::move(text)), limiter(burst, periodMs)
      {
      }
      std::string text;
      RepeatLimiter limiter;
   };

   const std::uint32_t m_burst;
   const std::uint32_t m_periodMs;
   std::list<Reason> m_reasons; // the last one seen first
   std::uint64_t m_heldTotal = 0;
};

} // namespace common::log
