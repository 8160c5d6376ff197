#pragma once

#include "devices/model/Constellations.h"
#include "foundation/time/JulianDay.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QPainter;
class QTimer;

namespace dialog {

// The sky plot of the GPS, GLONASS and Galileo satellites with their signal
// bars and dilution of precision, the receiver's date, time, fix and
// position and the sun times there. Reads its source at every paint and
// repaints itself every second.
class WidgetConstellation : public QWidget
{
public:
   enum class Shape : std::uint8_t
   {
      Circle = 0,
      Square = 1,
      Triangle = 2,
   };

   // What one paint shows.
   struct Sky
   {
      // GPS, GLONASS, Galileo with their receive times.
      std::array<nmea::Constellations::Entry, nmea::GNSSCount> systems{};
      std::uint32_t nowMs = 0;
      // The active source is the primary one.
      bool primary = true;
      unsigned fix = 0;
      float longitude = 0; // rad
      float latitude = 0;  // rad
      float altitude = 0;  // m
      float timeOfDay = 0; // UTC s
      common::JulianDay date;
   };
   using Source = std::function<Sky()>;

   static constexpr int RepaintMs = 1000;
   static constexpr std::uint32_t FreshMs = 10000;

   explicit WidgetConstellation(Source source, QWidget* parent = nullptr);

   // Plot radius and marker size of a width: 0.35 W and 0.03 W, halves up.
   static int PlotRadius(int width) noexcept;
   static int MarkerSize(int width) noexcept;
   // A satellite's marker centre relative to the plot centre (north up).
   static QPoint Place(int radius, unsigned elevation, unsigned azimuth) noexcept;
   static bool IsFresh(std::uint32_t nowMs, std::uint32_t receivedMs) noexcept;
   // The filled part of a bar of the given height.
   static int BarHeight(int height, unsigned snr) noexcept;
   static const char* FixText(unsigned fix) noexcept;

   const QTimer* GetTimer() const noexcept { return m_timer; }

   void DrawSatellites(QPainter& painter, const nmea::Constellation& c, Shape shape, QRgb colour, int radius,
                       int size) const;
   void DrawDOPAndSNR(QPainter& painter, const QRect& rect, const nmea::Constellation& c, QRgb colour,
                      const QString& name) const;

protected:
   void paintEvent(QPaintEvent* event) override;

private:
   Source m_source;
   QTimer* m_timer;
};

} // namespace dialog
