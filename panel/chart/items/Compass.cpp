/*
 * Draws the compass rose from one quarter image turned four times, then the labels and the
 * desired-track bug as separate shapes. Initialize derives the radius from the item's size and
 * builds the bug. PrepareDraw renders the quarter for that radius, so it must follow Initialize.
 * Draw also stores the rose's centre, which OnLongTouch needs to turn a touch into an azimuth.
 */
#include "panel/chart/items/Compass.h"

#include "panel/ChartSources.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/modern/ModernCommon.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

namespace panel::chart::items {

namespace {

constexpr float CompassPi = std::numbers::pi_v<float>;
constexpr float CompassDeg = CompassPi / 180.0f;
constexpr float RoseLabelGap = 8.0f;             // px outside the ring
constexpr float RoseMinorTicksAboveRadius = 150; // px

// Labels every 30 degrees: the cardinal letters and the tens of degrees.
constexpr std::array<const char*, 12> kRoseLabels = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};

float RoseToDegrees(float radians)
{
   return radians / CompassDeg;
}

QPolygonF RoseBugPolygon(std::initializer_list<QPointF> points)
{
   QPolygonF polygon;
   for (const QPointF& p : points) {
      polygon.append(p);
   }
   return polygon;
}

} // namespace

Compass::Compass(const PanelItemMap& map) : AbstractItem(QStringLiteral("compass"), QRect(0, 0, 200, 200)), m_map(map)
{
}

void Compass::Initialize(PainterGL* painter)
{
   AbstractItem::Initialize(painter);
   // The shorter side decides, so the rose fits both ways: 800 x 480 gives a radius of about 187
   // px.
   m_radius = 0.39f * static_cast<float>(std::min(GetWidth(), GetHeight()));
   CreateBug(m_radius);
}

// Works in whole pixels with the tip at y = 0 and the body towards negative y. For r = 187, a, b
// and c are 2, 7 and 20: the right half runs from x = 2 to 9 and up to y = -27, leaving a gap of 4
// px between the halves.
void Compass::CreateBug(float r)
{
   const int a = static_cast<int>(0.013f * r);
   const int b = static_cast<int>(0.04f * r);
   const int c = static_cast<int>(0.11f * r);
   m_bugRight = RoseBugPolygon(
      {{double(a), double(-(b + c))}, {double(a), 0}, {double(a + b), double(-b)}, {double(a + b), double(-(b + c))}});
   m_bugLeft.clear();
   for (const QPointF& p : m_bugRight) {
      m_bugLeft.append(QPointF(-static_cast<int>(p.x()), static_cast<int>(p.y())));
   }
   // Indices refer to the point order of their own polygon, and mirroring reverses the winding, so
   // each half is triangulated by itself.
   m_bugRightIndices = PainterGL::Triangulate(m_bugRight);
   m_bugLeftIndices = PainterGL::Triangulate(m_bugLeft);
}

QImage Compass::CreateQuadrant(float r)
{
   QPainter p;
   // At least one pixel, so that a zero radius still gives an image to paint on.
   const int side = std::max(1, static_cast<int>(r));
   QImage image = Commons::CreateBackgroundAndPainter(p, QSize(side, side), Qt::transparent);
   p.translate(r, r);
   // The wide white pass goes completely under the thin black one. Drawing both pens tick by tick
   // would let a later white stroke cover black lines already there.
   const std::array<QPen, 2> passes = {QPen(QColor(255, 255, 255, 200), 5, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin),
                                       QPen(QColor(Qt::black), 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin)};
   auto tick = [&p](float t, float from, float to) {
      const float s = std::sin(t * CompassDeg);
      const float c = std::cos(t * CompassDeg);
      p.drawLine(QPointF(-from * s, -from * c), QPointF(-to * s, -to * c));
   };
   for (const QPen& pen : passes) {
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      // Qt counts in sixteenths of a degree, anticlockwise from 3 o'clock. The arc starts at the
      // top, and its part past 9 o'clock falls outside the image.
      p.drawArc(QRectF(-0.9 * r + 1, -0.9 * r + 1, 1.8 * r - 2, 1.8 * r - 2), 90 * 16, 180 * 16);
      // The ticks at 0 and 90 lie on the image's edges, where the neighbouring quarter supplies
      // the other half of the line.
      for (int t = 0; t <= 90; t += 10) {
         tick(static_cast<float>(t), 0.9f * r, 0.95f * r + 2);
      }
      if (r > RoseMinorTicksAboveRadius) {
         for (int t = 5; t < 90; t += 10) {
            tick(static_cast<float>(t), 0.9f * r, 0.93f * r);
         }
      }
   }
   // The painter was declared before the image and would outlive it, so it has to let go of it
   // here.
   p.end();
   return image;
}

