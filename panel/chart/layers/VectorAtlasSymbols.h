#pragma once

#include "panel/chart/layers/AbstractVectorSymbols.h"

namespace panel::chart::layers {

class VectorAtlas;

// The map symbol atlas as the vector map reads it: its texture, its pens by
// number, its airspace pens with their fills and its waypoint symbols.
class VectorAtlasSymbols : public AbstractVectorSymbols
{
public:
   explicit VectorAtlasSymbols(const VectorAtlas& atlas) : m_atlas(atlas) {}

   const opengl::TextureAtlas* GetTexture() const override;
   QRectF FindPen(int pen) const override;
   QRectF FindWaypoint(const vazu::waypoint::AbstractWaypoint* waypoint) const override;
   std::pair<QRectF, std::uint32_t> FindAirspace(::option::AirspaceStyles::Category category) const override;

private:
   const VectorAtlas& m_atlas;
};

} // namespace panel::chart::layers
