/*
 * Escapes bytes one at a time into a string that stays on one line.
 */
#include "foundation/log/Printable.h"

namespace common::log {

std::string Printable(std::string_view bytes, std::size_t maxBytes)
{
   static constexpr char Hex[] = "0123456789ABCDEF";
   std::string out;
   const std::size_t n = bytes.size() < maxBytes ? bytes.size() : maxBytes;
   out.reserve(n + 8);
   for (std::size_t i = 0; i < n; ++i) {
      // Without the unsigned cast, bytes from 0x80 up could be negative and index outside Hex.
      const auto c = static_cast<unsigned char>(bytes[i]);
      switch (c) {
      // Each continue goes on with the for loop, skipping the range test below.
      case '\\': out += "\\\\"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
      }
      if (c >= 0x20 && c < 0x7F) {
         out += static_cast<char>(c);
      } else {
         // Byte 0x1B comes out as \x1B, high digit first.
         out += "\\x";
         out += Hex[c >> 4];
         out += Hex[c & 0x0F];
      }
   }
   if (n < bytes.size()) {
      out += "...";
   }
   return out;
}

} // namespace common::log
