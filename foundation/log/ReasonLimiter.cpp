/*
 * Keeps the reasons in a list with the latest at the front, each with its own limiter, so position
 * alone tells whether the reason changed and which to evict.
 */
#include "foundation/log/ReasonLimiter.h"

#include <iterator>

namespace common::log {

std::string ReasonLimiter::LineAt(std::uint32_t nowMs, const std::string& reason)
{
   auto found = m_reasons.begin();
   while (found != m_reasons.end() && found->text != reason) {
      ++found;
   }
   const bool changed = found != m_reasons.begin();
   if (found == m_reasons.end()) {
      m_reasons.emplace_front(reason, m_burst, m_periodMs);
      if (m_reasons.size() > MaxReasons) {
         m_reasons.pop_back();
      }
   } else if (changed) {
      // Splicing relinks the node without moving the Reason, whose atomics cannot be moved; the
      // previous reason is now second.
      m_reasons.splice(m_reasons.begin(), m_reasons, found);
   }
   Reason& current = m_reasons.front();
   std::uint64_t held = 0;
   if (!current.limiter.AllowAt(nowMs, held)) {
      ++m_heldTotal;
      return {};
   }
   std::string line = reason + Held(held);
   // The previous reason's count is taken only once a line is going out, so a held line cannot
   // lose it.
   if (changed && m_reasons.size() > 1) {
      Reason& last = *std::next(m_reasons.begin());
      if (const std::uint64_t before = last.limiter.TakeHeld(); before > 0) {
         line += " (" + std::to_string(before) + " lines held back before it: " + last.text + ')';
      }
   }
   return line;
}

} // namespace common::log
