/*
 * Draws the line ahead of the aircraft with two time marks and ticks. Draw leaves early when the
 * camera is too high, the position is invalid or off the item, or the speed is too low; otherwise
 * it sets the flat-earth origin, lets ChooseRow settle the table row and draws in a matrix centred
 * on the aircraft. GetScreenFromPhiR depends on that origin. The row and its countdown carry over
 * between frames, which keeps the marks from jumping at the border between two rows.
 */
#include "panel/chart/items/Prediction.h"

#include "panel/ChartSources.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"

#include <QColor>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace panel::chart::items {

namespace {

constexpr float PredictionPi = std::numbers::pi_v<float>;
constexpr float PredictionDeg = PredictionPi / 180.0f;
constexpr float PredictionLineStart = 15.0f; // px from the aircraft
// The arc reaches 7 degrees to each side of the track, so at 11 degrees the label's centre lies
// beyond its end.
constexpr float PredictionLabelOffset = 11.0f * PredictionDeg;
constexpr float PredictionArcSpan = 14.0f; // degrees
constexpr float PredictionTickHalf = 5.0f; // px each side of the track

// Into [-pi, pi).
float PredictionWrapHalfTurn(float a)
{
   // 270 degrees becomes 450, then 90 after the remainder, then -90. fmod keeps the sign of its
   // first argument, hence the extra turn for negative values.
   a = std::fmod(a + PredictionPi, 2.0f * PredictionPi);
   if (a < 0.0f) {
      a += 2.0f * PredictionPi;
   }
   return a - PredictionPi;
}

QPointF PredictionAlongTrack(float a, float r)
{
   // Screen y grows downwards: angle 0 gives (0, -r), straight up, and a quarter turn gives (r,
   // 0), to the right.
   return {r * std::sin(a), -r * std::cos(a)};
}

} // namespace

Prediction::Prediction(const PanelItemMap& map)
   : AbstractItem(QStringLiteral("prediction"), QRect(0, 0, 200, 200)), m_map(map)
{
}

void Prediction::PrepareDraw(PainterGL* painter)
{
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   m_blueRingPen = atlas.AddImage(8, {{0.0f, QColor(Qt::blue)}, {0.6f, QColor(Qt::white)}}, std::string());
   m_bluePen = atlas.AddImage(8, {{0.0f, QColor(Qt::blue)}, {0.6f, QColor(Qt::blue)}}, std::string());
   m_grayRingPen = atlas.AddImage(8, {{0.0f, QColor(Qt::gray)}, {0.6f, QColor(Qt::white)}}, std::string());
   m_grayPen = atlas.AddImage(8, {{0.0f, QColor(Qt::gray)}, {0.6f, QColor(Qt::gray)}}, std::string());
}

QPointF Prediction::GetScreenFromPhiR(float bearing, float distance) const
{
   return m_map.GetScreenCoordinate(m_flat.GetWGSFromPhiR(bearing, distance));
}

void Prediction::ChooseRow(const Row* candidate) noexcept
{
   if (candidate == nullptr || candidate == m_row) {
      return;
   }
   // A pointer difference, so both rows must come from the same table.
   if (m_row != nullptr && std::abs(candidate - m_row) == 1) {
      if (--m_countdown >= 0) {
         return;
      }
   }
   m_row = candidate;
   // Set to 5: a neighbour's first five wins count it down to 0 and keep the old row, the sixth
   // makes it -1 and brings the new one.
   m_countdown = RowChangeFrames - 1;
}

