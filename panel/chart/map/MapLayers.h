#pragma once

#include "panel/chart/layers/VectorSources.h"
#include "panel/chart/map/ViewUpdate.h"

#include <QMatrix4x4>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace opengl {
class FontRenderer;
class RasRenderer;
class SphereRenderer;
class WorldEarthSource;
} // namespace opengl
namespace panel::chart::layers {
class ChartItemGlobal;
class VectorRenderer;
} // namespace panel::chart::layers
namespace qez {
class World;
}
namespace qvz {
class TileCache;
}
namespace raster {
class FileManager;
}

namespace panel::chart {

// The stores the map's layers read; every one set. The elevation world, the
// tile cache and the chart catalogue lock what they share; the vector
// stores say why they are safe on the map thread.
struct MapStores
{
   qez::World* elevation = nullptr;
   const qvz::TileCache* tiles = nullptr;
   raster::FileManager* rasterCharts = nullptr;
   layers::VectorStores vector;
};

// What the layers read of the state the GUI thread owns, copied at each
// decision: the tests of the GUI thread and the pass it starts read only
// these copies.
struct MapInputs
{
   layers::VectorInputs vector;
   std::vector<std::uint32_t> disabledRaster;
   std::vector<std::uint32_t> disabledApproach;
};

// The map item's own renderers (terrain patch over the shared globe, vector
// map, raster chart) and the shared layers, as the view update drives them.
// Made on the GL thread with the context current.
class MapLayers : public AbstractMapLayers
{
public:
   // takeInputs runs on the GUI thread. The global may be null (no shared
   // layers: no globe, symbols, weather).
   MapLayers(const MapStores& stores, std::function<MapInputs()> takeInputs, layers::ChartItemGlobal* global,
             QObject* parent);
   ~MapLayers() override;

   std::uint32_t GenerateTerrainIds(qez::TileArea4x4& area) override;
   std::uint32_t GenerateVectorIds(qvz::TileArea4x4& area) override;
   std::pair<bool, int> TestRaster(const map::Coordinate3D& camera, float fieldOfView, float aspect) override;
   bool CheckGlobal() override;
   void TakeInputs() override;

   void UpdateSphere(const qez::TileArea4x4& area) override;
   void UpdateVector(const qvz::TileArea4x4& area, const map::Coordinate3D& camera, float metresPerPixel) override;
   void UpdateRaster(const map::BoundingRect& view, const map::Coordinate3D& camera, int argument) override;
   void UpdateGlobal(const map::Coordinate3D& camera) override;

   // GL thread.
   void RenderSphere(const QMatrix4x4& viewProjection);
   void RenderVector(const QMatrix4x4& viewProjection, opengl::FontRenderer* font, QSize size, float direction,
                     float metresPerPixel);
   // The vector map's labels alone, for a kept picture of the map.
   void AddVectorLabels(const QMatrix4x4& viewProjection, opengl::FontRenderer& font, QSize size, float direction,
                        float metresPerPixel);
   void RenderRaster(const QMatrix4x4& viewProjection);
   void RenderGlobal(const QMatrix4x4& viewProjection, const map::Coordinate3D& camera);
   bool IsRasterAvailable() const;
   void ClearRaster();
   // The shared globe loads its sides again at the next pass.
   void MarkGlobeReload();

private:
   MapStores m_stores;
   std::function<MapInputs()> m_takeInputs;
   // GUI thread at a decision, then the pass it starts.
   MapInputs m_inputs;
   layers::ChartItemGlobal* m_global;
   std::unique_ptr<opengl::WorldEarthSource> m_earth;
   std::unique_ptr<opengl::SphereRenderer> m_sphere;
   std::unique_ptr<layers::VectorRenderer> m_vector;
   std::unique_ptr<opengl::RasRenderer> m_raster;
};

} // namespace panel::chart
