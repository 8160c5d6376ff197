/*
 * Has RapidXml parse a text in place and reads typed values from its nodes. LoadDocument and
 * XmlDocFromString both end in Parse, which measures the nesting before the recursive parser runs
 * and reports errors with their place. The nodes point into the parsed text, so that buffer must
 * stay alive and unchanged as long as the document is used. The element and attribute readers look
 * up one child or attribute, convert its text, and fall back to the caller's default.
 */
#include "foundation/xml/XmlReader.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"
#include "foundation/text/Parse.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rapidxml {

int LineAt(const char* start, const char* where) noexcept;

namespace {

// RapidXml parses nested elements by recursion. A file from outside with
// absurd nesting would overflow the stack; no document of the system comes
// near this depth.
constexpr int kMaxDepth = 512;

// Without an end mark the result is the terminator, so the next search for '<' in NestingDepth
// finds nothing and the count ends.
const char* SkipPast(const char* p, const char* end)
{
   const char* found = std::strstr(p, end);
   return found != nullptr ? found + std::strlen(end) : p + std::strlen(p);
}

// The '>' ending a start tag, or the terminator. Quoted attribute values may
// hold '<', '>' and '/', which neither end the tag nor make it empty.
const char* TagEnd(const char* p)
{
   while (*p != '\0' && *p != '>') {
      if (*p == '"' || *p == '\'') {
         const char* quote = std::strchr(p + 1, *p);
         if (quote == nullptr) {
            return p + std::strlen(p);
         }
         // Now on the closing quote; the step below leaves it, so it is not taken for the start of
         // another value.
         p = quote;
      }
      ++p;
   }
   return p;
}

// Past a declaration after its "<!", skipped as the parser skips it: a
// DOCTYPE up to its '>' outside bracketed sections, anything else up to the
// first '>'. Their inner markup holds no elements.
const char* SkipDeclaration(const char* p)
{
   // The word counts only with white space after it. The terminator is tested apart because strchr
   // also finds the zero that ends its own list.
   const bool doctype = std::strncmp(p, "DOCTYPE", 7) == 0 && p[7] != '\0' && std::strchr(" \t\r\n", p[7]) != nullptr;
   int brackets = 0;
   for (; *p != '\0'; ++p) {
      if (doctype && *p == '[') {
         ++brackets;
      } else if (doctype && *p == ']' && brackets > 0) {
         --brackets;
      } else if (*p == '>' && brackets == 0) {
         return p + 1;
      }
   }
   return p;
}

// Nesting depth of the markup, counted over elements only (comments, CDATA,
// declarations, processing instructions and attribute values are skipped).
// Stops counting once beyond the limit.
int NestingDepth(const char* p)
{
   int depth = 0;
   int deepest = 0;
   while ((p = std::strchr(p, '<')) != nullptr) {
      if (std::strncmp(p, "<!--", 4) == 0) {
         p = SkipPast(p + 4, "-->");
      } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
         p = SkipPast(p + 9, "]]>");
      } else if (p[1] == '?') {
         p = SkipPast(p + 2, "?>");
      } else if (p[1] == '!') {
         p = SkipDeclaration(p + 2);
      } else if (p[1] == '/') {
         --depth;
         ++p;
      } else {
         const char* close = TagEnd(p + 1);
         if (*close == '\0') {
            break; // the parser reports the broken end
         }
         // A slash right before the '>' marks an empty element, which adds no depth. The character
         // before close is at worst the opening '<', so the read stays inside the text.
         if (close[-1] != '/') {
            // Two siblings inside one parent count 1, 2, back to 1, then 2 again, so the deepest
            // is 2.
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxDepth) {
               break;
            }
         }
         p = close + 1;
      }
   }
   return deepest;
}

