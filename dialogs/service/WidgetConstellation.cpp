/*
 * Paints the whole sky view anew on each timer tick, from one snapshot taken out of the source
 * callback at the start of the paint. Static helpers turn width, satellite angles, signal and
 * receive times into pixels and flags without needing a painter. The paint runs from the notice
 * for a non-primary source through grid, markers, legend and texts to the bars, and stops early
 * when no system is fresh. Font and painter transform carry over from step to step, so the order
 * of drawing matters.
 */
#include "dialogs/service/WidgetConstellation.h"

#include "foundation/text/Format.h"
#include "foundation/time/SunriseSunset.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {

constexpr QRgb GridColour = 0xD2691E;
constexpr QRgb UnusedColour = 0xDCDCDC;
constexpr QRgb BarBackground = 0x333333;
constexpr QRgb NoInformationColour = 0xFF1111;
constexpr double Pi = 3.1415927;

// The systems in the order they are plotted, with their column (thirds from
// the left).
struct System
{
   nmea::IdGNSS id;
   WidgetConstellation::Shape shape;
   QRgb colour;
   const char* name;
   int column;
};
// A later system paints its markers over an earlier one. The legend picks entries by position, and
// column sends GPS to the right third, so a reordering must be matched in paintEvent.
constexpr std::array Systems{
   System{nmea::IdGNSS::GPS, WidgetConstellation::Shape::Circle, 0x32CD32, "GPS", 2},
   System{nmea::IdGNSS::GLONASS, WidgetConstellation::Shape::Square, 0xF55A22, "Glonass", 1},
   System{nmea::IdGNSS::Galileo, WidgetConstellation::Shape::Triangle, 0x10C0EF, "Galileo", 0},
};

QFont Pixels(const QFont& base, int px)
{
   QFont font(base);
   font.setPixelSize(px);
   return font;
}

// Both corners belong to the box: QRect built from two points counts its right and bottom pixel,
// so Box(0, 0, 9, 9) is 10 pixels wide. This is why far edges below end in - 1.
QRect Box(int x1, int y1, int x2, int y2)
{
   return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

void DrawMarker(QPainter& painter, const QRect& square, WidgetConstellation::Shape shape)
{
   switch (shape) {
   case WidgetConstellation::Shape::Circle: painter.drawEllipse(square); break;
   case WidgetConstellation::Shape::Square: painter.drawRect(square.adjusted(1, 1, -1, -1)); break;
   case WidgetConstellation::Shape::Triangle: {
      QPolygon triangle;
      triangle << square.bottomLeft() << square.bottomRight()
               << QPoint(square.left() + square.width() / 2, square.top());
      painter.drawPolygon(triangle);
      break;
   }
   }
}

// Records in view, at most the 16 a constellation holds.
int InView(const nmea::Constellation& c)
{
   // count comes with the data and is capped by the array size, so the loops over satellites
   // cannot index past it.
   return std::min<int>(c.count, static_cast<int>(c.satellites.size()));
}

QString FromStd(const std::string& text)
{
   return QString::fromStdString(text);
}

} // namespace

WidgetConstellation::WidgetConstellation(Source source, QWidget* parent)
   : QWidget(parent), m_source(std::move(source)), m_timer(new QTimer(this))
{
   setMinimumSize(430, 490);
   // update() has several overloads; qOverload<> picks the one without arguments. It only
   // schedules a paint, and the source is read there, not on the tick.
   connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
   m_timer->start(RepaintMs);
}

int WidgetConstellation::PlotRadius(int width) noexcept
{
   return static_cast<int>(std::lround(0.35 * width));
}

int WidgetConstellation::MarkerSize(int width) noexcept
{
   return static_cast<int>(std::lround(0.03 * width));
}

QPoint WidgetConstellation::Place(int radius, unsigned elevation, unsigned azimuth) noexcept
{
   // Linear in the distance from the zenith: elevation 90 lands on the centre, 0 on the horizon.
   // Integer division drops the fraction, so radius 151 at elevation 45 gives 151 * 45 / 90 = 75.
   const int r = (radius * (90 - static_cast<int>(elevation))) / 90;
   const double a = static_cast<double>(azimuth) * Pi / 180.0;
   // Azimuth runs clockwise from north, so sine gives x and cosine y; y is negated because screen
   // rows grow downwards. Azimuth 90 at radius 151 gives (151, 0).
   const auto x = static_cast<int>(std::lround(r * std::sin(a)));
   const auto y = static_cast<int>(std::lround(r * std::cos(a)));
   return {x, -y};
}

