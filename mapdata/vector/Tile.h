#pragma once

#include "mapdata/tiles/AbstractTile.h"
#include "mapdata/vector/Drawing.h"

#include <cstdint>
#include <string>

namespace qvz {

// One vector tile of the base map: file "L%02u/Y%04X/X%04X.qvz" below
// s_ssPath + "/Qvz/". Not changed after its load; the cache hands it out
// shared and read-only.
class Tile : public qxz::AbstractTile, public Drawing
{
public:
   static constexpr const char* Magic = "qvzTile";
   // The memory file a load decompresses into: a file that needs more room
   // (about 1.88 MiB of content) does not load.
   static constexpr std::uint32_t LoadCapacity = 2 * 1024 * 1024;

   Tile() = default;

   // The invalid id until loaded by id.
   const qxz::Id& GetId() const noexcept { return m_id; }

   bool Save(const std::string& path) const override;
   bool Load(const std::string& path) override;
   // Keeps the id also when the load fails.
   bool Load(const qxz::Id& id) override;

private:
   qxz::Id m_id;
};

} // namespace qvz
