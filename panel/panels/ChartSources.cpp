#include "panel/panels/ChartSources.h"

#include "app/TarvoModel.h"
#include "panel/chart/lookahead/LookAhead.h"
#include "panel/panels/ModelSources.h"

namespace panel {

chart::profile::ProfileStores ModelProfileSource::GetStores() const
{
   return {&m_model.GetAirspace(), &m_model.GetWaypoints(), &m_model.GetElevationWorld()};
}

chart::profile::ProfileInputs ModelProfileSource::TakeInputs() const
{
   chart::profile::ProfileInputs inputs;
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

std::unique_ptr<chart::lookahead::LookAhead> MakeLookAhead(const PanelHost& host, const QRect& first,
                                                           const QRect& second, std::function<float()> zoom)
{
   const tarvo::Model* model = host.model;
   return std::make_unique<chart::lookahead::LookAhead>(
      first, second, std::move(zoom), model != nullptr ? std::make_unique<ModelProfileSource>(*model) : nullptr,
      model != nullptr ? model->GetParameters().Find(can::Id::AboveGroundLevel) : nullptr, GetApplicationTaskPool());
}

} // namespace panel
