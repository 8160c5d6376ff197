#pragma once

#include "options/OptionAirspaceStyles.h"

#include <QRectF>

#include <cstdint>
#include <utility>

namespace vazu::waypoint {
class AbstractWaypoint;
}

namespace opengl {
class TextureAtlas;
}

namespace panel::chart::layers {

// What the vector map takes of the map symbol atlas: the texture its lines
// are drawn with and the rectangles of the pens, airspace categories and
// waypoint symbols in it. A missing entry is the zero-size rectangle, which
// draws nothing.
class AbstractVectorSymbols
{
public:
   virtual ~AbstractVectorSymbols() = default;

   virtual const opengl::TextureAtlas* GetTexture() const = 0;
   // The line pens 0 to 14 (roads, rivers, runways, airfield details, VFR
   // transits).
   virtual QRectF FindPen(int pen) const = 0;
   virtual QRectF FindWaypoint(const vazu::waypoint::AbstractWaypoint* waypoint) const = 0;
   // The category's pen and its fill colour (vertex byte order, 0 for none).
   virtual std::pair<QRectF, std::uint32_t> FindAirspace(::option::AirspaceStyles::Category category) const = 0;
};

} // namespace panel::chart::layers
