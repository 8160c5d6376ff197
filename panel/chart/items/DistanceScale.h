#pragma once

#include "foundation/units/Unit.h"
#include "panel/AbstractItem.h"

namespace panel {
class PainterGL;
}

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The round length of the 1, 2, 5 series a scale bar shows for a width
// covering full units: the longest step not longer than full. 0 for a
// width that is not a positive finite number.
float GetRoundScaleLength(float full) noexcept;

// A scale bar centred on the painter's origin: a bracket of the round
// length and its label above it. Nothing above 2000 m a pixel (or for a
// scale that is not a positive finite number). Returns the bar's length in
// the unit, 0 when nothing was drawn.
float DrawDistanceSymbol(PainterGL* painter, float width, float height, float metresPerPixel, unit::Key unit,
                         int penId);

// The scale bar of the modern map panels, read from the map's scale.
class DistanceScale : public AbstractItem
{
public:
   DistanceScale(const PanelItemMap* map);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

private:
   const PanelItemMap* m_map;
   int m_pen = -1;
};

} // namespace panel::chart::items
