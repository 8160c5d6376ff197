/*
 * Reads a KML file into geometries that no longer depend on the parsed document. Container::Load
 * gives the root to a new Item, whose ParseLevel walks placemarks and then folders recursively; a
 * placemark's geometry element goes to the matching parse method, and Add stores the result with
 * its name and description. An element that cannot be used comes back as a null pointer, which Add
 * drops. The coordinate count and the full mark belong to the Item, so the limits hold for the
 * whole file.
 */
#include "navigation/kml/KmlContainer.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XmlReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace kml {

namespace {

// Maximal runs of non-separators. Separators before a part are skipped;
// when only separators remain (or the whole text is separators) one empty
// part ends the list. An empty text gives none.
template <typename IsSeparator>
std::vector<std::string_view> SplitKmlRuns(std::string_view text, IsSeparator isSeparator)
{
   std::vector<std::string_view> parts;
   std::size_t i = 0;
   while (i < text.size()) {
      while (i < text.size() && isSeparator(text[i])) {
         ++i;
      }
      // The closing empty part makes "8.5,47.4," three parts, the last one read as altitude 0,
      // while a doubled comma acts as one separator: "8.5,,47.4" gives two parts.
      if (i == text.size()) {
         parts.emplace_back();
         break;
      }
      const std::size_t begin = i;
      while (i < text.size() && !isSeparator(text[i])) {
         ++i;
      }
      parts.push_back(text.substr(begin, i - begin));
   }
   return parts;
}

// The longest number at the start; 0 when the part does not begin with one.
// Kept within what a float holds (NaN stays NaN: no valid coordinate).
double KmlNumber(std::string_view part)
{
   double value = 0;
   // from_chars works on a range and needs no terminator, which a part of a larger text does not
   // have. Trailing characters are ignored, so "47.4N" gives 47.4, and a number too large for a
   // double fails and gives 0.
   const std::from_chars_result r = std::from_chars(part.data(), part.data() + part.size(), value);
   return r.ec == std::errc() ? std::clamp(value, -1e30, 1e30) : 0.0;
}

// In double, rounded once: a float product and quotient lose up to 4e-7 rad,
// more than a file's last decimal of a degree.
float KmlRadians(std::string_view part)
{
   return static_cast<float>(KmlNumber(part) * 3.14159265358979323846 / 180.0);
}

const Element* KmlChild(const Element& e, const char* name)
{
   return e.first_node(name);
}

} // namespace

bool Container::Load(const char* path)
{
   rapidxml::xml_document<> document;
   const Element* root = rapidxml::LoadDocument(path != nullptr ? path : "", "kml", document);
   if (root == nullptr) {
      TARVO_WARN(navigation, "KmlContainer: Failed to load {}.", path != nullptr ? path : "");
      return false;
   }
   // The item is filled before it joins m_items, so a failed parse leaves nothing behind. The
   // document ends with this call, which is why Add copies the texts into strings.
   auto item = std::make_unique<Item>();
   if (!item->Parse(*root)) {
      TARVO_WARN(navigation, "KmlContainer: Failed to parse {}.", path);
      return false;
   }
   m_items.push_back(std::move(item));
   return true;
}

bool Item::Parse(const Element& root)
{
   const Element* document = KmlChild(root, "Document");
   if (document == nullptr) {
      TARVO_WARN(navigation, "KML 'Document' node was not found.");
      return false;
   }
   ParseLevel(*document);
   return !m_geometries.empty();
}

void Item::Add(std::unique_ptr<AbstractGeometry> geometry, const char* name, const char* description)
{
   if (!geometry) {
      return;
   }
   if (m_geometries.size() >= MaxGeometries) {
      // m_full is shared with ParseCoordinates: whichever limit is met first is told, and the
      // other then stays silent.
      if (!m_full) {
         TARVO_WARN(navigation, "KML: more than {} geometries; the rest is not read.", MaxGeometries);
      }
      m_full = true;
      return;
   }
   geometry->name = name != nullptr ? name : "";
   geometry->description = description != nullptr ? description : "";
   m_geometries.push_back(std::move(geometry));
}

int Item::FindFirst(GeometryType type, int start) const
{
   // A negative start counts as 0, and a start past the end gives -1, so a caller can go on with
   // the last index plus one.
   for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start); i < m_geometries.size(); ++i) {
      if (m_geometries[i]->GetType() == type) {
         return static_cast<int>(i);
      }
   }
   return -1;
}

void Item::ParseLevel(const Element& level)
{
   TARVO_LOG(navigation, "Level {}", level.name());
   for (const Element* p = level.first_node("Placemark"); p != nullptr; p = p->next_sibling("Placemark")) {
      ParsePlacemark(*p);
   }
   for (const Element* f = level.first_node("Folder"); f != nullptr; f = f->next_sibling("Folder")) {
      ParseLevel(*f);
   }
}