void Compass::PrepareDraw(PainterGL* painter)
{
   m_quadrant = painter->GetAtlas().AddImage(CreateQuadrant(m_radius), std::string());
}

void Compass::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_map.GetSources() == nullptr) {
      return;
   }
   const ChartSources& model = *m_map.GetSources();
   const float r = m_radius;
   m_cx = GetWidth() / 2.0;
   // Offset 0 is the middle of the item; -0.5 on a height of 480 puts the centre at 360.
   m_cy = GetHeight() * (0.5 - 0.5 * m_map.GetVerticalOffset());
   const float rotation = RoseToDegrees(model.GetVisible().ConvertAzimuth(m_map.GetMapDirection()));

   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(m_cx), static_cast<float>(m_cy));
   painter->GetMatrix().rotate(-rotation, 0, 0, 1);
   for (int i = 0; i < 4; ++i) {
      // The last two arguments are width and height, so the quarter's bottom-right corner lies on
      // the centre. Four turns of 90 degrees bring the matrix back to -rotation, which the labels
      // and the bug build on.
      painter->AddImage(QRectF(-r, -r, r, r), m_quadrant);
      painter->GetMatrix().rotate(90.0f, 0, 0, 1);
   }

   painter->SetTopLayer();
   painter->SetFont(26.0f, QColor(Qt::white), 1.1f, QColor(Qt::black), 0.3f);
   for (std::size_t i = 0; i < kRoseLabels.size(); ++i) {
      const float t = static_cast<float>(i) * 30.0f * CompassDeg;
      painter->PushMatrix();
      painter->GetMatrix().translate((r + RoseLabelGap) * std::sin(t), -(r + RoseLabelGap) * std::cos(t));
      // Undoes the rose's turn at the label's own place, so the letters stay upright.
      painter->GetMatrix().rotate(rotation, 0, 0, 1);
      painter->AddText(kRoseLabels[i], QPointF(0, 0), 0.5f, 0.5f);
      painter->PopMatrix();
   }

   const float desired = std::get<0>(model.GetVisible().GetNavigation().GetResult().GetDesiredAzimuthDistanceTime());
   // Adds to the -rotation in force: a desired track of 120 degrees with 90 up stands 30 degrees
   // right of the top. The shift by 0.9 r then sets the tip on the ring.
   painter->GetMatrix().rotate(RoseToDegrees(model.GetVisible().ConvertAzimuth(desired)), 0, 0, 1);
   painter->GetMatrix().translate(0, -0.9f * r);
   const unsigned int bugColour = modern::Pack(QColor(20, 210, 210));
   painter->AddArea(std::span<const QPointF>(m_bugLeft.constData(), static_cast<std::size_t>(m_bugLeft.size())),
                    m_bugLeftIndices, bugColour);
   painter->AddArea(std::span<const QPointF>(m_bugRight.constData(), static_cast<std::size_t>(m_bugRight.size())),
                    m_bugRightIndices, bugColour);
   painter->PopMatrix();
}

bool Compass::IsVisible() const
{
   const ChartSources* model = m_map.GetSources();
   return AbstractItem::IsVisible()
       && (model == nullptr || !model->GetVisible().GetTraffic().GetModel().IsDarkBackground());
}

// Takes touches less than a fifth of the radius from it, for 187 px about 150 to 224 px from the
// centre of the last Draw.
bool Compass::OnLongTouch(const QPoint& p)
{
   const double dx = p.x() - m_cx;
   const double dy = p.y() - m_cy;
   const double d = std::hypot(dx, dy);
   const ChartSources* model = m_map.GetSources();
   if (model == nullptr || std::abs(d - m_radius) >= m_radius / 5) {
      return false;
   }
   // atan2(dx, -dy) is 0 at the top and grows clockwise. A touch to the right gives 90 degrees,
   // and with east up the sum is 180.
   const float azimuth = vazu::ModelBase::WrapAzimuth(static_cast<float>(std::atan2(dx, -dy))
                                                      + m_map.GetMapDirection());
   model->GetVisible().SetNavigationBugAzimuth(azimuth, vazu::navigation::Action::Local, vazu::ActivateAP::No);
   return true;
}

} // namespace panel::chart::items
