/*
 * Cuts airspace rings into triangles and keeps the fills by zone id for use from several threads.
 * Get looks the zone up, builds a missing fill without holding the mutex, then calls Insert. Two
 * threads may therefore build the same zone at once, and both receive the fill that got in first.
 */
#include "panel/chart/layers/AirspaceAreaCache.h"

#include "foundation/geometry/Partition.h"
#include "mapdata/geo/Sphere.h"

#include <utility>

namespace panel::chart::layers {

AirspaceAreaCache::AirspaceAreaCache() : m_items(BucketHint) {}

AirspaceAreaCache::ItemPtr AirspaceAreaCache::Find(unsigned int id) const
{
   std::lock_guard lock(m_mutex);
   const auto it = m_items.find(id);
   return it != m_items.end() ? it->second : nullptr;
}

AirspaceAreaCache::ItemPtr AirspaceAreaCache::Get(unsigned int id, const std::vector<map::Coordinate2D>& ring,
                                                  float altitude, unsigned int color)
{
   if (ItemPtr cached = Find(id)) {
      return cached;
   }
   return Insert(id, std::make_shared<const Item>(Build(ring, altitude, color)));
}

AirspaceAreaCache::ItemPtr AirspaceAreaCache::Insert(unsigned int id, ItemPtr item)
{
   std::lock_guard lock(m_mutex);
   // With 3000 buckets, 2250 entries are exactly 0.75 and stay; 2251 trigger the clearing at the
   // next insert. The limit lies below the map's default load factor of 1.0, so the map is emptied
   // before it would grow.
   if (m_items.bucket_count() > 0
       && static_cast<float>(m_items.size()) / static_cast<float>(m_items.bucket_count()) > MaxLoadFactor) {
      m_items.clear();
   }
   // try_emplace leaves an existing entry untouched, and the iterator it returns then points to
   // that entry.
   return m_items.try_emplace(id, std::move(item)).first->second;
}

AirspaceAreaCache::Item AirspaceAreaCache::Build(const std::vector<map::Coordinate2D>& ring, float altitude,
                                                 unsigned int color)
{
   Item item;
   item.color = color;
   const map::Sphere sphere(1.0f);
   geometry::TPPLPoly polygon;
   polygon.Init(static_cast<long>(ring.size()));
   item.positions.reserve(ring.size());
   for (std::size_t i = 0; i < ring.size(); ++i) {
      // The cut is made in flat longitude and latitude, while the drawn points lie on the sphere.
      // The id ties the two together: it is the point's index in positions.
      polygon[static_cast<long>(i)] = {ring[i].longitude, ring[i].latitude, static_cast<int>(i)};
      item.positions.push_back(sphere.GetCartesianCoordinate(ring[i].longitude, ring[i].latitude, altitude));
   }
   // Ear clipping needs a counter-clockwise outline. Inverting reorders the points, but their ids
   // travel with them, so the indices still match positions.
   if (polygon.GetOrientation() != 1) {
      polygon.Invert();
   }
   geometry::TPPLPartition partition;
   geometry::TPPLPolyList triangles;
   // The item without indices is cached by Get like any other, so a ring that cannot be cut is not
   // tried again until the cache is emptied.
   if (partition.Triangulate_EC(polygon, &triangles) == 0) {
      return item;
   }
   // A simple ring of n points gives n - 2 triangles: 4 points make 2 triangles and 6 indices.
   item.indices.reserve(triangles.size() * 3);
   for (const geometry::TPPLPoly& triangle : triangles) {
      for (long k = 0; k < 3; ++k) {
         item.indices.push_back(static_cast<unsigned int>(triangle[k].id));
      }
   }
   return item;
}

std::size_t AirspaceAreaCache::GetCount() const
{
   std::lock_guard lock(m_mutex);
   return m_items.size();
}

std::size_t AirspaceAreaCache::GetBucketCount() const
{
   std::lock_guard lock(m_mutex);
   return m_items.bucket_count();
}

} // namespace panel::chart::layers
