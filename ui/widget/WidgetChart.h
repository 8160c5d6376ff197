#pragma once

#include "options/flash/FlashAutopilot.h"
#include "state/flight/TunePoints.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace widget {

// The autopilot tuning chart: the newest 125 pairs of reference value
// (magenta) and reported value (yellow) of one control loop over a grid in
// whole degrees, with two optional rate lines. It only draws; the tuning
// dialog adds the samples, sets the rate and repaints.
class WidgetChart : public QWidget
{
public:
   static constexpr int Width = 125; // samples across the chart
   static constexpr int LabelSamples = 15;

   // The grid in whole degrees inside a range (radians): the lowest and
   // highest whole degree and their middle, with their labels (top first).
   struct Grid
   {
      float low = 0;
      float high = 0;
      float mid = 0;
      std::array<std::string, 3> labels; // high, low, mid
   };

   WidgetChart(vazu::autopilot::Loop loop, QWidget* parent = nullptr);

   static float GetSpan(vazu::autopilot::Loop loop) noexcept;
   static Grid MakeGrid(float lowRadians, float highRadians);

   void SetRate(float rate) noexcept { m_rate = rate; }
   float GetRate() const noexcept { return m_rate; }
   autopilot::TunePoints& GetPoints() noexcept { return m_ring; }
   vazu::autopilot::Loop GetLoop() const noexcept { return m_loop; }

protected:
   void paintEvent(QPaintEvent* event) override;

private:
   vazu::autopilot::Loop m_loop;
   autopilot::TunePoints m_ring;
   std::vector<autopilot::TunePoints::Point> m_draw;
   float m_rate = 0;
};

} // namespace widget