bool WidgetConstellation::IsFresh(std::uint32_t nowMs, std::uint32_t receivedMs) noexcept
{
   // Unsigned subtraction stays right when the millisecond counter wraps: received at 0xFFFFFFFB
   // and now 5 gives an age of 10. A receive time ahead of now gives a huge age and counts as
   // stale.
   return nowMs - receivedMs < FreshMs;
}

int WidgetConstellation::BarHeight(int height, unsigned snr) noexcept
{
   // Full scale is 50 and anything above is capped: height 100 gives 50 for 25 and 100 for 99.
   return static_cast<int>(std::lround(height * std::min(static_cast<double>(snr) / 50.0, 1.0)));
}

const char* WidgetConstellation::FixText(unsigned fix) noexcept
{
   static constexpr std::array<const char*, 5> Texts{"Error", "Error", "2D fix", "3D fix", "3D+SBAS"};
   // Values over 4 share the last text, which also keeps the index inside the table.
   return Texts[std::min(fix, 4u)];
}

void WidgetConstellation::DrawSatellites(QPainter& painter, const nmea::Constellation& c, Shape shape, QRgb colour,
                                         int radius, int size) const
{
   painter.setFont(Pixels(font(), 12));
   const int n = InView(c);
   for (int i = 0; i < n; ++i) {
      const nmea::SatellitePosition s = c.satellites[static_cast<std::size_t>(i)];
      if (s.GetElevation() == 0 && s.GetAzimuth() == 0) {
         continue; // no position: only its bar is shown
      }
      const QPoint p = Place(radius, s.GetElevation(), s.GetAzimuth());
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(s.IsUsed() ? colour : UnusedColour));
      DrawMarker(painter, QRect(p.x() - (size - 1) / 2, p.y() - (size - 1) / 2, size, size), shape);
      painter.setPen(Qt::white);
      // The id stands below the marker: with size 13 its box starts 9 pixels under the centre,
      // past the marker's edge at 6.
      painter.drawText(Box(p.x() - 8, 3 * size / 2 + p.y() - 10, p.x() + 9, 3 * size / 2 + p.y() + 11),
                       Qt::AlignHCenter | Qt::AlignTop, QString::number(s.GetId()));
   }
}

void WidgetConstellation::DrawDOPAndSNR(QPainter& painter, const QRect& rect, const nmea::Constellation& c,
                                        QRgb colour, const QString& name) const
{
   const int n = InView(c);
   int used = 0;
   for (int i = 0; i < n; ++i) {
      used += c.satellites[static_cast<std::size_t>(i)].IsUsed() ? 1 : 0;
   }
   painter.setFont(Pixels(font(), 12));
   painter.setPen(Qt::white);
   painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, name + QStringLiteral(" %1 of %2").arg(used).arg(n));
   const auto tenths = [](std::uint8_t dop) { return QString::number(dop / 10.0, 'f', 1); };
   painter.drawText(rect.translated(0, 16), Qt::AlignHCenter | Qt::AlignTop,
                    QStringLiteral("%1/%2/%3").arg(tenths(c.hdop), tenths(c.vdop), tenths(c.pdop)));

   const QFont small = Pixels(font(), 9);
   painter.setFont(small);
   const QFontMetrics metrics(small);
   const int f = metrics.height();
   const int column = metrics.horizontalAdvance(QStringLiteral("88")) + 2;
   const int x1 = rect.left();
   const int x2 = rect.right();
   const int y1 = rect.top();
   const int y2 = rect.bottom();
   // Centres the n columns in the box: left 0, right 142 and four columns of 12 give (142 - 48 +
   // 3) / 2 = 48.
   const int x0 = x1 + ((x2 - x1) - column * n + 3) / 2;
   const int bottom = y2 - (3 * f) / 2;
   // Works out to y1 + 16 + 1.5 text heights, so the bars start below the two header lines, the
   // second of which is 16 pixels down. With f = 10 and a box from 0 to 100, bottom is 85 and top
   // 31.
   const int top = bottom - ((y2 - y1) - 3 * f - 16);
   const int width = column / 3;
   for (int i = 0; i < n; ++i) {
      const nmea::SatellitePosition s = c.satellites[static_cast<std::size_t>(i)];
      const int left = x0 + i * column;
      const int bar = left + (column - width) / 2;
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(BarBackground));
      painter.drawRect(Box(bar, top, bar + width - 1, bottom));
      const int filled = BarHeight(bottom - top + 1, s.GetSNR());
      // A level that rounds to 0 would give a box without height, so only the dark background
      // stays.
      if (filled > 0) {
         painter.setBrush(QColor(s.IsUsed() ? colour : UnusedColour));
         painter.drawRect(Box(bar, bottom - filled + 1, bar + width - 1, bottom));
      }
      painter.setPen(Qt::white);
      painter.drawText(Box(left, y2 - f + 1, left + column - 1, y2), Qt::AlignCenter, QString::number(s.GetId()));
   }
}

