#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

// Walks a program's arguments: Flag("--loop"), Value("--bus") taking both
// "--bus=x" and "--bus x", Unsigned("--seconds") for a decimal number. Each
// call answers for the current argument; Next moves on. An argument nobody
// took is an error for the caller to report.
class CommandLine
{
public:
   CommandLine(int argc, char** argv) noexcept : m_argc(argc), m_argv(argv) {}

   // Moves to the next argument; false after the last.
   bool Next() noexcept { return ++m_index < m_argc; }

   bool Flag(std::string_view name) const noexcept { return Current() == name; }
   std::optional<std::string_view> Value(std::string_view name) noexcept;
   // nullopt when the current argument is not `name`; an error (ok false)
   // when it is but its value is not a decimal number within [min, max].
   struct Number
   {
      bool ok = false;
      std::uint32_t value = 0;
   };
   std::optional<Number> Unsigned(std::string_view name, std::uint32_t min = 0, std::uint32_t max = 999999999) noexcept;

   // The current argument.
   std::string_view Current() const noexcept { return m_argv[m_index]; }

private:
   int m_argc;
   char** m_argv;
   int m_index = 0;
};

// A decimal number of at most nine digits, nothing else.
std::optional<std::uint32_t> ParseDecimal(std::string_view text) noexcept;

// Blocks SIGINT and SIGTERM in the calling thread (and every thread it starts
// from now on), so that only the main loop takes them, with sigtimedwait.
sigset_t BlockStopSignals() noexcept;

} // namespace common
