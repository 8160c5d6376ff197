/*
 * Watches mouse presses and releases and reports a swipe once a release lies far enough from its
 * press and came quickly enough. The press position and time are kept as properties on the gesture
 * object, not in the recognizer, so gestures of different targets do not disturb each other. The
 * release reads them back, checks the move and sets the angle before finishing.
 */
#include "app/TarvoSwipeRecognizer.h"

#include "app/base/EventTime.h"
#include "foundation/log/Log.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPoint>
#include <QSwipeGesture>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr char StartPoint[] = "startPoint";
constexpr char StartTime[] = "startTime";

} // namespace

QGesture* TarvoSwipeRecognizer::create(QObject* target)
{
   QString name;
   // The temporary stream ends with this statement, so the name is complete when the log line
   // reads it.
   QDebug(&name) << target;
   TARVO_DEBUG(app, "TarvoSwipeRecognizer::create() called {}", name.toStdString());
   return new QSwipeGesture(target);
}

QGestureRecognizer::Result TarvoSwipeRecognizer::recognize(QGesture* gesture, QObject*, QEvent* event)
{
   switch (event->type()) {
   case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      gesture->setProperty(StartPoint, mouse->screenPos().toPoint());
      // The press's own stamp: the speed is the finger's, not that of the
      // thread that handles the events.
      gesture->setProperty(StartTime, QVariant::fromValue<qulonglong>(mouse->timestamp()));
      // Only a candidate so far; the release decides between finish and cancel.
      return QGestureRecognizer::MayBeGesture;
   }
   case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint start = gesture->property(StartPoint).toPoint();
      const auto startStamp = static_cast<unsigned long>(gesture->property(StartTime).toULongLong());
      const QPoint end = mouse->screenPos().toPoint();
      const int dx = end.x() - start.x();
      const int dy = end.y() - start.y();
      const auto dt = static_cast<int>(core::EventMs(startStamp, mouse->timestamp()));
      // No start point (no press seen) reads as (0,0).
      if (!start.isNull() && IsValidMove(dx, dy, dt)) {
         static_cast<QSwipeGesture*>(gesture)->setSwipeAngle(ComputeAngle(dx, dy));
         return QGestureRecognizer::FinishGesture;
      }
      return QGestureRecognizer::CancelGesture;
   }
   default: return QGestureRecognizer::Ignore;
   }
}

void TarvoSwipeRecognizer::reset(QGesture* gesture)
{
   // An invalid QVariant removes the property, so a release without a new press finds a null point
   // and is cancelled.
   gesture->setProperty(StartPoint, QVariant());
   QGestureRecognizer::reset(gesture);
}

bool TarvoSwipeRecognizer::IsValidMove(int dx, int dy, int dt)
{
   // One axis alone must reach 250: a move of (200, 200) is about 283 px long and still refused.
   if (std::abs(dx) < 250 && std::abs(dy) < 250) {
      return false;
   }
   const float distance = std::sqrt(static_cast<float>(dx) * static_cast<float>(dx)
                                    + static_cast<float>(dy) * static_cast<float>(dy));
   // A zero duration counts as infinitely fast, which avoids the division. 300 px in 600 ms gives
   // exactly 0.5 and passes.
   const float speed = dt != 0 ? distance / static_cast<float>(dt) : std::numeric_limits<float>::infinity();
   return speed >= 0.5f;
}

double TarvoSwipeRecognizer::ComputeAngle(int dx, int dy)
{
   // Negating dy turns the screen's downward y upwards. A move of (0, 300) gives -90, which
   // becomes 270 below.
   double angle = std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / 3.14159265;
   if (angle < 0) {
      angle += 360.0;
   }
   return angle;
}
