/*
 * Logs the refusals of one imported file up to a fixed number and counts the rest, and converts
 * attribute text to degrees, degrees to radians and long text to a byte limit.
 */
#include "navigation/import/ImportMessages.h"

#include "foundation/log/Log.h"
#include "foundation/text/Parse.h"
#include "foundation/xml/XmlReader.h"

#include <algorithm>

namespace vazu::navigation {

ImportMessages::~ImportMessages()
{
   // 13 refusals give ten messages and then "3 more refused" here.
   if (m_refused > MaxTold) {
      TARVO_WARN(navigation, "{}: {} more refused.", m_path, m_refused - MaxTold);
   }
}

void ImportMessages::Refuse(int line, std::string_view text)
{
   if (++m_refused > MaxTold) {
      return;
   }
   if (line > 0) {
      TARVO_WARN(navigation, "{}:{}: {}", m_path, line, text);
   } else {
      TARVO_WARN(navigation, "{}: {}", m_path, text);
   }
}

double ParseDegrees(const rapidxml::xml_node<>& element, const char* name, double defaultValue)
{
   const char* text = rapidxml::ParseAttr(&element, name, static_cast<const char*>(nullptr), true);
   return text != nullptr && text[0] != '\0' ? common::StrToDouble(text) : defaultValue;
}

float ToRadians(double degrees) noexcept
{
   // Absurd degrees stay absurd (and invalid) without leaving the float range.
   return static_cast<float>(std::clamp(degrees, -1000.0, 1000.0) * 3.14159265358979323846 / 180.0);
}

std::string_view CutUtf8(std::string_view text, std::size_t max) noexcept
{
   if (text.size() <= max) {
      return text;
   }
   std::size_t n = max;
   // text[n] is the first byte cut off; while it continues a character, n steps back to that
   // character's start, so "aé" cut to 2 bytes gives "a".
   while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
      --n;
   }
   return text.substr(0, n);
}

} // namespace vazu::navigation
