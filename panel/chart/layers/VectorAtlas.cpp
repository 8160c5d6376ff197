#include "panel/chart/layers/VectorAtlas.h"

#include "options/OptionAirspaceStyles.h"
#include "options/OptionMaps.h"

#include <QColor>

namespace opengl {

namespace {

// A disc of the colour fading out toward its rim.
int AddRadialPen(TextureAtlas& atlas, std::uint32_t rgb, std::string name)
{
   const QColor colour(static_cast<QRgb>(rgb | 0xFF000000u));
   return atlas.AddImage(VectorAtlas::PenDiameter, TextureAtlas::Stops{{0.0f, colour}, {0.5f, colour}},
                         std::move(name));
}

} // namespace

void VectorAtlas::Initialize(const option::Maps& maps, const option::AirspaceStyles& styles)
{
   TextureAtlas::Initialize();
   for (std::size_t i = 0; i < styles.styles.size(); ++i)
      AddRadialPen(*this, styles.styles[i].outline.color, GetAirspacePenName(i));
   for (std::size_t i = 0; i < maps.layers.size(); ++i)
      AddRadialPen(*this, maps.layers[i].pen.color, GetLayerPenName(i));
}

std::string VectorAtlas::GetAirspacePenName(std::size_t category)
{
   return "AirspacePen" + std::to_string(category);
}

std::string VectorAtlas::GetLayerPenName(std::size_t layer)
{
   return "LayerPen" + std::to_string(layer);
}

} // namespace opengl
