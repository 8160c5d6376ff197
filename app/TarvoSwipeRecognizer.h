#pragma once

#include <QGestureRecognizer>

// Turns a fast, long press-move-release into a swipe gesture with an angle:
// at least 250 px along one axis at 0.5 px/ms or more.
class TarvoSwipeRecognizer : public QGestureRecognizer
{
public:
   QGesture* create(QObject* target) override;
   Result recognize(QGesture* gesture, QObject* watched, QEvent* event) override;
   void reset(QGesture* gesture) override;

   static bool IsValidMove(int dx, int dy, int dt);
   // 0 right, 90 up (screen y grows downwards), 180 left, 270 down; [0, 360).
   static double ComputeAngle(int dx, int dy);
};
