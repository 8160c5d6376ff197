/*
 * Converts between places on the ground, distances along a path and pixels. The constructor sums
 * the leg lengths once into m_distances, one entry per path point; the other methods look
 * distances up there, and those that give x scale them by width over total length. A path of
 * length 0 has no usable scale: CoorToX then returns an empty list and CoorToXLegOnly returns 0.
 */
#include "panel/chart/profile/HorizontalMapping.h"

#include "mapdata/geo/FlatEarth.h"

#include <algorithm>
#include <cmath>

namespace map::path_profile {

HorizontalMapping::HorizontalMapping(std::vector<map::Coordinate3D> path, float width)
   : m_path(std::move(path)), m_width(width)
{
   m_distances.reserve(m_path.size());
   float total = 0;
   for (std::size_t i = 0; i < m_path.size(); ++i) {
      if (i > 0) {
         total += map::GetDistanceFlat(m_path[i - 1], m_path[i]);
      }
      m_distances.push_back(total);
   }
}

bool HorizontalMapping::IsValid() const noexcept
{
   return m_width > 0 && !m_path.empty() && m_distances.size() == m_path.size();
}

float HorizontalMapping::CoorToXLegOnly(unsigned leg, const map::Coordinate2D& c) const noexcept
{
   const float total = GetTotalLength();
   // The index of the last point gives 0, as no leg starts there.
   if (leg + 1 >= m_path.size() || total <= 0) {
      return 0;
   }
   const map::NearestPointFlat n = map::GetNearestPointAndDistancesFlat(c, m_path[leg], m_path[leg + 1]);
   return (m_distances[leg] + n.alongTrack) * m_width / total;
}

std::vector<HorizontalMapping::XPL> HorizontalMapping::CoorToX(const map::Coordinate2D& c, float minSpacing,
                                                               float maxCross) const
{
   std::vector<XPL> places;
   const float total = GetTotalLength();
   if (total <= 0) {
      return places;
   }
   for (std::size_t i = 1; i < m_path.size(); ++i) {
      const map::NearestPointFlat n = map::GetNearestPointAndDistancesFlat(c, m_path[i - 1], m_path[i]);
      // A point a little beyond the end of a leg still belongs to it; the
      // last leg is more generous, nothing follows it.
      const float tolerance = i + 1 == m_path.size() ? 100.0f : 5.0f;
      // On a leg of 1000 m, 1004 still counts and 1006 does not, while the last leg takes up to
      // 1100. The resulting x can therefore lie a little outside the image.
      if (n.alongTrack < -tolerance || n.alongTrack > n.legLength + tolerance) {
         continue;
      }
      if (!(std::fabs(n.crossTrack) < maxCross)) {
         continue;
      }
      places.push_back(
         {(n.alongTrack + m_distances[i - 1]) * m_width / total, n.crossTrack, static_cast<unsigned>(i - 1)});
   }
   if (minSpacing > 0 && places.size() > 1) {
      std::vector<XPL> kept{places.front()};
      for (std::size_t i = 1; i < places.size(); ++i) {
         // Places come in leg order, so comparing with the last kept one is enough; of two near a
         // shared corner the earlier leg's stays.
         if (places[i].x > kept.back().x + minSpacing) {
            kept.push_back(places[i]);
         }
      }
      places = std::move(kept);
   }
   return places;
}

std::pair<map::Coordinate3D, unsigned> HorizontalMapping::LToCoor(float distance) const noexcept
{
   if (m_path.empty()) {
      return {};
   }
   const auto it = std::lower_bound(m_distances.begin(), m_distances.end(), distance);
   if (it == m_distances.begin()) {
      return {m_path.front(), 0};
   }
   if (it == m_distances.end()) {
      return {m_path.back(), static_cast<unsigned>(m_path.size() - 1)};
   }
   const std::size_t i = static_cast<std::size_t>(it - m_distances.begin());
   // lower_bound found the first entry not below distance, so the entry before it is smaller and
   // the divisor is above 0, even with repeated path points.
   const float t = (distance - m_distances[i - 1]) / (m_distances[i] - m_distances[i - 1]);
   const map::Coordinate3D& a = m_path[i - 1];
   const map::Coordinate3D& b = m_path[i];
   float longitude = std::lerp(a.longitude, b.longitude, t);
   if (std::fabs(b.longitude - a.longitude) > map::Pi) {
      // A leg across the antimeridian runs the short way round.
      longitude = map::SignedWrap(a.longitude + t * map::SignedWrap(b.longitude - a.longitude));
   }
   return {{longitude, std::lerp(a.latitude, b.latitude, t), std::lerp(a.altitude, b.altitude, t)},
           static_cast<unsigned>(i - 1)};
}

} // namespace map::path_profile
