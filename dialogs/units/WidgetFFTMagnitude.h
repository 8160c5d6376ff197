#pragma once

#include <QWidget>

#include <vector>

namespace dialog {

// A magnitude spectrum as red bars over frequency: x ticks every 10 Hz
// (numbered every 50) up to the x maximum at the right end, the y scale
// the fixed maximum or, when that is 0, the largest magnitude above the two
// lowest bins, raised to a multiple of 0.5.
class WidgetFFTMagnitude : public QWidget
{
public:
   explicit WidgetFFTMagnitude(QWidget* parent = nullptr);

   // Takes the magnitudes over and repaints at once.
   void SetData(std::vector<float>&& magnitudes, float maxX, float maxY);

   const std::vector<float>& GetMagnitudes() const noexcept { return m_magnitudes; }
   float GetMaxX() const noexcept { return m_maxX; }
   float GetMaxY() const noexcept { return m_maxY; }
   // The top of the y scale as drawn (0 while there is nothing to scale).
   float GetScaleTop() const;
   // The box a number below the x axis is drawn in (40 x 20, centred on the
   // tick at tickX and kept inside a widget widgetWidth wide).
   static QRect XLabelBox(int tickX, int axisY, int widgetWidth);

protected:
   void paintEvent(QPaintEvent* event) override;

private:
   std::vector<float> m_magnitudes;
   float m_maxX = 0.0f;
   float m_maxY = 0.0f;
};

} // namespace dialog
