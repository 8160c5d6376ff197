#pragma once

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QPolygon>

namespace common {

// The arrow of a waypoint list: a square transparent pixmap with an arrow
// about its centre, turned clockwise by the angle (radians, 0 points right).
QPixmap CreatePixmapDirection(float angle, int size, const QColor& outline, const QBrush& fill);
// The arrow from the aircraft towards a bearing, relative to its heading
// (radians each): up when the bearing is the heading, turning clockwise.
QPixmap CreatePixmapDirection(float heading, float bearing, const QColor& outline, const QColor& fill, int size);

// The arrow's seven points before the turn, about (0, 0), tip first.
QPolygon MakeDirectionArrow(int size);
// bearing - heading wrapped into [-pi, pi).
float WrapDirection(float heading, float bearing) noexcept;

} // namespace common
