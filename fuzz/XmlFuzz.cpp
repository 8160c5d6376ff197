// XML documents from outside (configuration and data files): the nesting
// guard in front of the parser, the parser itself, and the typed readers
// over every element and attribute of what it parsed.
//
// Input: one byte choosing the top element name, then the document.

#include "fuzz/support/Check.h"
#include "foundation/xml/XmlReader.h"
#include "fuzz/support/FuzzInput.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rx = rapidxml;

namespace {

// The reader refuses documents nested deeper than this before parsing them,
// because the parser recurses once per level: a deeper tree means the guard
// was passed by, and a larger input of the same form overflows the stack.
constexpr int MaxNesting = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t choice = in.U8();
   std::string text(in.RestText());
   const char* topNames[] = {nullptr, "Root", "a"};
   const char* top = topNames[choice % 3];

   rx::xml_document<> document;
   rx::xml_node<>* root = rx::XmlDocFromString(text, top, document);
   if (root == nullptr) {
      return 0;
   }

   int deepest = 0;
   for (const rx::xml_node<>* first = document.first_node(); first != nullptr; first = first->next_sibling()) {
      std::vector<std::pair<const rx::xml_node<>*, int>> levels{{first, 1}};
      while (!levels.empty()) {
         const auto [node, depth] = levels.back();
         levels.pop_back();
         deepest = std::max(deepest, depth);
         for (const rx::xml_node<>* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
            levels.emplace_back(child, depth + 1);
         }
      }
   }
   // Elements, and the text of the innermost, within the guard's limit.
   FUZZ_CHECK(deepest <= MaxNesting + 1);

   std::vector<const rx::xml_node<>*> todo{root};
   std::size_t visited = 0;
   while (!todo.empty() && visited < 100000) {
      const rx::xml_node<>* node = todo.back();
      todo.pop_back();
      ++visited;
      const char* first = nullptr;
      if (const rx::xml_node<>* child = node->first_node()) {
         first = child->name();
      }
      const char* names[] = {nullptr, first, "Name", "Value"};
      for (const char* name : names) {
         (void)rx::ParseElemInt(node, name, 7);
         (void)rx::ParseElemFloat(node, name, 1.5f);
         (void)rx::ParseElemBool(node, name, true);
         (void)rx::ParseElemString(node, name, "x");
         (void)rx::ParseElemStdString(node, name, nullptr);
         (void)rx::ParseAttr(node, name, "d", false);
         (void)rx::ParseAttr(node, name, std::string("d"), false);
         (void)rx::ParseAttr(node, name, 3, false);
         (void)rx::ParseAttr(node, name, 2.5f, false);
         (void)rx::ParseElemAttr(node, name, "id", 0);
      }
      (void)rx::ParseElemStdString(node, {first, first, "Value"}, "none");
      (void)rx::ParseElemAttr(node, {first, nullptr}, nullptr, -1);
      for (const rx::xml_node<>* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
         todo.push_back(child);
      }
   }
   return 0;
}
