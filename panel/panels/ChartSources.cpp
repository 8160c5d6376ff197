/*
 * Passes the model's airspace, waypoint and elevation stores on by address and collects position,
 * motion and display options into one struct, with the position's freshness asked for separately.
 */
#include "panel/panels/ChartSources.h"

#include "app/TarvoModel.h"

namespace panel {

map::path_profile::ProfileStores ModelProfileSource::GetStores() const
{
   // These point into the model itself, so the stores must outlive every drawing that holds them.
   return {&m_model.GetAirspace(), &m_model.GetWaypoints(), &m_model.GetElevationWorld()};
}

map::path_profile::ProfileInputs ModelProfileSource::TakeInputs() const
{
   map::path_profile::ProfileInputs inputs;
   inputs.aircraft = m_model.GetCoordinate().first;
   inputs.flying = m_model.IsFlying();
   inputs.groundSpeed = m_model.GetGroundSpeedOnMove();
   inputs.track = m_model.GetGNSS().GetActive().GetTrack().value;
   const tarvo::Options& options = m_model.GetOptions();
   inputs.airspaceFilter = options.airspaceFilter;
   inputs.airspaceStyles = options.airspaceStyles;
   inputs.altitudeUnit = options.units.GetKey(parameter::UnitGroup::Altitude);
   return inputs;
}

bool ModelProfileSource::IsPositionFresh() const
{
   return m_model.GetCoordinate().second;
}

} // namespace panel
