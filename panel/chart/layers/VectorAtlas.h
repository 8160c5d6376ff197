#pragma once

#include "gl/TextureAtlas.h"

#include <QSize>
#include <QString>

#include <cstddef>
#include <string>

namespace option {
class AirspaceStyles;
class Maps;
} // namespace option

namespace opengl {

// The atlas of the vector map's pens and symbols, shared by every map item.
// Initialize lays in the radial pens of the airspace styles and of the
// procedure layers of the map settings; the vector renderer adds its
// symbols by name.
class VectorAtlas : public TextureAtlas
{
public:
   static constexpr int PenDiameter = 16;

   VectorAtlas(const QSize& size, const QString& folder) : TextureAtlas(size, folder) {}

   // GL thread, the context current.
   void Initialize(const option::Maps& maps, const option::AirspaceStyles& styles);

   static std::string GetAirspacePenName(std::size_t category);
   static std::string GetLayerPenName(std::size_t layer);
};

} // namespace opengl