// Parses text in place; start is where the loaded text began, for the offset
// of an error, and fileName names a loaded file in the messages (empty for
// a string). Null after a message on failure.
xml_node<>* Parse(char* start, const char* topName, xml_document<>& document, const std::string& fileName = {})
{
   // Done ahead of the nesting check, so a document used before comes back empty when that check
   // fails.
   document.clear();
   char* text = start;
   // The tests stop at the first mismatch, so a text shorter than three bytes is not read past its
   // terminator. Only text moves on; start stays, and error offsets include the mark.
   if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB
       && static_cast<unsigned char>(text[2]) == 0xBF) {
      text += 3;
   }
   if (NestingDepth(text) > kMaxDepth) {
      TARVO_WARN(foundation, "XML parse error: elements nested deeper than {}.", kMaxDepth);
      return nullptr;
   }
   try {
      // With flags 0 the parser writes a zero after names and values and translates entities
      // inside the buffer. That is why the readers can treat values as C strings, and why the text
      // must be writable.
      document.parse<0>(text);
   } catch (const parse_error& e) {
      const int offset = static_cast<int>(e.where<char>() - start);
      if (fileName.empty()) {
         TARVO_WARN(foundation, "XML parse error: '{}' at offset {}", e.what(), offset);
      } else {
         // The line of a file from outside, for the one who has to mend it.
         TARVO_WARN(foundation, "{}:{}: XML parse error: '{}' at offset {}", fileName, LineAt(start, e.where<char>()),
                    e.what(), offset);
      }
      // Drops the nodes built before the error, so no half-read document remains.
      document.clear();
      return nullptr;
   }
   // A missing top element also gives null, but the parsed document keeps its nodes.
   xml_node<>* top = document.first_node(topName);
   if (top == nullptr) {
      if (fileName.empty()) {
         TARVO_WARN(foundation, "XML parse error: tag '{}' not found.", topName != nullptr ? topName : "");
      } else {
         TARVO_WARN(foundation, "{}: XML parse error: tag '{}' not found.", fileName,
                    topName != nullptr ? topName : "");
      }
   }
   return top;
}

const char* ValueOf(const xml_node<>* node)
{
   return node->value();
}

xml_node<>* Walk(const xml_node<>* node, std::initializer_list<const char*> names)
{
   // The cast is needed for the start node alone, which an empty name list returns as it is;
   // first_node already gives non-const children.
   auto* current = const_cast<xml_node<>*>(node);
   for (const char* name : names) {
      if (current == nullptr) {
         break;
      }
      current = current->first_node(name);
   }
   return current;
}

} // namespace

int ParseElemInt(const xml_node<>* node, const char* name, int defaultValue)
{
   // Only the child may be missing; the node itself must not be null. The same holds for the other
   // element and attribute readers.
   const xml_node<>* child = node->first_node(name);
   return child != nullptr ? common::StrToInt(ValueOf(child), defaultValue) : defaultValue;
}

float ParseElemFloat(const xml_node<>* node, const char* name, float defaultValue)
{
   const xml_node<>* child = node->first_node(name);
   // The default serves a missing child only; it plays no part in converting text that is there.
   return child != nullptr ? common::StrToFloat(ValueOf(child)) : defaultValue;
}

bool ParseElemBool(const xml_node<>* node, const char* name, bool defaultValue)
{
   const xml_node<>* child = node->first_node(name);
   if (child == nullptr) {
      return defaultValue;
   }
   const char* v = ValueOf(child);
   const char c = v[0];
   if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      switch (c) {
      case 'Y':
      case 'y':
      case 'T':
      case 't': return true;
      case 'F':
      case 'f':
      case 'N':
      case 'n': return false;
      default: break;
      }
   }
   // Reached by digits, signs, empty text and letters other than Y, T, N and F. The default goes
   // along as 1 or 0; a text of 2 gives true, 0 gives false.
   return common::StrToInt(v, defaultValue ? 1 : 0) != 0;
}

const char* ParseElemString(const xml_node<>* node, const char* name, const char* defaultValue)
{
   const xml_node<>* child = node->first_node(name);
   return child != nullptr ? ValueOf(child) : defaultValue;
}

std::string ParseElemStdString(const xml_node<>* node, const char* name, const char* defaultValue)
{
   const char* value = ParseElemString(node, name, defaultValue);
   // The default may be null, and a std::string must not be built from a null pointer.
   return value != nullptr ? std::string(value) : std::string();
}

