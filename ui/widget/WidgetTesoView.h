#pragma once

#include <QFontMetrics>
#include <QPolygon>
#include <QString>
#include <QWidget>

#include <array>

// The compass calibration view: a polar plot about the magnetic heading with
// the error curves of the existing and the new calibration, the recommended
// limits of +-20 degrees and, while the turn is flown, the recorded share of
// it. One pixel of radius is one degree of error. It only draws.
class WidgetTesoView : public QWidget
{
public:
   explicit WidgetTesoView(QWidget* parent = nullptr);

   // Radians in, degrees kept.
   void SetHeading(float radians);
   // The existing calibration first, the new one second; equal sets draw
   // one curve.
   void SetCalibration(const std::array<float, 5>& existing, const std::array<float, 5>& recorded);
   void GenerateCalPolygon(const std::array<float, 5>& c, QPolygon& polygon) const;

   float GetHeading() const noexcept { return m_heading; }
   // The heading line (degrees) and the legend's lines; the legend's width
   // with its colour samples in the given font.
   static QString HeadingText(float degrees);
   static std::array<QString, 3> LegendTexts();
   static int LegendWidth(const QFontMetrics& fm);
   // The plot's centre (left of the middle, the texts' room at its right)
   // and the radius of its outer lines plus 10: the zero-error circle is 40
   // pixels inside it.
   QPoint GetPlotCentre() const;
   int GetPlotRadius() const;
   const QPolygon& GetExisting() const noexcept { return m_existing; }
   const QPolygon& GetRecorded() const noexcept { return m_recorded; }

   // Written by the calibration dialog, which then repaints.
   float m_startAzimuth = 0; // degrees
   int m_progress = 0;       // per cent of a full turn, 0 while nothing is recorded

protected:
   void paintEvent(QPaintEvent* event) override;
   // The curves scale with the height: made again for the new size.
   void resizeEvent(QResizeEvent* event) override;

private:
   void DrawBackground(QPainter& painter);
   void DrawHeading(QPainter& painter);
   void DrawProgress(QPainter& painter);
   void DrawCalibration(QPainter& painter);

   float m_heading = 0;
   QPolygon m_existing;
   QPolygon m_recorded;
   std::array<float, 5> m_existingCoefficients{};
   std::array<float, 5> m_recordedCoefficients{};
};
