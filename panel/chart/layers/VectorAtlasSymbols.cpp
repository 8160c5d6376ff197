/*
 * Answers the vector map's symbol lookups from a VectorAtlas held by reference, which must
 * therefore outlive this object. Pen numbers are cast to Pixmap unchecked; one without an entry
 * yields the null rectangle.
 */
#include "panel/chart/layers/VectorAtlasSymbols.h"

#include "panel/chart/layers/VectorAtlas.h"

namespace panel::chart::layers {

const opengl::TextureAtlas* VectorAtlasSymbols::GetTexture() const
{
   return &m_atlas;
}

QRectF VectorAtlasSymbols::FindPen(int pen) const
{
   return m_atlas.FindPixmap(static_cast<Pixmap>(pen));
}

QRectF VectorAtlasSymbols::FindWaypoint(const vazu::waypoint::AbstractWaypoint* waypoint) const
{
   return m_atlas.FindWaypoint(waypoint);
}

std::pair<QRectF, std::uint32_t> VectorAtlasSymbols::FindAirspace(::option::AirspaceStyles::Category category) const
{
   return m_atlas.FindAirspace(category);
}

} // namespace panel::chart::layers
