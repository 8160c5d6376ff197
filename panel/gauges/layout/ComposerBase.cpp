/*
 * Builds layout texts by joining strings, from single tags up to elements that hold a list of
 * parameters. Attribute values pass through AppendEscaped, while element names, attribute names
 * and element content are written as given, so callers must supply valid names and finished XML as
 * content. The remaining functions choose the ids that can be displayed and shorten titles. All of
 * them are static and share no state.
 */
#include "panel/gauges/layout/ComposerBase.h"

#include "state/parameter/ParameterContainer.h"

#include <cstring>

namespace panel::item {

std::string ComposerBase::CraftParameter(can::Id id, int index, const std::string& title)
{
   // Ends the title at its first NUL, since a std::string may carry more bytes behind it.
   const std::string_view t(title.c_str(), std::strlen(title.c_str()));
   std::string out;
   out.reserve(64 + t.size());
   out += "<parameter can-id=\"";
   // The id is written as a decimal number: id 300 with index 1 gives "300:1".
   out += std::to_string(static_cast<int>(can::ToU16(id)));
   out += ':';
   out += std::to_string(index);
   out += "\" title=\"";
   AppendEscaped(out, t);
   out += "\"/>";
   return out;
}

std::string ComposerBase::CraftShort(const char* name)
{
   std::string out = "<";
   out += name;
   out += "/>";
   return out;
}

std::string ComposerBase::CraftOpen(std::string_view name)
{
   std::string out;
   out.reserve(name.size() + 2);
   out += '<';
   out += name;
   out += '>';
   return out;
}

std::string ComposerBase::CraftOpen(std::string_view name, std::string_view attribute, std::string_view value)
{
   std::string out;
   out.reserve(32);
   out += '<';
   out += name;
   out += ' ';
   out += attribute;
   out += "=\"";
   AppendEscaped(out, value);
   out += "\">";
   return out;
}

std::string ComposerBase::CraftClose(const char* name)
{
   std::string out = "</";
   out += name;
   out += '>';
   return out;
}

std::string ComposerBase::CraftTagString(const char* name, const std::string& content)
{
   std::string out;
   out.reserve(64);
   out += CraftOpen(name);
   // The content is already XML here; escaping it would turn its tags into text.
   out += content;
   out += CraftClose(name);
   return out;
}

std::string ComposerBase::CraftTagParameter(const char* name, can::Id id, int index, const std::string& title)
{
   return CraftTagString(name, CraftParameter(id, index, title));
}

// The parameters keep the order of the list, and an empty list still gives the opening and closing
// tag.
std::string ComposerBase::CraftTagParameters(const char* name, const std::vector<utils::IdIndTit>& references)
{
   std::string content;
   content.reserve(64);
   for (const utils::IdIndTit& r : references) {
      content += CraftParameter(r.id, r.index, r.title);
   }
   return CraftTagString(name, content);
}

std::vector<can::Id> ComposerBase::FilterDisplayble(const parameter::ParameterContainer& parameters,
                                                    const std::vector<can::Id>& ids)
{
   std::vector<can::Id> out;
   out.reserve(ids.size());
   for (const can::Id id : ids) {
      if (IsDisplayable(parameters, id)) {
         out.push_back(id);
      }
   }
   return out;
}

bool ComposerBase::IsDisplayable(const parameter::ParameterContainer& parameters, can::Id id)
{
   // Find reports an id it does not hold and gives its placeholder, which
   // is never displayable.
   return parameters.Contains(id) && parameters.Find(id)->IsDisplayable();
}

// Expects raw text and must be applied once: a second pass would escape the ampersands that the
// first one wrote. Bytes of multi-byte characters pass unchanged.
void ComposerBase::AppendEscaped(std::string& out, std::string_view text)
{
   for (const char c : text) {
      switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
      }
   }
}

std::string ComposerBase::LimitTitle(std::string_view title)
{
   // Returning short titles here also guarantees that title[n] below is a valid position.
   if (title.size() <= TitleLimit) {
      return std::string(title);
   }
   std::size_t n = TitleLimit;
   // Back up over continuation bytes so no character is cut in two.
   while (n > 0 && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80) {
      --n;
   }
   return std::string(title.substr(0, n));
}

} // namespace panel::item
