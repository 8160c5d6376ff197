#pragma once

#include "can/Id.h"
#include "panel/items/utils/ParIndTit.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parameter {
class ParameterContainer;
}

namespace panel::item {

// The pieces every layout text is made of: short XML texts without blanks
// between tags, values in double quotes. Texts are concatenated from these,
// never written through an XML library. Attribute values are written with
// character references for '&', '<', '>' and '"', so any title reads back.
class ComposerBase
{
public:
   ComposerBase() = delete;

   // The longest title an editor offers (bytes); longer titles still write
   // and read back whole.
   static constexpr std::size_t TitleLimit = 32;

   // <parameter can-id="id:index" title="title"/>; the title up to its
   // first NUL.
   static std::string CraftParameter(can::Id id, int index, const std::string& title);
   // <name/>
   static std::string CraftShort(const char* name);
   // <name>
   static std::string CraftOpen(std::string_view name);
   // <name attribute="value">
   static std::string CraftOpen(std::string_view name, std::string_view attribute, std::string_view value);
   // </name>
   static std::string CraftClose(const char* name);
   static std::string CraftTagString(const char* name, const std::string& content);
   static std::string CraftTagParameter(const char* name, can::Id id, int index, const std::string& title);
   static std::string CraftTagParameters(const char* name, const std::vector<utils::IdIndTit>& references);

   // The ids whose parameter is displayable, in list order; repeated ids
   // pass as often as they occur.
   static std::vector<can::Id> FilterDisplayble(const parameter::ParameterContainer& parameters,
                                                const std::vector<can::Id>& ids);

   // Whether the container holds the id and its parameter is displayable;
   // unlike the container's own test, an id it lacks is not reported.
   static bool IsDisplayable(const parameter::ParameterContainer& parameters, can::Id id);

   // The text as an attribute value, with character references.
   static void AppendEscaped(std::string& out, std::string_view text);
   // The title cut to TitleLimit bytes, never inside a UTF-8 sequence.
   static std::string LimitTitle(std::string_view title);
};

} // namespace panel::item
