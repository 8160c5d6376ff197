#pragma once

#include "foundation/pixmap/Pixmap16.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxz {
class TileArea4x4;
}

namespace opengl {

// What the earth renderers read of the elevation world: its colour table,
// the six cube-map sides of the globe and the terrain image of a tile
// window. Called on the map worker thread.
class AbstractEarthSource
{
public:
   // The sides in the order of the GL cube-map faces +X, -X, +Y, -Y, +Z, -Z.
   static constexpr std::size_t SideCount = 6;

   virtual ~AbstractEarthSource() = default;

   // 0xAARRGGBB per 20 m band from -500 m.
   virtual std::vector<std::uint32_t> GetColorTable() const = 0;
   // n x n raw samples of a side; false (samples undefined) when its file is
   // missing or damaged.
   virtual bool LoadCubeSide(std::size_t side, std::int32_t n, std::vector<std::uint16_t>& samples) const = 0;
   // The RGB565 relief of the window's grid; false when the grid cannot be
   // made.
   virtual bool CreateTerrainImage(const qxz::TileArea4x4& window, gui::Pixmap16& image) const = 0;
};

} // namespace opengl
