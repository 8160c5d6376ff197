#pragma once

#include "navigation/kml/KmlGeometry.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <vector>

namespace kml {

using Element = rapidxml::xml_node<>;

// The geometries of one file in reading order: the placemarks of a level
// before those of its folders, folders depth first.
class Item
{
public:
   // The root element's "Document"; false when there is none or it holds no
   // usable geometry.
   bool Parse(const Element& root);
   // Takes the name and description; a missing geometry adds nothing.
   void Add(std::unique_ptr<AbstractGeometry> geometry, const char* name, const char* description);
   // Index of the first own geometry of the type at or after start, -1 when
   // none (members of a multi-geometry are not searched).
   int FindFirst(GeometryType type, int start) const;
   bool Contains(GeometryType type) const { return FindFirst(type, 0) != -1; }

   const std::vector<std::unique_ptr<AbstractGeometry>>& GetGeometries() const noexcept { return m_geometries; }

   void ParseLevel(const Element& level);
   void ParsePlacemark(const Element& placemark);
   std::unique_ptr<AbstractGeometry> ParsePoint(const Element& element) const;
   std::unique_ptr<LineString> ParseLineString(const Element& element) const;
   std::unique_ptr<LinearRing> ParseLinearRing(const Element& element) const;
   std::unique_ptr<AbstractGeometry> ParsePolygon(const Element& element) const;
   std::unique_ptr<AbstractGeometry> ParseMultiGeometry(const Element& element) const;
   // Appends the coordinates of the element's text ("lon,lat[,alt]" tuples
   // separated by blanks); malformed tuples are reported and skipped.
   void ParseCoordinates(const Element& element, std::vector<map::Coordinate3D>& out) const;

   // A file from outside: at most this many geometries and coordinates are
   // kept; the rest of the file is passed over with one message.
   static constexpr std::size_t MaxGeometries = 20000;
   static constexpr std::size_t MaxCoordinates = 1000000;

private:
   std::vector<std::unique_ptr<AbstractGeometry>> m_geometries;
   mutable std::size_t m_coordinates = 0;
   mutable bool m_full = false;
};

// The items of the files loaded, one per file, in loading order.
class Container
{
public:
   // Reads one file and appends its item; false (reported) when it cannot be
   // read or holds nothing usable, and the container is unchanged.
   bool Load(const char* path);

   const std::vector<std::unique_ptr<Item>>& GetItems() const noexcept { return m_items; }

private:
   std::vector<std::unique_ptr<Item>> m_items;
};

} // namespace kml
