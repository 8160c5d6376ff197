#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>

namespace vazu::navigation {

// The refusals of one imported file, each naming the file and the line.
// A stick anyone can write may hold thousands of bad lines: the first few
// are told, the rest only counted, and the count told at the end.
class ImportMessages
{
public:
   static constexpr int MaxTold = 10;

   explicit ImportMessages(std::string_view path) : m_path(path) {}
   ~ImportMessages();
   ImportMessages(const ImportMessages&) = delete;
   ImportMessages& operator=(const ImportMessages&) = delete;

   // "<file>:<line>: <text>"; line 0 leaves the line out.
   void Refuse(int line, std::string_view text);
   int GetRefused() const noexcept { return m_refused; }
   const std::string& GetPath() const noexcept { return m_path; }

private:
   std::string m_path;
   int m_refused = 0;
};

// The degrees of an attribute; the default when it is missing (told) or
// empty. In double: a file's fractions of a second must survive.
double ParseDegrees(const rapidxml::xml_node<>& element, const char* name, double defaultValue);
// Degrees to radians with one rounding to single precision.
float ToRadians(double degrees) noexcept;

// The text cut to at most max bytes, never inside a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t max) noexcept;

} // namespace vazu::navigation
