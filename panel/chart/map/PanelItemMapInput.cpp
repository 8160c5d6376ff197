/*
 * Turns gestures into a new target camera, after the chart items have had the first go at them.
 * Drag, pinch and knob write m_targetCamera and ask for a view update after GestureDelayMs; the
 * drawn camera follows by easing in UpdateGeometry. A long touch starts a pan, which frees the
 * target from the aircraft's position until the pan ends.
 */
#include "panel/chart/map/PanelItemMap.h"

#include "app/Question.h"

#include <algorithm>

namespace panel::chart {

void PanelItemMap::StartPan()
{
   m_pan.SetActive(m_targetCamera.altitude);
   for (AbstractItem* item : m_hiddenWhilePanning) {
      item->SetVisible(false);
   }
}

bool PanelItemMap::OnPan(const QPoint& start, const QPoint& now)
{
   m_pan.KeepActive();
   if (AbstractItemGroup::OnPan(start, now)) {
      return true;
   }
   const QPointF from(start);
   if (from != m_panStart) {
      // A new drag: the ground under its start stays under the finger.
      m_panStart = from;
      m_panAnchor = GetGeodeticCoordinate(from);
   }
   const map::Coordinate3D p = GetGeodeticCoordinate(QPointF(now));
   if (p == map::Coordinate3D()) {
      return true; // off the globe: nothing moves
   }
   // The difference is how far the ground under the finger has strayed from the anchor; moving the
   // target the other way brings the anchor back. With the anchor at longitude 0.10 and the finger
   // over 0.12, the target goes down by 0.02.
   const float dLon = map::SignedWrap(p.longitude - m_panAnchor.longitude);
   const float dLat = map::SignedWrap(p.latitude - m_panAnchor.latitude);
   m_targetCamera.latitude = map::SignedWrap(m_targetCamera.latitude - dLat);
   m_targetCamera.longitude = map::SignedWrap(m_targetCamera.longitude - dLon);
   RequestUpdateView(GestureDelayMs);
   return true;
}

bool PanelItemMap::OnPinch(const QPoint& p, float scale)
{
   m_pan.KeepActive();
   if (AbstractItemGroup::OnPinch(p, scale)) {
      return true;
   }
   // A scale of 2 halves the height; zero or a negative scale leaves it as it is.
   if (scale > 0) {
      m_targetCamera.altitude /= scale;
      ClampHeight();
   }
   RequestUpdateView(GestureDelayMs);
   return true;
}

bool PanelItemMap::OnKnob(const QPoint& p, int steps)
{
   if (steps == 0) {
      return true;
   }
   m_pan.KeepActive();
   if (AbstractItemGroup::OnKnob(p, steps)) {
      return true;
   }
   // One step whatever the count: a fast turn must not jump the scale.
   if (steps > 0) {
      m_targetCamera.altitude /= KnobZoom;
   } else {
      m_targetCamera.altitude *= KnobZoom;
   }
   ClampHeight();
   RequestUpdateView(GestureDelayMs);
   return true;
}

bool PanelItemMap::OnTouch(const QPoint& p)
{
   m_pan.KeepActive();
   if (AbstractItemGroup::OnTouch(p)) {
      return true;
   }
   return HandleTouch(p);
}

bool PanelItemMap::OnLongTouch(const QPoint& p)
{
   if (AbstractItemGroup::OnLongTouch(p)) {
      return true;
   }
   if (!m_pan.IsActive()) {
      StartPan();
      return true;
   }
   QWidget* parent = m_host.GetParent();
   if (core::AskYesNo(QStringLiteral("Do you want to create a marker?"), parent, true)) {
      const map::Coordinate3D c = GetGeodeticCoordinate(QPointF(p));
      if (m_host.window != nullptr) {
         m_host.window->SetMarker(c);
      }
   }
   return true;
}

bool PanelItemMap::OnCancel()
{
   if (m_pan.IsActive()) {
      // The next UpdateGeometry still finds m_panWasActive set and brings back the hidden items
      // and the saved height.
      m_pan.SetInactive();
      return true;
   }
   return AbstractItemGroup::OnCancel();
}

} // namespace panel::chart
