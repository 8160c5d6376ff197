#pragma once

#include "foundation/geometry/Coordinate2D.h"

#include <QVector3D>

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace panel::chart::layers {

// The triangulated fills of airspace zones by zone id, shared by every
// vector map: a zone is cut into triangles once and its fill reused. The
// mutex guards only the map; triangulating happens outside it, and what is
// handed out stays valid after the cache lets it go.
class AirspaceAreaCache
{
public:
   struct Item
   {
      std::vector<QVector3D> positions; // on the unit sphere
      std::vector<unsigned int> indices;
      unsigned int color = 0; // vertex byte order, red in the low byte
   };
   using ItemPtr = std::shared_ptr<const Item>;

   static constexpr std::size_t BucketHint = 3000;
   static constexpr float MaxLoadFactor = 0.75f;

   AirspaceAreaCache();

   ItemPtr Find(unsigned int id) const;
   // The cached fill of the zone, or the fill built from the ring and kept:
   // a zone keeps its first colour and shape.
   ItemPtr Get(unsigned int id, const std::vector<map::Coordinate2D>& ring, float altitude, unsigned int color);
   // Keeps an entry another thread inserted meanwhile and returns the one
   // kept. Past the load factor the whole cache is emptied first.
   ItemPtr Insert(unsigned int id, ItemPtr item);

   // The ring's points on the sphere at the altitude and its ear-clipped
   // triangles in point numbers; no indices when it cannot be cut.
   static Item Build(const std::vector<map::Coordinate2D>& ring, float altitude, unsigned int color);

   std::size_t GetCount() const;
   std::size_t GetBucketCount() const;

private:
   mutable std::mutex m_mutex;
   std::unordered_map<unsigned int, ItemPtr> m_items;
};

} // namespace panel::chart::layers