void Item::ParsePlacemark(const Element& placemark)
{
   const char* name = rapidxml::ParseElemString(&placemark, "name", "");
   const char* description = rapidxml::ParseElemString(&placemark, "description", "");
   // The first element found in this order decides, even when it proves unusable: a placemark with
   // a Point and a LineString never yields the line. The variable e stays in scope through the
   // whole chain.
   if (const Element* e = KmlChild(placemark, "Point")) {
      Add(ParsePoint(*e), name, description);
   } else if ((e = KmlChild(placemark, "LineString")) != nullptr) {
      Add(ParseLineString(*e), name, description);
   } else if ((e = KmlChild(placemark, "LinearRing")) != nullptr) {
      Add(ParseLinearRing(*e), name, description);
   } else if ((e = KmlChild(placemark, "Polygon")) != nullptr) {
      Add(ParsePolygon(*e), name, description);
   } else if ((e = KmlChild(placemark, "MultiGeometry")) != nullptr) {
      Add(ParseMultiGeometry(*e), name, description);
   }
}

std::unique_ptr<AbstractGeometry> Item::ParsePoint(const Element& element) const
{
   const Element* coordinates = KmlChild(element, "coordinates");
   if (coordinates == nullptr) {
      return nullptr;
   }
   std::vector<map::Coordinate3D> list;
   ParseCoordinates(*coordinates, list);
   // Exactly one tuple makes a point; the name stays empty here because Add sets it for a
   // placemark's own geometry.
   if (list.size() != 1) {
      return nullptr;
   }
   return std::make_unique<Point>(list.front(), "");
}

namespace {

template <typename T>
std::unique_ptr<T> KmlMakeLine(const Item& item, const Element& element)
{
   const Element* coordinates = KmlChild(element, "coordinates");
   if (coordinates == nullptr) {
      return nullptr;
   }
   auto line = std::make_unique<T>();
   item.ParseCoordinates(*coordinates, line->coordinates);
   // Two coordinates are enough here, fewer than IsEmpty asks for; ParsePolygon applies that
   // stricter test to the outer boundary.
   if (line->coordinates.size() < 2) {
      return nullptr;
   }
   return line;
}

} // namespace

std::unique_ptr<LineString> Item::ParseLineString(const Element& element) const
{
   return KmlMakeLine<LineString>(*this, element);
}

std::unique_ptr<LinearRing> Item::ParseLinearRing(const Element& element) const
{
   return KmlMakeLine<LinearRing>(*this, element);
}

std::unique_ptr<AbstractGeometry> Item::ParsePolygon(const Element& element) const
{
   const Element* outer = KmlChild(element, "outerBoundaryIs");
   const Element* ring = outer != nullptr ? KmlChild(*outer, "LinearRing") : nullptr;
   std::unique_ptr<LinearRing> boundary = ring != nullptr ? ParseLinearRing(*ring) : nullptr;
   if (!boundary) {
      return nullptr;
   }
   auto polygon = std::make_unique<Polygon>();
   polygon->coordinates = std::move(boundary->coordinates);
   // This is the IsEmpty of LinearRing, so the outer boundary needs at least four coordinates; a
   // ring of two or three gets through ParseLinearRing and ends here.
   if (polygon->IsEmpty()) {
      return nullptr;
   }
   for (const Element* in = element.first_node("innerBoundaryIs"); in != nullptr;
        in = in->next_sibling("innerBoundaryIs")) {
      const Element* innerRing = KmlChild(*in, "LinearRing");
      if (innerRing == nullptr) {
         continue;
      }
      if (std::unique_ptr<LinearRing> r = ParseLinearRing(*innerRing)) {
         polygon->inner.push_back(std::move(*r));
      }
   }
   return polygon;
}

std::unique_ptr<AbstractGeometry> Item::ParseMultiGeometry(const Element& element) const
{
   auto multi = std::make_unique<MultiGeometry>();
   for (const Element* c = element.first_node(); c != nullptr; c = c->next_sibling()) {
      // One walk over all children keeps the members in file order; other elements, a nested
      // MultiGeometry among them, are passed over. The whole collection counts as one geometry in
      // Item::Add.
      const std::string_view name(c->name(), c->name_size());
      if (name == "Point") {
         multi->Add(ParsePoint(*c));
      } else if (name == "LineString") {
         multi->Add(ParseLineString(*c));
      } else if (name == "LinearRing") {
         multi->Add(ParseLinearRing(*c));
      } else if (name == "Polygon") {
         multi->Add(ParsePolygon(*c));
      }
   }
   return multi;
}

void Item::ParseCoordinates(const Element& element, std::vector<map::Coordinate3D>& out) const
{
   const std::string_view text(element.value(), element.value_size());
   const auto isBlank = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
   for (std::string_view token : SplitKmlRuns(text, isBlank)) {
      const std::vector<std::string_view> parts = SplitKmlRuns(token, [](char c) { return c == ','; });
      if (parts.size() != 2 && parts.size() != 3) {
         TARVO_WARN(navigation, "Invalid kml coordinate {}.", token);
         continue;
      }
      // The count spans all elements of the item. At the limit the coordinates already in out
      // stay, so a line cut short here is still kept if it has two.
      if (m_coordinates >= MaxCoordinates) {
         if (!m_full) {
            TARVO_WARN(navigation, "KML: more than {} coordinates; the rest is not read.", MaxCoordinates);
         }
         m_full = true;
         return;
      }
      ++m_coordinates;
      // Longitude comes first: "8.5,47.4,430" becomes 0.14835 and 0.82729 radians with altitude
      // 430.
      out.emplace_back(KmlRadians(parts[0]), KmlRadians(parts[1]),
                       parts.size() == 3 ? static_cast<float>(KmlNumber(parts[2])) : 0.0f);
   }
}

} // namespace kml
