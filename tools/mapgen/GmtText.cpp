/*
 * Turns GMT's text into segments in one pass over the lines. A header or the end of the text
 * closes the open segment, and data lines add points to it. The first bad line stops the parse
 * with an error; segments closed before it are kept, the open one is not.
 */
#include "tools/mapgen/GmtText.h"

#include <charconv>
#include <cmath>

namespace mapgen {

namespace {

bool IsGmtBlank(char c) noexcept
{
   // The carriage return lets files with CRLF line ends pass.
   return c == ' ' || c == '\t' || c == '\r' || c == ',';
}

std::string_view TrimGmtBlanks(std::string_view s) noexcept
{
   while (!s.empty() && IsGmtBlank(s.front())) {
      s.remove_prefix(1);
   }
   while (!s.empty() && IsGmtBlank(s.back())) {
      s.remove_suffix(1);
   }
   return s;
}

// One number at the front of s, which then starts after it.
bool TakeGmtNumber(std::string_view& s, double& value) noexcept
{
   s = TrimGmtBlanks(s);
   const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
   // from_chars also accepts "inf" and "nan", which are no positions.
   if (error != std::errc() || !std::isfinite(value)) {
      return false;
   }
   s.remove_prefix(static_cast<std::size_t>(end - s.data()));
   // A number must end at a blank or the line's end, so "12abc" fails while "12.5\t47" leaves
   // "\t47" for the next call.
   return s.empty() || IsGmtBlank(s.front());
}

int HeaderLevel(std::string_view header) noexcept
{
   // The last match counts, in case the words occur earlier in the header. Without readable digits
   // the level stays 0.
   const std::size_t at = header.rfind("Level ");
   if (at == std::string_view::npos) {
      return 0;
   }
   int level = 0;
   const std::string_view digits = header.substr(at + 6);
   std::from_chars(digits.data(), digits.data() + digits.size(), level);
   return level;
}

} // namespace

SegmentText ParseSegments(std::string_view text)
{
   SegmentText result;
   Segment current;
   const auto close = [&] {
      if (current.points.size() >= 2) {
         result.segments.push_back(std::move(current));
      }
      current = Segment{};
   };
   while (result.consumed < text.size()) {
      // A last line without a newline ends at the end of the text.
      const std::size_t end = std::min(text.find('\n', result.consumed), text.size());
      const std::string_view line = TrimGmtBlanks(text.substr(result.consumed, end - result.consumed));
      ++result.lines;
      if (line.empty() || line.front() == '#') {
         // nothing
      } else if (line.front() == '>') {
         close();
         current.level = HeaderLevel(line);
      } else {
         std::string_view rest = line;
         GeoPoint p;
         // Further columns after the latitude are ignored.
         if (!TakeGmtNumber(rest, p.longitude) || !TakeGmtNumber(rest, p.latitude)) {
            result.error = "line " + std::to_string(result.lines) + ": not a longitude and latitude: \""
                         + std::string(line.substr(0, 60)) + "\"";
            return result;
         }
         // Longitudes are not wrapped: 190 stays 190.
         if (p.longitude < -360 || p.longitude > 360 || p.latitude < -90 || p.latitude > 90) {
            result.error = "line " + std::to_string(result.lines) + ": position out of range: \""
                         + std::string(line.substr(0, 60)) + "\"";
            return result;
         }
         current.points.push_back(p);
      }
      result.consumed = std::min(end + 1, text.size());
   }
   close();
   return result;
}

} // namespace mapgen
