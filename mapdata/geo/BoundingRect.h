#pragma once

#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace file {
class AbstractFile;
}

namespace common {

// A span on a circle of the given period: from start to start + width, read
// modulo the period. Width -1 marks the empty span.
template <typename T>
struct CircularValueSpan
{
   T period = 0;
   T start = 0;
   T width = -1;

   bool IsEmpty() const noexcept { return width < 0; }
   friend bool operator==(const CircularValueSpan&, const CircularValueSpan&) = default;
};

// The overlap of two spans of one period, or the empty span. Where a
// wrapping span meets the other at both ends, one overlap is returned.
CircularValueSpan<float> Intersection(const CircularValueSpan<float>& a, const CircularValueSpan<float>& b) noexcept;
// The shortest span covering both.
CircularValueSpan<float> Union(const CircularValueSpan<float>& a, const CircularValueSpan<float>& b) noexcept;

} // namespace common

namespace map {

// A latitude range and a longitude span (start at the west edge, in
// [0, 2 pi)), so that an extent may cross the antimeridian.
class BoundingRect
{
public:
   static constexpr float Max = std::numeric_limits<float>::max();

   BoundingRect() = default;
   explicit BoundingRect(const Coordinate2D& c) { Union(c); }
   explicit BoundingRect(const std::vector<Coordinate2D>& points);
   // The given latitude range and longitude span, taken as they are.
   BoundingRect(float latitudeMin, float latitudeMax, const common::CircularValueSpan<float>& longitude) noexcept
      : m_latitudeMin(latitudeMin), m_latitudeMax(latitudeMax), m_longitude(longitude)
   {
   }

   void Reset() noexcept;
   bool IsEmpty() const noexcept { return m_longitude.width < 0 || m_latitudeMin > m_latitudeMax; }
   bool IsInside(const Coordinate2D& c) const noexcept;
   void Union(const Coordinate2D& c) noexcept;
   float GetLongitudeSpan() const noexcept { return m_longitude.width; }
   float GetLatitudeSpan() const noexcept { return m_latitudeMax - m_latitudeMin; }
   Coordinate2D GetCenter() const noexcept;
   bool IsCrossingAntimeridian() const noexcept;

   float GetLatitudeMin() const noexcept { return m_latitudeMin; }
   float GetLatitudeMax() const noexcept { return m_latitudeMax; }
   const common::CircularValueSpan<float>& GetLongitude() const noexcept { return m_longitude; }
   // West and east edges, signed-wrapped.
   float GetWest() const noexcept;
   float GetEast() const noexcept;

   friend bool operator==(const BoundingRect&, const BoundingRect&) = default;

protected:
   friend BoundingRect Intersection(const BoundingRect& a, const BoundingRect& b) noexcept;
   friend BoundingRect Union(const BoundingRect& a, const BoundingRect& b) noexcept;
   friend class BoundingCube;

   float m_latitudeMin = Max;
   float m_latitudeMax = -Max;
   common::CircularValueSpan<float> m_longitude{TwoPi, 0, -1};
};

BoundingRect Intersection(const BoundingRect& a, const BoundingRect& b) noexcept;
BoundingRect Union(const BoundingRect& a, const BoundingRect& b) noexcept;
// The one-degree cells of the rect (none when wider than 180 degrees).
std::vector<std::uint16_t> GetKeys(const BoundingRect& rect);

// A rect with an altitude range in metres.
class BoundingCube : public BoundingRect
{
public:
   BoundingCube() = default;
   BoundingCube(const Coordinate2D& southWest, const Coordinate2D& northEast, float altitudeMin,
                float altitudeMax) noexcept;
   BoundingCube(const BoundingRect& rect, float altitudeMin, float altitudeMax) noexcept
      : BoundingRect(rect), m_altitudeMin(altitudeMin), m_altitudeMax(altitudeMax)
   {
   }

   using BoundingRect::IsInside;
   using BoundingRect::Union;
   void Union(const Coordinate3D& c) noexcept;
   bool IsValid() const noexcept;
   bool IsInside(const Coordinate3D& c) const noexcept;
   void Reset() noexcept;
   float GetAltitudeMin() const noexcept { return m_altitudeMin; }
   float GetAltitudeMax() const noexcept { return m_altitudeMax; }

   friend bool operator==(const BoundingCube&, const BoundingCube&) = default;

private:
   friend BoundingCube Intersection(const BoundingCube& a, const BoundingCube& b) noexcept;
   friend BoundingCube Union(const BoundingCube& a, const BoundingCube& b) noexcept;

   float m_altitudeMin = Max;
   float m_altitudeMax = -Max;
};

BoundingCube Intersection(const BoundingCube& a, const BoundingCube& b) noexcept;
BoundingCube Union(const BoundingCube& a, const BoundingCube& b) noexcept;

// File records, little-endian floats without a version word: 8 bytes for a
// 2-D coordinate, 12 for a 3-D one, 24 for a cube (east, west, north,
// south, altitude minimum and maximum). The readers report success whatever
// the file returns; a caller that must notice a short file checks the file.
bool Write(file::AbstractFile& file, const Coordinate2D& c);
bool Write(file::AbstractFile& file, const Coordinate3D& c);
bool Write(file::AbstractFile& file, const BoundingCube& cube);
bool Read(file::AbstractFile& file, Coordinate2D& c);
bool Read(file::AbstractFile& file, Coordinate3D& c);
bool Read(file::AbstractFile& file, BoundingCube& cube);

} // namespace map
