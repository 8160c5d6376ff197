/*
 * Converts stored engine strip text from attributes to the layout language. UpgradeStrip first
 * searches the raw text, then parses it and lets IsOlderForm confirm the find on the elements
 * themselves. Rewrite then walks the tree and appends the new text to one string, calling itself
 * for nested groups.
 */
#include "panel/panels/StripUpgrade.h"

#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/text/Parse.h"
#include "foundation/xml/XmlReader.h"
#include "panel/gauges/layout/ComposerBase.h"
#include "panel/gauges/layout/EngineComposer.h"

#include <algorithm>

namespace panel {

namespace {

using Node = rapidxml::xml_node<char>;
using item::ComposerBase;

bool HasAttribute(const Node* node, const char* name)
{
   return node->first_attribute(name) != nullptr;
}

// Whether any element below holds one of the older size attributes.
bool IsOlderForm(const Node* element)
{
   // An attribute counts on its own element alone, so a size on a bar does not make the strip
   // older. Groups are searched to their full depth.
   for (const Node* c = element->first_node(); c != nullptr; c = c->next_sibling()) {
      if (c->type() != rapidxml::node_element) {
         continue;
      }
      const std::string name = c->name();
      if ((name == "group" && (HasAttribute(c, "size") || HasAttribute(c, "orientation")))
          || (name == "space" && HasAttribute(c, "size")) || (name == "stretch" && HasAttribute(c, "factor"))
          || IsOlderForm(c)) {
         return true;
      }
   }
   return false;
}

// Negative numbers become 0 before the cast, as -3 would otherwise turn into a huge unsigned
// value.
unsigned ReadAttribute(const Node* node, const char* name, int fallback)
{
   return static_cast<unsigned>(std::max(0, rapidxml::ParseAttr(node, name, fallback, false)));
}

void Rewrite(std::string& out, const Node* element)
{
   for (const Node* c = element->first_node(); c != nullptr; c = c->next_sibling()) {
      if (c->type() != rapidxml::node_element) {
         continue;
      }
      const std::string name = c->name();
      if (name == "group") {
         // The older reader took shares from 0 to 1 only.
         const float size = std::clamp(rapidxml::ParseAttr(c, "size", 0.2f, false), 0.0f, 1.0f);
         // A missing size gives 0.2, and 1.4 is cut to 1. The orientation is not written.
         out += ComposerBase::CraftOpen("group", "scale", common::FormatFloat(size, 3));
         Rewrite(out, c);
         out += ComposerBase::CraftClose("group");
      } else if (name == "space") {
         out += modern::Composer::CraftSpace(ReadAttribute(c, "size", 8));
      } else if (name == "stretch") {
         out += modern::Composer::CraftStretch(ReadAttribute(c, "factor", 1));
      } else {
         std::string content;
         for (const Node* p = c->first_node("parameter"); p != nullptr; p = p->next_sibling("parameter")) {
            // An id that does not fit 16 bits, such as 70000, becomes 0, as does a missing one.
            const int id = common::StrToInt(rapidxml::ParseAttr(p, "can-id", "", false), 0);
            content += ComposerBase::CraftParameter(static_cast<can::Id>(id >= 0 && id <= 0xFFFF ? id : 0), 0, {});
         }
         if (content.empty()) {
            out += ComposerBase::CraftShort(name.c_str());
         } else {
            out += ComposerBase::CraftTagString(name.c_str(), content);
         }
      }
   }
}

} // namespace

std::optional<std::string> UpgradeStrip(const std::string& stored)
{
   // A cheap test that spares current strips the parsing. It can match other attributes that end
   // in the same letters, so IsOlderForm has the last word.
   const bool older = stored.find("size=") != std::string::npos || stored.find("factor=") != std::string::npos
                   || stored.find("orientation=") != std::string::npos;
   if (!older) {
      return std::nullopt;
   }
   // rapidxml parses in place and its nodes point into the buffer, so it gets a copy with a
   // terminating null that must outlive the document.
   std::string work = stored;
   work.push_back('\0');
   rapidxml::xml_document<char> document;
   const Node* root = rapidxml::XmlDocFromString(work, "engine", document);
   if (root == nullptr || !IsOlderForm(root)) {
      return std::nullopt;
   }
   std::string out = "<engine>";
   Rewrite(out, root);
   out += "</engine>";
   TARVO_LOG(panel, "Engine strip: a strip of the older form is kept in the layout language.");
   return out;
}

} // namespace panel
