/*
 * Reads option values from the argument the walk stands on, with Unsigned passing the text from
 * Value through ParseDecimal, and blocks the stop signals for a main loop.
 */
#include "foundation/system/CommandLine.h"

#include <pthread.h>

namespace common {

std::optional<std::string_view> CommandLine::Value(std::string_view name) noexcept
{
   const std::string_view a = Current();
   if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
      return a.substr(name.size() + 1);
   }
   if (a == name && m_index + 1 < m_argc) {
      // Steps onto the value, so the caller's following Next does not meet it as an argument of
      // its own.
      return std::string_view(m_argv[++m_index]);
   }
   return std::nullopt;
}

std::optional<CommandLine::Number> CommandLine::Unsigned(std::string_view name, std::uint32_t min,
                                                         std::uint32_t max) noexcept
{
   const std::optional<std::string_view> text = Value(name);
   if (!text) {
      return std::nullopt;
   }
   const std::optional<std::uint32_t> n = ParseDecimal(*text);
   if (!n || *n < min || *n > max) {
      return Number{};
   }
   return Number{true, *n};
}

std::optional<std::uint32_t> ParseDecimal(std::string_view text) noexcept
{
   // Nine digits reach at most 999999999, which fits 32 bits, so the sum below cannot overflow;
   // 4294967296 has ten.
   if (text.empty() || text.size() > 9) {
      return std::nullopt;
   }
   std::uint32_t v = 0;
   for (char c : text) {
      if (c < '0' || c > '9') {
         return std::nullopt;
      }
      v = v * 10 + static_cast<std::uint32_t>(c - '0');
   }
   return v;
}

sigset_t BlockStopSignals() noexcept
{
   sigset_t stop;
   sigemptyset(&stop);
   sigaddset(&stop, SIGINT);
   sigaddset(&stop, SIGTERM);
   pthread_sigmask(SIG_BLOCK, &stop, nullptr);
   return stop;
}

} // namespace common
