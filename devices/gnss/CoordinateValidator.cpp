/*
 * Filters position fixes by comparing each with the last accepted one, using a confidence from 0
 * to 32 that rises with plausible fixes and falls with others.
 */
#include "devices/gnss/CoordinateValidator.h"

#include <algorithm>
#include <cmath>

namespace vazu::gnss {

void CoordinateValidator::Accept(const map::Coordinate3D& coordinate)
{
   m_coordinate = coordinate;
   // Cached for the next comparison, where it shrinks longitude differences: at 60 degrees they
   // count half.
   m_cosLatitude = std::cos(coordinate.latitude);
}

bool CoordinateValidator::Validate(const map::Coordinate3D& coordinate, float dt, bool good)
{
   if (!good) {
      m_confidence = m_confidence > 0 ? m_confidence - 1 : 0;
      return false;
   }
   // With no confidence there is nothing to compare with, so this fix only becomes the reference.
   if (m_confidence == 0) {
      Accept(coordinate);
      m_confidence = 1;
      return false;
   }
   // At confidence 32 and 0.2 s the speed term gives 40 m, so the 100 m floor applies.
   const double limit = std::max((MaxConfidence + 1 - m_confidence) * 200.0 * static_cast<double>(dt), 100.0);
   const double dLon = static_cast<double>(coordinate.longitude - m_coordinate.longitude) * m_cosLatitude;
   const double dLat = static_cast<double>(coordinate.latitude - m_coordinate.latitude);
   const double r = map::EarthRadius;
   const double squared = (dLon * dLon + dLat * dLat) * r * r;
   if (squared < limit * limit) {
      Accept(coordinate);
      m_confidence = std::min<std::uint8_t>(m_confidence + 1, MaxConfidence);
      return m_confidence > ValidConfidence;
   }
   // The reference stays, but the falling confidence widens the limit, so a lasting jump is
   // accepted in the end.
   m_confidence = m_confidence > 0 ? m_confidence - 1 : 0;
   return false;
}

} // namespace vazu::gnss
