#pragma once

#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The geometry of a KML file: placemarks with a name, a description and one
// point, line string, linear ring, polygon or a collection of these.
// Coordinates are radians (longitude first) and metres as written.
namespace kml {

enum class GeometryType : std::uint8_t
{
   Point = 0,
   LineString = 1,
   LinearRing = 2,
   Polygon = 3,
   MultiGeometry = 4,
};

class AbstractGeometry
{
public:
   virtual ~AbstractGeometry() = default;
   virtual GeometryType GetType() const = 0;

   std::string name;
   std::string description;

protected:
   AbstractGeometry() = default;
   AbstractGeometry(const AbstractGeometry&) = default;
   AbstractGeometry& operator=(const AbstractGeometry&) = default;
};

class Point : public AbstractGeometry
{
public:
   Point(const map::Coordinate3D& c, std::string_view name_) : coordinate(c) { name = name_; }
   GeometryType GetType() const override { return GeometryType::Point; }

   map::Coordinate3D coordinate;
};

class LineString : public AbstractGeometry
{
public:
   GeometryType GetType() const override { return GeometryType::LineString; }
   // Too few coordinates to draw: two or fewer.
   virtual bool IsEmpty() const { return coordinates.size() <= 2; }
   void Add(const map::Coordinate3D& c) { coordinates.push_back(c); }

   std::vector<map::Coordinate3D> coordinates;
};

// Need not repeat its first point.
class LinearRing : public LineString
{
public:
   GeometryType GetType() const override { return GeometryType::LinearRing; }
   bool IsEmpty() const override { return coordinates.size() <= 3; }
};

// Its own coordinates are the outer boundary.
class Polygon : public LinearRing
{
public:
   GeometryType GetType() const override { return GeometryType::Polygon; }

   std::vector<LinearRing> inner;
};

class MultiGeometry : public AbstractGeometry
{
public:
   GeometryType GetType() const override { return GeometryType::MultiGeometry; }
   // A missing geometry is skipped.
   void Add(std::unique_ptr<AbstractGeometry> geometry)
   {
      if (geometry) {
         geometries.push_back(std::move(geometry));
      }
   }

   std::vector<std::unique_ptr<AbstractGeometry>> geometries;
};

} // namespace kml
