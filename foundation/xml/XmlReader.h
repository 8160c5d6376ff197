#pragma once

#include <rapidxml/rapidxml.hpp>

#include <initializer_list>
#include <string>

namespace file {
class MemoryFile;
}

// Typed reading of RapidXml documents. A "named child" is the first child
// whose name equals the given name exactly; a null name takes the first
// child of any name. Missing elements and attributes give the default.
namespace rapidxml {

int ParseElemInt(const xml_node<>* node, const char* name, int defaultValue);
float ParseElemFloat(const xml_node<>* node, const char* name, float defaultValue);
// Y/T and N/F (either case) as the first letter, else a number, non-zero true.
bool ParseElemBool(const xml_node<>* node, const char* name, bool defaultValue);
// Points into the document.
const char* ParseElemString(const xml_node<>* node, const char* name, const char* defaultValue);
std::string ParseElemStdString(const xml_node<>* node, const char* name, const char* defaultValue);
// Walks down the named children one after another; the default (empty when
// null) as soon as one is missing.
std::string ParseElemStdString(const xml_node<>* node, std::initializer_list<const char*> names,
                               const char* defaultValue);

// The node's first attribute of that name (the first one for a null name).
// With warn set, a missing attribute is reported on standard error.
const char* ParseAttr(const xml_node<>* node, const char* name, const char* defaultValue, bool warn);
std::string ParseAttr(const xml_node<>* node, const char* name, const std::string& defaultValue, bool warn);
// Missing or empty attributes give the default.
int ParseAttr(const xml_node<>* node, const char* name, int defaultValue, bool warn);
float ParseAttr(const xml_node<>* node, const char* name, float defaultValue, bool warn);

int ParseElemAttr(const xml_node<>* node, const char* element, const char* attribute, int defaultValue);
int ParseElemAttr(const xml_node<>* node, std::initializer_list<const char*> names, const char* attribute,
                  int defaultValue);

// Loads a whole file into the memory file (the shared one when null) and
// parses it in place: the document points into that buffer, which must not
// be used for anything else while the document is in use. Returns the first
// top-level element of that name (any first node for a null name), or null
// with a message on standard error.
xml_node<>* LoadDocument(const std::string& fileName, const char* topName, xml_document<>& document,
                         file::MemoryFile* memory = nullptr);
// The line (from 1) of a place in a text parsed in place, counted from its
// start; 0 for a place outside it. Names are terminated in place, so a line
// feed right after a name is not counted.
int LineAt(const char* start, const char* where) noexcept;
// LineAt for places met in document order, counted in one pass over the
// text: each call counts on from the place before (a place before that one
// counts from the start again).
class LineCounter
{
public:
   explicit LineCounter(const char* start) noexcept : m_start(start), m_at(start) {}
   int At(const char* where) noexcept;

private:
   const char* m_start;
   const char* m_at;
   int m_line = 1;
};
// The same over the caller's string, parsed in place.
xml_node<>* XmlDocFromString(std::string& text, const char* topName, xml_document<>& document);

} // namespace rapidxml
