/*
 * Paints the bank scale from images that PrepareDraw puts in the atlas. PrepareDraw has to run
 * first, because it sets the radius, centre, pointer rectangle and image ids that Draw reads. Draw
 * adds the arcs in item pixels, then moves the matrix origin to the centre, so later parts lie at
 * negative y and are swung into place by rotation. Rotations add up on the matrix, hence the
 * nested pushes and pops.
 */
#include "panel/gauges/modern/RollScale.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "state/flight/Autopilot.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace panel::modern {

namespace {

constexpr float RollGravity = 9.81f;

// The apex is at the top and the corners keep clear of the image edge: 20 x 14 gives (10, 1), (18,
// 12) and (1, 12).
int MakeRollPointer(PainterGL* painter, int w, int h, const QColor& colour)
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, QSize(w, h), Qt::transparent);
   QPolygonF triangle;
   triangle << QPointF((w - 2) / 2 + 1, 1) << QPointF(w - 2, h - 2) << QPointF(1, h - 2);
   QColor pen = colour;
   pen.setAlpha(128);
   p.setPen(QPen(pen, 1));
   p.setBrush(colour);
   p.drawPolygon(triangle);
   p.end();
   return painter->GetAtlas().AddImage(image, std::string());
}

void RotateScreen(PainterGL* painter, float degrees)
{
   painter->GetMatrix().rotate(degrees, 0.0f, 0.0f, 1.0f);
}

} // namespace

// clang-format off
const std::array<RollTick, 10> g_aRollTicks = {{
   {-60, 0, 17}, {-45, 0, 9}, {-30, 0, 17}, {-20, 0, 9}, {-10, 0, 9},
   {10, 0, 9}, {20, 0, 9}, {30, 0, 17}, {45, 0, 9}, {60, 0, 17},
}};
// clang-format on

RollScale::RollScale(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight)
   : AbstractItem(QStringLiteral("roll-scale"), QRect()),
     m_roll(parameters.Find(can::Id::Roll)),
     m_tas(parameters.Find(can::Id::TrueAirspeed)),
     m_flight(flight)
{
}

// Between the limits the width grows by one pixel per 8 of radius: 140 gives 40 * 10 / 80 + 20 =
// 25.
int RollScale::GetPointerSize(float radius)
{
   if (radius <= 100.0f) {
      return 20;
   }
   if (radius >= 180.0f) {
      return 30;
   }
   return static_cast<int>((radius - 100.0f) * 10.0f / 80.0f + 20.0f);
}

// Uses tan(bank) = speed * rate / g: 50 m/s at 0.0524 rad/s gives atan(0.267), about 15 degrees.
float RollScale::GetTurnBank(float tas, float rate)
{
   return qRadiansToDegrees(std::atan(tas * rate / RollGravity));
}

void RollScale::PrepareDraw(PainterGL* painter)
{
   const int w = GetWidth();
   const int h = GetHeight();
   m_radius = static_cast<float>(std::min(w, h)) / 2.0f;
   m_centre = QPointF(w / 2, h / 2);
   const int e = GetPointerSize(m_radius);
   const float ph = 0.707f * static_cast<float>(e);
   // Relative to the scale's centre, so it fits only after Draw's translate; its top edge touches
   // the arc.
   m_pointer = QRectF(-e / 2, -m_radius, e, ph);
   m_whiteLine = painter->GetAtlas().AddImage(16, {{0.0f, QColor(Qt::white)}, {0.3f, QColor(Qt::white)}},
                                              std::string());
   m_cyanLine = painter->GetAtlas().AddImage(16, {{0.0f, QColor(Qt::cyan)}}, std::string());
   const int pw = qRound(static_cast<float>(e));
   const int pHeight = qRound(ph);
   m_whitePointer = MakeRollPointer(painter, pw, pHeight, Qt::white);
   m_yellowPointer = MakeRollPointer(painter, pw, pHeight, QColor(255, 255, 0));
}

void RollScale::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const float r = m_radius;
   if (m_flight != nullptr) {
      const vazu::autopilot::DisplayData& ap = m_flight->GetAutopilotDisplay();
      if (ap.IsActive() && ap.IsLimitsLoaded()) {
         // The top of the arc is at -90: a limit of 30 degrees starts at -120 and sweeps 60,
         // equally to both sides.
         const float m = qRadiansToDegrees(ap.GetLimits().maxRoll);
         painter->AddArc(m_centre, r + 2, r + 2, -90 - m, 2 * m, m_cyanLine, 5, true, 0);
      }
   }
   painter->AddArc(m_centre, r, r, -150, 120, m_whiteLine, 3, true, 0);

   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(m_centre.x()), static_cast<float>(m_centre.y()));
   painter->PushMatrix();
   float previous = 0.0f;
   for (const RollTick& tick : g_aRollTicks) {
      // Turns by the difference only, since the matrix keeps the previous tick's angle: from -60,
      // a turn of 15 reaches -45.
      RotateScreen(painter, tick.angle - previous);
      previous = tick.angle;
      painter->AddLine(0, -(r + tick.inner * r / 160), 0, -(r + tick.length * r / 160), m_whiteLine, 3, 1);
   }
   painter->PopMatrix();

   // The negative height makes the rectangle run 12 pixels outward from the arc instead of inward.
   painter->AddImage(QRectF(-9, -r, 18, -12), m_whitePointer);

   const float rate = m_flight != nullptr ? m_flight->GetTurnRateScale() : 0.0f;
   if (m_flight != nullptr && m_flight->IsFlying() && rate > 0.0f) {
      const float tas = m_tas->GetValueSystem(0);
      if (std::isfinite(tas) && !parameter::IsSpecial(tas)) {
         const float b = GetTurnBank(tas, rate);
         painter->PushMatrix();
         RotateScreen(painter, -b);
         painter->AddLine(0, 3 - r, 0, 9 - r, m_cyanLine, 5, 1);
         // Undoes the first turn and adds the second: for a bank of 15, -15 + 30 ends at +15.
         RotateScreen(painter, 2 * b);
         painter->AddLine(0, 3 - r, 0, 9 - r, m_cyanLine, 5, 1);
         painter->PopMatrix();
      }
   }

   const float roll = m_roll->GetValue(unit::key::deg, 0);
   // The marker test needs the system value; the converted roll is tested only for being finite.
   const bool marker = parameter::IsSpecial(m_roll->GetValueSystem(0)) || !std::isfinite(roll);
   if (!marker) {
      // The pointer turns against the roll: 20 degrees puts it under the -20 tick.
      RotateScreen(painter, -roll);
   }
   painter->AddImage(m_pointer, m_yellowPointer);
   // A stale or marker roll ("NC", "Hi") leaves the pointer crossed at the
   // top: it never shows a bank the aircraft may not have.
   if (marker || !m_roll->IsFresh(0)) {
      painter->AddCross(m_pointer);
   }
   painter->PopMatrix();
}

} // namespace panel::modern
