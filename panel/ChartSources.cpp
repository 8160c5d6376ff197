/*
 * Forwards each request straight to the product model and returns the model's own references, so
 * they are usable only while the model lives. The model's full type is needed only here, as the
 * header gets by with a forward declaration. No method tests the pointer, which is why a caller
 * has to check IsSet on a view that may be empty.
 */
#include "panel/ChartSources.h"

#include "app/TarvoModel.h"

namespace panel {

// The model itself serves as the ModelVisible. Const covers only the view's pointer, so a caller
// may change what it gets.
vazu::ModelVisible& ChartSources::GetVisible() const
{
   return *m_model;
}

tarvo::Options& ChartSources::GetOptions() const
{
   return m_model->GetOptions();
}

vazu::navigation::NavigationStore& ChartSources::GetNavigationStore() const
{
   return m_model->GetNavigationStore();
}

const vazu::waypoint::HashContainer& ChartSources::GetWaypoints() const
{
   return m_model->GetWaypoints();
}

const vazu::waypoint::NearestAirfields& ChartSources::GetNearestAirfields() const
{
   return m_model->GetNearestAirfields();
}

const vazu::airspace::Airspace& ChartSources::GetAirspace() const
{
   return m_model->GetAirspace();
}

const vazu::waypoint::TransitVFRContainer& ChartSources::GetTransits() const
{
   return m_model->GetTransits();
}

qez::World& ChartSources::GetElevationWorld() const
{
   return m_model->GetElevationWorld();
}

const qvz::TileCache& ChartSources::GetTileCache() const
{
   return m_model->GetTileCache();
}

const qvz::AirfieldCache& ChartSources::GetAirfieldCache() const
{
   return m_model->GetAirfieldCache();
}

raster::FileManager& ChartSources::GetRasterCharts() const
{
   return m_model->GetRasterCharts();
}

const vazu::approach::HeaderPathList& ChartSources::GetApproachCharts() const
{
   return m_model->GetApproachCharts();
}

vazu::weather::WeatherModel& ChartSources::GetWeather() const
{
   return m_model->GetWeather();
}

const vazu::weather::WeatherModel::Image& ChartSources::GetEUWeatherImage() const
{
   return m_model->GetEUWeatherImage();
}

void ChartSources::PostRouteFullMsg() const
{
   m_model->PostRouteFullMsg();
}

} // namespace panel
