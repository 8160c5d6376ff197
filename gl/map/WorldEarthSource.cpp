/*
 * Serves colours and relief from the world given to the constructor and cube sides from their
 * files. The caller's output is written only once loading has succeeded, so a false leaves it as
 * it was.
 */
#include "gl/map/WorldEarthSource.h"

#include "mapdata/elevation/CubemapSide.h"
#include "mapdata/elevation/ElevationArea.h"
#include "mapdata/elevation/Elevations.h"
#include "mapdata/elevation/QezWorld.h"

namespace opengl {

std::vector<std::uint32_t> WorldEarthSource::GetColorTable() const
{
   const qez::ElevationColors::Table table = m_world.colors.GetTable();
   return {table.begin(), table.end()};
}

bool WorldEarthSource::LoadCubeSide(std::size_t side, std::int32_t n, std::vector<std::uint16_t>& samples) const
{
   if (side >= SideCount) {
      return false;
   }
   qez::CubemapSide cube(n);
   if (!cube.Load(qez::CubemapSide::GetFilePath(side))) {
      return false;
   }
   samples = cube.GetSamples();
   return true;
}

bool WorldEarthSource::CreateTerrainImage(const qxz::TileArea4x4& window, gui::Pixmap16& image) const
{
   // The window's tiles with the files that supply them (a tile or a
   // coarser parent).
   qez::TileArea4x4 area;
   // Only the base part is assigned. GenerateIds then works from it and from GetExistance(), so it
   // has to come second.
   static_cast<qxz::TileArea4x4&>(area) = window;
   area.GenerateIds(m_world.GetExistance());
   qez::Elevations grid;
   if (!grid.Create(m_world, area)) {
      return false;
   }
   image = grid.CreatePixmap(m_world.colors);
   return true;
}

} // namespace opengl
