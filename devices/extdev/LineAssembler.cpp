/*
 * Builds lines character by character; a '$' restarts from any state, including discarding.
 */
#include "devices/extdev/LineAssembler.h"

namespace vazu::extdev {

std::optional<std::string_view> LineAssembler::Feed(char c)
{
   if (c == '$') {
      m_line.clear();
      m_discarding = false;
      return std::nullopt;
   }
   if (m_discarding) {
      return std::nullopt;
   }
   if (c == '\r' || c == '\n') {
      // With the default minimum of 1, this swallows the empty line between a carriage return and
      // its line feed.
      if (m_line.size() < m_keptBelow) {
         return std::nullopt;
      }
      m_done.swap(m_line);
      m_line.clear();
      return std::string_view(m_done);
   }
   if (m_line.size() >= m_max) {
      m_line.clear();
      m_discarding = true;
      return std::nullopt;
   }
   m_line.push_back(c);
   return std::nullopt;
}

} // namespace vazu::extdev