std::string ParseElemStdString(const xml_node<>* node, std::initializer_list<const char*> names,
                               const char* defaultValue)
{
   const xml_node<>* last = Walk(node, names);
   if (last == nullptr) {
      return defaultValue != nullptr ? std::string(defaultValue) : std::string();
   }
   return ValueOf(last);
}

const char* ParseAttr(const xml_node<>* node, const char* name, const char* defaultValue, bool warn)
{
   const xml_attribute<>* attribute = node->first_attribute(name);
   if (attribute != nullptr) {
      return attribute->value();
   }
   if (warn) {
      TARVO_WARN(foundation, "Attribute '{}' was not found in xml node {}.", name != nullptr ? name : "", node->name());
   }
   return defaultValue;
}

std::string ParseAttr(const xml_node<>* node, const char* name, const std::string& defaultValue, bool warn)
{
   // The null default tells a missing attribute from an empty one: an empty attribute gives an
   // empty string here, not the default.
   const char* value = ParseAttr(node, name, static_cast<const char*>(nullptr), warn);
   return value != nullptr ? std::string(value) : defaultValue;
}

int ParseAttr(const xml_node<>* node, const char* name, int defaultValue, bool warn)
{
   const char* value = ParseAttr(node, name, static_cast<const char*>(nullptr), warn);
   return value != nullptr && value[0] != '\0' ? common::StrToInt(value, defaultValue) : defaultValue;
}

float ParseAttr(const xml_node<>* node, const char* name, float defaultValue, bool warn)
{
   const char* value = ParseAttr(node, name, static_cast<const char*>(nullptr), warn);
   return value != nullptr && value[0] != '\0' ? common::StrToFloat(value) : defaultValue;
}

int ParseElemAttr(const xml_node<>* node, const char* element, const char* attribute, int defaultValue)
{
   const xml_node<>* child = node->first_node(element);
   // A missing child and a missing attribute both give the default without a message, as warn is
   // off.
   return child != nullptr ? ParseAttr(child, attribute, defaultValue, false) : defaultValue;
}

int ParseElemAttr(const xml_node<>* node, std::initializer_list<const char*> names, const char* attribute,
                  int defaultValue)
{
   const xml_node<>* last = Walk(node, names);
   return last != nullptr ? ParseAttr(last, attribute, defaultValue, false) : defaultValue;
}

xml_node<>* LoadDocument(const std::string& fileName, const char* topName, xml_document<>& document,
                         file::MemoryFile* memory)
{
   if (memory == nullptr) {
      memory = file::SharedMemFile::GetInstance();
      if (memory == nullptr) {
         return nullptr;
      }
   }
   const std::uint32_t size = memory->Load(fileName);
   // Returns before Parse is reached, so the document keeps what it held.
   if (size == 0) {
      return nullptr;
   }
   // Closing keeps the bytes; the document points into them.
   memory->Close();
   char* text = reinterpret_cast<char*>(memory->GetData());
   // The parser gets no length and reads up to a zero byte. The capacity is compared first because
   // text[size] would lie outside a full buffer: 100 bytes need a capacity of at least 101.
   if (size >= memory->GetCapacity() || text[size] != '\0') {
      TARVO_WARN(foundation, "XML parse error: {} is not terminated.", fileName.c_str());
      return nullptr;
   }
   return Parse(text, topName, document, fileName);
}

int LineAt(const char* start, const char* where) noexcept
{
   if (start == nullptr || where == nullptr || where < start) {
      return 0;
   }
   // The range excludes where itself, so a line feed at that place belongs to the line it ends.
   return 1 + static_cast<int>(std::count(start, where, '\n'));
}

int LineCounter::At(const char* where) noexcept
{
   if (m_start == nullptr || where == nullptr || where < m_start) {
      return 0;
   }
   if (where < m_at) {
      m_at = m_start;
      m_line = 1;
   }
   m_line += static_cast<int>(std::count(m_at, where, '\n'));
   m_at = where;
   return m_line;
}

xml_node<>* XmlDocFromString(std::string& text, const char* topName, xml_document<>& document)
{
   // The string must not be changed or destroyed while the document is in use, since its buffer
   // holds the names and values.
   return Parse(text.data(), topName, document);
}

} // namespace rapidxml
