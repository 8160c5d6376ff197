/*
 * Passes the view update's and the map item's calls on to the terrain, vector and raster
 * renderers, which it owns, and to the shared global item, which it does not. TakeInputs comes
 * first in a decision: the tests and updates after it read the copy in m_inputs, not the live
 * state. The Update methods hand each renderer its new area or camera, and the Render methods draw
 * with the matrix of the frame. Without a global item its calls do nothing and CheckGlobal gives
 * false.
 */
#include "panel/chart/map/MapLayers.h"

#include "gl/RasRenderer.h"
#include "gl/map/FullSphereRenderer.h"
#include "gl/map/SphereRenderer.h"
#include "gl/map/WorldEarthSource.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/vector/TileCache.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/chart/layers/VectorRenderer.h"

namespace panel::chart {

// The elevation world and tile cache are dereferenced here and must not be null. m_sphere holds on
// to *m_earth, so m_earth has to stay declared before it: members are made in that order and
// destroyed in reverse.
MapLayers::MapLayers(const MapStores& stores, std::function<MapInputs()> takeInputs, layers::ChartItemGlobal* global,
                     QObject* parent)
   : m_stores(stores),
     m_takeInputs(std::move(takeInputs)),
     m_global(global),
     m_earth(std::make_unique<opengl::WorldEarthSource>(*stores.elevation)),
     m_sphere(
        std::make_unique<opengl::SphereRenderer>(*m_earth, global != nullptr ? &global->GetFullSphere() : nullptr)),
     m_vector(std::make_unique<layers::VectorRenderer>(
        *stores.tiles, global != nullptr ? &global->GetVectorAtlas() : nullptr, stores.vector)),
     m_raster(std::make_unique<opengl::RasRenderer>(stores.rasterCharts))
{
   m_sphere->Initialize(parent);
   m_vector->Initialize(parent);
   m_raster->Initialize(parent);
}

// Defined here, where the renderers' types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
MapLayers::~MapLayers() = default;

std::uint32_t MapLayers::GenerateTerrainIds(qez::TileArea4x4& area)
{
   return area.GenerateIds(m_stores.elevation->GetExistance());
}

std::uint32_t MapLayers::GenerateVectorIds(qvz::TileArea4x4& area)
{
   return area.GenerateIds(*m_stores.tiles);
}

std::pair<bool, int> MapLayers::TestRaster(const map::Coordinate3D& camera, float fieldOfView, float aspect)
{
   // TestUpdate gets a local copy, so the caller's const camera stays as it was whatever happens
   // to eye.
   map::Coordinate3D eye = camera;
   return m_raster->TestUpdate(eye, fieldOfView, aspect, m_inputs.disabledRaster);
}

// A check takes the news with it, so a caller that ignores true will not be told again.
bool MapLayers::CheckGlobal()
{
   return m_global != nullptr && m_global->CheckForUpdate();
}

void MapLayers::TakeInputs()
{
   // Without a function the inputs keep their defaults; otherwise the whole set is replaced, so no
   // values of two decisions mix.
   if (m_takeInputs) {
      m_inputs = m_takeInputs();
   }
}

void MapLayers::UpdateSphere(const qez::TileArea4x4& area)
{
   m_sphere->Update(area);
}

void MapLayers::UpdateVector(const qvz::TileArea4x4& area, const map::Coordinate3D& camera, float metresPerPixel)
{
   m_vector->Update(area, camera, metresPerPixel, m_inputs.vector);
}

void MapLayers::UpdateRaster(const map::BoundingRect& view, const map::Coordinate3D& camera, int argument)
{
   m_raster->Update(view, camera, argument);
}

// The list of disabled approach charts comes from the last TakeInputs, not from the options as
// they are now.
void MapLayers::UpdateGlobal(const map::Coordinate3D& camera)
{
   if (m_global != nullptr) {
      m_global->Update(camera, m_inputs.disabledApproach);
   }
}

void MapLayers::RenderSphere(const QMatrix4x4& viewProjection)
{
   m_sphere->Render(viewProjection);
}

void MapLayers::RenderVector(const QMatrix4x4& viewProjection, opengl::FontRenderer* font, QSize size, float direction,
                             float metresPerPixel)
{
   m_vector->Render(viewProjection, font, size, direction, metresPerPixel);
}

void MapLayers::AddVectorLabels(const QMatrix4x4& viewProjection, opengl::FontRenderer& font, QSize size,
                                float direction, float metresPerPixel)
{
   m_vector->AddLabels(viewProjection, font, size, direction, metresPerPixel);
}

void MapLayers::RenderRaster(const QMatrix4x4& viewProjection)
{
   m_raster->Render(viewProjection);
}

void MapLayers::RenderGlobal(const QMatrix4x4& viewProjection, const map::Coordinate3D& camera)
{
   if (m_global != nullptr) {
      m_global->Render(viewProjection, camera);
   }
}

// No vertices means no chart to show. The result is part of the picture's view, so a chart that
// appears or goes makes the kept picture unfit.
bool MapLayers::IsRasterAvailable() const
{
   return m_raster->GetVertexCount() > 0;
}

void MapLayers::ClearRaster()
{
   m_raster->Clear();
}

// Only sets a mark on the shared sphere; the caller still has to request a pass for the loading to
// happen.
void MapLayers::MarkGlobeReload()
{
   if (m_global != nullptr) {
      m_global->GetFullSphere().MarkReload();
   }
}

} // namespace panel::chart
