#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vazu::extdev {

// The lines of a simple text device: '$' starts a line (and is not kept), a
// carriage return or line feed ends it. A line longer than the device's
// longest is dropped, and the assembler waits for the next '$', so noise
// without line ends never grows it. A device may keep a line shorter than
// its shortest across a line end: it goes on growing until the next '$'.
// Device thread.
class LineAssembler
{
public:
   explicit LineAssembler(std::size_t maxLine, std::size_t keptBelow = 1) : m_max(maxLine), m_keptBelow(keptBelow)
   {
      m_line.reserve(maxLine);
   }

   // The line the character ended (not empty; valid until the next call).
   std::optional<std::string_view> Feed(char c);
   // The line being received.
   const std::string& GetLine() const noexcept { return m_line; }

private:
   std::size_t m_max;
   std::size_t m_keptBelow;
   std::string m_line;
   std::string m_done;
   bool m_discarding = false;
};

} // namespace vazu::extdev