void Prediction::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_map.GetSources() == nullptr || m_map.GetTargetCamera().altitude > MaxHeight) {
      return;
   }
   const ChartSources& model = *m_map.GetSources();
   const auto [position, valid] = model.GetVisible().GetCoordinate();
   if (!valid) {
      return;
   }
   const QPointF s = m_map.GetScreenCoordinate({position.longitude, position.latitude});
   if (!std::isfinite(s.x()) || !std::isfinite(s.y()) || !GetLocalRect().contains(s.toPoint())) {
      return;
   }
   const float speed = model.GetVisible().GetGroundSpeedOnMove();
   // The negated test also stops on a NaN speed.
   if (!(speed >= MinGroundSpeed)) {
      return;
   }
   m_flat.SetOrigin(position.longitude, position.latitude);
   const float track = model.GetVisible().GetGNSS().GetActive().GetTrack().value;
   const auto R = static_cast<float>(0.87 * (std::min(GetWidth(), GetHeight()) / 2));
   const float mapDirection = m_map.GetMapDirection();
   // The line's length in metres at this scale helps to pick the row, so zooming can change the
   // times shown. A 200 x 200 item has R = 87 px.
   ChooseRow(vazu::navigation::FindTimeIntervalLowerBound(speed, R * m_map.GetPixelLength()));

   const bool dark = model.GetVisible().GetTraffic().GetModel().IsDarkBackground();
   const int linePen = dark ? m_grayRingPen : m_blueRingPen;
   const int tickPen = dark ? m_grayPen : m_bluePen;
   const QColor text = dark ? QColor(Qt::gray) : QColor(Qt::blue);

   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(s.x()), static_cast<float>(s.y()));
   const float a = PredictionWrapHalfTurn(track - mapDirection);
   painter->AddLine(PredictionAlongTrack(a, PredictionLineStart), PredictionAlongTrack(a, R), linePen, 4.0f, 0.0f);
   if (m_row != nullptr) {
      painter->SetFont(16.0f, text, 1.0f, QColor(Qt::white), 0.5f);
      // Angle 0, straight up, gives 270 and, less half the span, an arc from 263 to 277.
      float arcStart = std::fmod((a + 1.5f * PredictionPi) / PredictionDeg, 360.0f);
      if (arcStart < 0.0f) {
         arcStart += 360.0f;
      }
      arcStart -= PredictionArcSpan / 2;
      // A mark: the pixel distance of the time's point along the track, its
      // label beside the track and an arc across it.
      auto mark = [&](float seconds, const char* label) {
         // Measured through the map's own projection: the true track finds the point on earth,
         // while the map-relative angle a is used for drawing.
         const QPointF p = GetScreenFromPhiR(track, speed * seconds) - s;
         const float r = std::round(static_cast<float>(std::hypot(p.x(), p.y())));
         painter->AddText(label, PredictionAlongTrack(a + PredictionLabelOffset, r), 0.5f, 0.5f);
         painter->AddArc(QPointF(0, 0), r, r, arcStart, PredictionArcSpan, linePen, 6.0f, false, 0.0f);
         return r;
      };
      const QPointF across(std::cos(a), std::sin(a));
      auto tick = [&](float r) {
         const QPointF c = PredictionAlongTrack(a, r);
         painter->AddLine(c - PredictionTickHalf * across, c + PredictionTickHalf * across, tickPen, 1.5f, 0.0f);
      };
      const int count = m_row->divisions;
      const float rInner = mark(m_row->minor, m_row->minorLabel);
      const float d = rInner / static_cast<float>(count);
      const float rOuter = mark(m_row->major, m_row->majorLabel);
      // A spacing of no pixel (a scale far off the row) draws no ticks.
      if (d >= 1.0f && std::isfinite(rOuter)) {
         // With 3 divisions, marks at 30 and 60 and R = 87, d is 10 and the three loops give 10
         // and 20, then 40 and 50, then 70 and 80. The marks themselves get no tick.
         for (int k = 1; k < count; ++k) {
            tick(static_cast<float>(k) * d);
         }
         const float half = std::floor(rOuter / 2);
         for (int k = 1; k < count; ++k) {
            tick(half + static_cast<float>(k) * d);
         }
         for (float r = rOuter + d; r < R; r += d) {
            tick(r);
         }
      }
   }
   painter->PopMatrix();
}

} // namespace panel::chart::items
