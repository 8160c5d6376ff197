/*
 * Owns the map layers shared by the map items and passes each phase on to them: construction,
 * Initialize with the options, then Update, CheckForUpdate and Render. A European radar image
 * reaches the weather layer through UpdateEUWeatherPNG, whether called directly or from
 * CheckForUpdate, and an atomic flag carries the news to the check that reports it.
 */
#include "panel/chart/layers/ChartItemGlobal.h"

#include "gl/map/FullSphereRenderer.h"
#include "gl/map/WorldEarthSource.h"
#include "panel/ChartSources.h"
#include "panel/chart/layers/VectorAtlas.h"

#include <QSize>

namespace panel::chart::layers {

ChartItemGlobal::ChartItemGlobal(const ChartSources& model, const QString& imagesFolder)
   : m_model(model),
     m_earth(std::make_unique<opengl::WorldEarthSource>(model.GetElevationWorld())),
     m_atlas(std::make_unique<layers::VectorAtlas>(QSize(AtlasSide, AtlasSide), imagesFolder)),
     m_sphere(std::make_unique<opengl::FullSphereRenderer>(*m_earth)),
     m_weather(model.GetVisible(), model.GetOptions().maps, model.GetWeather().GetNexrad()),
     m_approach(model.GetApproachCharts(), model.GetOptions().maps)
{
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
ChartItemGlobal::~ChartItemGlobal() = default;

void ChartItemGlobal::Initialize(PainterGL*)
{
   const tarvo::Options& options = m_model.GetOptions();
   m_atlas->Initialize(options.maps, options.airspaceStyles);
   m_sphere->Initialize(nullptr);
   m_weather.Initialize(options.maps.weatherAlpha);
   m_approach.Initialize(options.maps.approachAlpha);
}

void ChartItemGlobal::Update(const map::Coordinate3D& camera, const std::vector<std::uint32_t>& disabledApproach)
{
   m_sphere->Update();
   m_weather.Update();
   m_approach.Update(camera, disabledApproach);
}

bool ChartItemGlobal::CheckForUpdate()
{
   // The model keeps the radar image the downloads bring; a new one is
   // handed over here, on the GUI thread.
   const vazu::weather::WeatherModel::Image& image = m_model.GetEUWeatherImage();
   // The time identifies an image. It is stored before decoding, so an image the weather layer
   // rejects is not decoded again at every check.
   if (!image.bytes.empty() && !(image.time == m_euImageTime)) {
      m_euImageTime = image.time;
      UpdateEUWeatherPNG(image.bytes.data(), static_cast<unsigned>(image.bytes.size()), image.time);
   }
   // Called on its own line so that it runs even when the flag is set; as the right side of the ||
   // it would be skipped then.
   const bool products = m_weather.CheckForUpdate();
   // The exchange reads and clears the flag in one step, so an image arriving from another thread
   // is reported now or at the next check.
   return m_newImage.exchange(false) || products;
}

void ChartItemGlobal::Render(const QMatrix4x4& viewProjection, const map::Coordinate3D& camera)
{
   m_weather.Render(viewProjection);
   m_approach.Render(viewProjection, camera);
}

void ChartItemGlobal::UpdateEUWeatherPNG(const unsigned char* data, unsigned size, const common::DateTime& time)
{
   if (m_weather.UpdateEUPNG(data, size, time)) {
      m_newImage = true;
   }
}

} // namespace panel::chart::layers
