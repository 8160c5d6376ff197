/*
 * Draws a direction arrow into a square pixmap. The heading and bearing overload wraps their
 * difference, takes off a quarter turn and hands it to the angle overload, which rotates the fixed
 * polygon about the centre.
 */
#include "ui/widget/PixmapDirection.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>

namespace common {

QPolygon MakeDirectionArrow(int size)
{
   const int c = size / 2;
   const int q = size / 5;
   QPolygon arrow;
   arrow << QPoint(c - 1, 0) << QPoint(0, -c) << QPoint(0, -q) << QPoint(1 - c, -q) << QPoint(1 - c, q) << QPoint(0, q)
         << QPoint(0, c);
   return arrow;
}

float WrapDirection(float heading, float bearing) noexcept
{
   constexpr float pi = std::numbers::pi_v<float>;
   constexpr float twoPi = 2 * pi;
   const float turns = (bearing - heading) / twoPi;
   // Dropping whole turns leaves d within one turn either way, so a single correction is enough:
   // heading 6 and bearing 0.5 give -5.5, then about 0.78.
   float d = (turns - std::trunc(turns)) * twoPi;
   if (d < -pi) {
      d += twoPi;
   } else if (d >= pi) {
      d -= twoPi;
   }
   return d;
}

QPixmap CreatePixmapDirection(float angle, int size, const QColor& outline, const QBrush& fill)
{
   QPixmap pixmap(size, size);
   pixmap.fill(Qt::transparent);
   QPainter painter(&pixmap);
   painter.setRenderHint(QPainter::Antialiasing);
   painter.translate(size / 2, size / 2);
   painter.rotate(static_cast<qreal>(angle) * 180.0 / std::numbers::pi);
   painter.setPen(QPen(outline, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   painter.setBrush(fill);
   painter.drawPolygon(MakeDirectionArrow(size), Qt::OddEvenFill);
   return pixmap;
}

QPixmap CreatePixmapDirection(float heading, float bearing, const QColor& outline, const QColor& fill, int size)
{
   // The unturned arrow points right, so straight ahead needs -pi/2 to point up.
   const float angle = WrapDirection(heading, bearing) - std::numbers::pi_v<float> / 2;
   return CreatePixmapDirection(angle, size, outline, QBrush(fill));
}

} // namespace common
