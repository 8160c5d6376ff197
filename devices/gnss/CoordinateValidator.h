#pragma once

#include "mapdata/geo/MapBase.h"

#include <cstdint>

namespace vazu::gnss {

// Plausibility of a receiver's fixes: a fix counts once 17 plausible ones
// came in a row; one that jumps faster than the confidence allows (6400 m/s
// at confidence 1 down to 200 m/s at 32, never less than 100 m a fix) lowers
// the confidence and is not kept.
class CoordinateValidator
{
public:
   static constexpr std::uint8_t MaxConfidence = 32;
   static constexpr std::uint8_t ValidConfidence = 16; // valid above this

   // dt: seconds since the last fix; good: enough satellites and a 3-D fix.
   bool Validate(const map::Coordinate3D& coordinate, float dt, bool good);

   const map::Coordinate3D& GetCoordinate() const noexcept { return m_coordinate; }
   std::uint8_t GetConfidence() const noexcept { return m_confidence; }

private:
   void Accept(const map::Coordinate3D& coordinate);

   map::Coordinate3D m_coordinate;
   float m_cosLatitude = 1.0f;
   std::uint8_t m_confidence = 0;
};

} // namespace vazu::gnss
