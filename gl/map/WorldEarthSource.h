#pragma once

#include "gl/map/AbstractEarthSource.h"

namespace qez {
class World;
}

namespace opengl {

// The elevation world as the earth renderers read it: its terrain colours,
// the cube-map side files below the elevation tile folder and the relief
// grid of a tile window.
class WorldEarthSource : public AbstractEarthSource
{
public:
   explicit WorldEarthSource(const qez::World& world) : m_world(world) {}

   std::vector<std::uint32_t> GetColorTable() const override;
   bool LoadCubeSide(std::size_t side, std::int32_t n, std::vector<std::uint16_t>& samples) const override;
   bool CreateTerrainImage(const qxz::TileArea4x4& window, gui::Pixmap16& image) const override;

private:
   const qez::World& m_world;
};

} // namespace opengl