void WidgetConstellation::paintEvent(QPaintEvent*)
{
   Sky sky;
   if (m_source) {
      sky = m_source();
   } else {
      sky.nowMs = FreshMs; // nothing received: every system stale
   }
   QPainter painter(this);
   painter.setRenderHint(QPainter::Antialiasing);
   const int w = width();
   const int h = height();
   if (!sky.primary) {
      painter.setPen(Qt::white);
      painter.drawText(rect(), Qt::AlignCenter,
                       QStringLiteral("Primary GNSS is not available.\nConstellation is not accessible."));
      return;
   }
   const int radius = PlotRadius(w);
   const int size = MarkerSize(w);
   const int line = QFontMetrics(Pixels(font(), 18)).height();

   // The grid: horizon, 30 and 60 degrees, the axes and a tick every 30.
   painter.save();
   // From here to the matching restore the origin is the plot centre, at (215, 176) for a width of
   // 430; Place returns offsets from it.
   painter.translate(w / 2, radius + 25);
   painter.setPen(QPen(QColor(GridColour), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   painter.setBrush(Qt::NoBrush);
   // The same scale as Place: at radius 151 elevation 60 gives 151 * 30 / 90 = 50 and elevation 30
   // gives 100, the two inner rings.
   for (const int q : {radius / 3, 2 * radius / 3, radius}) {
      painter.drawEllipse(Box(-q, -q, q - 1, q - 1));
   }
   painter.drawLine(-radius - 5, 0, radius + 3, 0);
   painter.drawLine(0, -radius - 5, 0, radius + 3);
   painter.save();
   for (int angle = 30; angle < 360; angle += 30) {
      // The turns add up, and the restore after the loop undoes them. Quarter turns get no tick
      // because the axes already run there.
      painter.rotate(30);
      if (angle % 90 != 0) {
         painter.drawLine(0, radius - 6, 0, radius);
      }
   }
   painter.restore();

   // The compass points turn with the plot.
   painter.save();
   painter.setPen(Qt::white);
   // A square box just above the horizon at north; each rotation carries it clockwise to the next
   // point. Four quarter turns return to north, so the 45 degree turn puts the second set between
   // the first.
   const QRect label = Box(-line / 2, -radius - 3 - line, line - line / 2 - 1, -radius - 4);
   painter.setFont(Pixels(font(), 18));
   for (const char* point : {"N", "E", "S", "W"}) {
      painter.drawText(label, Qt::AlignCenter, QString::fromLatin1(point));
      painter.rotate(90);
   }
   painter.setFont(Pixels(font(), 15));
   painter.rotate(45);
   for (const char* point : {"NE", "SE", "SW", "NW"}) {
      painter.drawText(label, Qt::AlignCenter, QString::fromLatin1(point));
      painter.rotate(90);
   }
   painter.restore();

   bool anyFresh = false;
   for (const System& s : Systems) {
      const auto& entry = sky.systems[static_cast<std::size_t>(s.id)];
      if (IsFresh(sky.nowMs, entry.ms)) {
         anyFresh = true;
         DrawSatellites(painter, entry.constellation, s.shape, s.colour, radius, size);
      }
   }
   if (!anyFresh) {
      painter.setFont(Pixels(font(), 28));
      painter.setPen(QColor(NoInformationColour));
      painter.drawText(Box(-(w / 2), w / 2 + 40, w - w / 2 - 1, w / 2 + 79), Qt::AlignCenter,
                       QStringLiteral("No information available!"));
      // Balances the save made before the grid; leaving here also omits legend, texts and bars.
      painter.restore();
      return;
   }
   painter.restore();

   // The legend, whatever is fresh.
   painter.setFont(Pixels(font(), 12));
   const std::array<const System*, 3> legend{&Systems[2], &Systems[1], &Systems[0]};
   for (std::size_t i = 0; i < legend.size(); ++i) {
      const int dy = static_cast<int>(i) * 20;
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(legend[i]->colour));
      DrawMarker(painter, Box(5, 5 + dy, size + 4, size + 4 + dy), legend[i]->shape);
      painter.setPen(Qt::white);
      painter.drawText(Box(size + 9, 2 + dy, size + 58, 2 + dy + line - 1), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromLatin1(legend[i]->name));
   }

   painter.setPen(Qt::white);
   // Date and time keep 15 pixels off the middle on either side, which leaves the gap for the N of
   // the compass above the plot.
   painter.drawText(Box(w / 2 - 94, 3, w / 2 - 15, 3 + line - 1), Qt::AlignRight | Qt::AlignVCenter,
                    FromStd(common::FormatDate(sky.date, common::DateFormat::TwoDigitYear, common::DateSeparator::Dot)));
   painter.drawText(Box(w / 2 + 15, 3, w / 2 + 94, 3 + line - 1), Qt::AlignLeft | Qt::AlignVCenter,
                    FromStd(common::FormatSecs(static_cast<int>(sky.timeOfDay), common::ShowSeconds::Yes,
                                               common::ShowLeadZero::Yes)));

   painter.setFont(Pixels(font(), 15));
   painter.drawText(Box(w - 4 - w / 3, 5, w - 5, 5 + line - 1), Qt::AlignRight | Qt::AlignVCenter,
                    QString::fromLatin1(FixText(sky.fix)));

   const auto sunTime = [](float seconds) {
      const std::int64_t s = std::max<std::int64_t>(0, common::RoundHalfUp(seconds));
      return FromStd(common::FormatSecs(static_cast<int>(s), common::ShowSeconds::No, common::ShowLeadZero::Yes));
   };
   const int sunY = 2 * radius + 30;
   painter.drawText(Box(0, sunY, w / 3 - 1, sunY + line - 1), Qt::AlignCenter,
                    QStringLiteral("Sunrise ") + sunTime(common::GetSunrise(sky.longitude, sky.latitude, sky.date)));
   painter.drawText(Box(w - w / 3 + 1, sunY, w, sunY + line - 1), Qt::AlignCenter,
                    QStringLiteral("Sunset ") + sunTime(common::GetSunset(sky.longitude, sky.latitude, sky.date)));

   const int third = w / 3;
   // Shared by the position texts and the bars further down. For a width of 430, third is 143 and
   // the columns are 0 to 142, 142 to 284 and 284 to 426.
   const std::array<std::pair<int, int>, 3> columns{
      std::pair{0, third - 1}, std::pair{third - 1, 2 * third - 2}, std::pair{2 * third - 2, 3 * third - 3}};
   const int posY = 2 * radius + 60;
   const QChar degree(0x00B0);
   const auto degrees = [](float radians) { return QString::number(radians * 180.0 / Pi, 'f', 4); };
   painter.drawText(Box(columns[0].first, posY, columns[0].second, posY + line - 1), Qt::AlignCenter,
                    QStringLiteral("Lon %1").arg(degrees(sky.longitude)) + degree);
   painter.drawText(Box(columns[1].first, posY, columns[1].second, posY + line - 1), Qt::AlignCenter,
                    QStringLiteral("Lat %1").arg(degrees(sky.latitude)) + degree);
   painter.drawText(Box(columns[2].first, posY, columns[2].second, posY + line - 1), Qt::AlignCenter,
                    QStringLiteral("Alt %1 m").arg(QString::number(static_cast<double>(sky.altitude), 'f', 2)));

   for (const System& s : Systems) {
      const auto& entry = sky.systems[static_cast<std::size_t>(s.id)];
      if (IsFresh(sky.nowMs, entry.ms)) {
         const auto& [x1, x2] = columns[static_cast<std::size_t>(s.column)];
         DrawDOPAndSNR(painter, Box(x1, posY + line - 1, x2, h - 1), entry.constellation, s.colour,
                       QString::fromLatin1(s.name));
      }
   }
}

} // namespace dialog
