#pragma once

#include "panel/PanelHost.h"
#include "panel/items/Catalogue.h"
#include "panel/items/Sources.h"

namespace panel {

// The instruments' read-only sources and the altitude tape's actions over
// the product model and the main window.
class ModelSources : public item::AbstractFlightSource,
                     public item::AbstractAltitudeActions,
                     public item::AbstractVerticalSpeedActions
{
public:
   explicit ModelSources(PanelHost host);

   bool IsFlying() const override;
   const vazu::autopilot::DisplayData& GetAutopilotDisplay() const override;
   float GetAltitudeBug() const override;
   float GetVerticalSpeedBug() const override;
   float GetTurnRateScale() const override;

   void SetQnh() override;
   void ShowAltitudeInfo() override;
   void EditAltitudeBug() override;
   void EditVerticalSpeedBug() override;

   // What the catalogue's items are given.
   item::Inputs MakeInputs();

private:
   PanelHost m_host;
};

} // namespace panel
