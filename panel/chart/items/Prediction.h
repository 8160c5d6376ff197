#pragma once

#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/NavigationCore.h"
#include "panel/AbstractItem.h"

#include <QPointF>

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The line ahead of the aircraft along its track with time marks: where the
// aircraft will be after the inner and the outer time of the table row that
// fits the map's scale, with ticks between.
class Prediction : public AbstractItem
{
public:
   using Row = vazu::navigation::TimeInterval;

   static constexpr float MaxHeight = 0.25f;      // earth radii
   static constexpr float MinGroundSpeed = 12.0f; // m/s
   // Frames a neighbouring row must win before it is shown.
   static constexpr int RowChangeFrames = 6;

   explicit Prediction(const PanelItemMap& map);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   // The screen point at the bearing (radians, true) and distance (m) from
   // the aircraft's position of this frame.
   QPointF GetScreenFromPhiR(float bearing, float distance) const;

   // One frame's row choice: a row more than one away is taken at once, a
   // neighbour only after it won RowChangeFrames frames; none changes
   // nothing.
   void ChooseRow(const Row* candidate) noexcept;
   const Row* GetRow() const noexcept { return m_row; }

private:
   const PanelItemMap& m_map;
   map::FlatEarth m_flat;
   const Row* m_row = nullptr;
   int m_countdown = -5;
   int m_blueRingPen = -1;
   int m_bluePen = -1;
   int m_grayRingPen = -1;
   int m_grayPen = -1;
};

} // namespace panel::chart::items
