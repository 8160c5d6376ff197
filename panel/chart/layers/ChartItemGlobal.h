#pragma once

#include "foundation/time/DateTime.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/approach/ApproachChartRender.h"
#include "panel/AbstractChartGlobal.h"
#include "panel/ChartSources.h"
#include "panel/chart/layers/WeatherRenderer.h"

#include <QMatrix4x4>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace opengl {
class FullSphereRenderer;
class WorldEarthSource;
} // namespace opengl

namespace panel::chart::layers {

class VectorAtlas;

// The map layers every map item shares: the vector map's symbol atlas, the
// whole-earth sphere, the weather layer and the approach-chart layer. The
// main window owns one; the map items keep a plain pointer to it, update it
// on their map thread and render it after their own raster layer.
class ChartItemGlobal : public AbstractChartGlobal
{
public:
   static constexpr int AtlasSide = 256;

   // No GL calls: the layers get their GL objects in Initialize.
   ChartItemGlobal(const ChartSources& model, const QString& imagesFolder);
   ~ChartItemGlobal() override;
   ChartItemGlobal(const ChartItemGlobal&) = delete;
   ChartItemGlobal& operator=(const ChartItemGlobal&) = delete;

   // GL thread, the context current.
   void Initialize(PainterGL* painter) override;
   // The thread of the map item that started the pass: once per pass, with
   // the approach charts the pilot switched off as the decision copied them.
   void Update(const map::Coordinate3D& camera, const std::vector<std::uint32_t>& disabledApproach);
   // GUI thread: takes a new European radar image of the model and tells
   // whether the shown weather changed (the map asks for a view update then).
   bool CheckForUpdate();
   // GL thread: the weather, then the approach charts over it.
   void Render(const QMatrix4x4& viewProjection, const map::Coordinate3D& camera);
   // The thread that delivers the download: a European radar image.
   void UpdateEUWeatherPNG(const unsigned char* data, unsigned size, const common::DateTime& time);

   VectorAtlas& GetVectorAtlas() noexcept { return *m_atlas; }
   opengl::FullSphereRenderer& GetFullSphere() noexcept { return *m_sphere; }
   WeatherRenderer& GetWeather() noexcept { return m_weather; }
   vazu::approach::ApproachChartRender& GetApproachCharts() noexcept { return m_approach; }

private:
   ChartSources m_model;
   std::unique_ptr<opengl::WorldEarthSource> m_earth;
   std::unique_ptr<VectorAtlas> m_atlas;
   std::unique_ptr<opengl::FullSphereRenderer> m_sphere;
   WeatherRenderer m_weather;
   vazu::approach::ApproachChartRender m_approach;
   common::DateTime m_euImageTime;
   // A European image was taken since the last check.
   std::atomic<bool> m_newImage{false};
};

} // namespace panel::chart::layers
