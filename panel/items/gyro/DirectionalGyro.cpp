/*
 * Draws a compass rose that turns under a fixed aircraft picture, and turns a long touch near the
 * ring into a heading bug. PrepareDraw has to run before Draw: it puts the still picture and the
 * tick pen into the atlas and builds the bug's polygons, which Draw then uses by id and index.
 * Draw takes one azimuth reading per frame and turns the matrix by it, so ticks, labels and bug
 * are placed in rose coordinates. The heading source holds the bug as a true azimuth; BugOnRose
 * converts it to the display's reference and BugFromTouch converts back.
 */
#include "panel/items/gyro/DirectionalGyro.h"

#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "panel/items/utils/Blink.h"
#include "state/format/AzimuthData.h"

#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include <cmath>
#include <numbers>

namespace panel::item {

namespace {

constexpr float GyroTwoPi = 2.0f * std::numbers::pi_v<float>;

float WrapTwoPi(float a) noexcept
{
   a = std::fmod(a, GyroTwoPi);
   return a < 0.0f ? a + GyroTwoPi : a;
}

// A palette colour packed for the painter's areas: red in the low byte.
unsigned int PackGyro(const QColor& c) noexcept
{
   // Opaque pure red packs to 0xFF0000FF and opaque pure blue to 0xFFFF0000.
   return (static_cast<unsigned>(c.alpha()) << 24) | (static_cast<unsigned>(c.blue()) << 16)
        | (static_cast<unsigned>(c.green()) << 8) | static_cast<unsigned>(c.red());
}

} // namespace

GyroDirectionalGaugeRound::GyroDirectionalGaugeRound(AbstractHeadingSource* heading, const QPixmap* bezel)
   : AbstractItem(QStringLiteral("direction indicator"), QRect(0, 0, 200, 200)), m_heading(heading), m_bezel(bezel)
{
}

GyroDirectionalGaugeRound::~GyroDirectionalGaugeRound() = default;

int GyroDirectionalGaugeRound::GetRadius() const
{
   // At the initial 200 x 200 this is 100 - 11 = 89, the radius of the numbers given below.
   return std::min(GetWidth(), GetHeight()) / 2 - 11;
}

int GyroDirectionalGaugeRound::TickLength(int degrees, int radius) noexcept
{
   // The widest step is tested first, since 90 also divides by 30 and by 10. Radius 89 gives
   // lengths of 11, 8, 7 and 3 by integer division.
   if (degrees % 90 == 0) {
      return radius / 8;
   }
   if (degrees % 30 == 0) {
      return radius / 10;
   }
   if (degrees % 10 == 0) {
      return radius / 12;
   }
   return radius / 24;
}

float GyroDirectionalGaugeRound::TickWidth(int degrees) noexcept
{
   if (degrees % 90 == 0) {
      return 6.0f;
   }
   return degrees % 30 == 0 ? 4.0f : 3.0f;
}

const char* GyroDirectionalGaugeRound::RoseLabel(int degrees) noexcept
{
   switch (degrees) {
   case 0: return "N";
   case 30: return "3";
   case 60: return "6";
   case 90: return "E";
   case 120: return "12";
   case 150: return "15";
   case 180: return "S";
   case 210: return "21";
   case 240: return "24";
   case 270: return "W";
   case 300: return "30";
   case 330: return "33";
   default: return "";
   }
}

const char* GyroDirectionalGaugeRound::Title(const vazu::AzimuthData& azimuth) noexcept
{
   // A reference other than true north counts as magnetic, here as in the bug conversions.
   const bool magnetic = azimuth.reference != vazu::AzimuthRef::TrueNorth;
   if (azimuth.mode == vazu::AzimuthMode::Heading) {
      return magnetic ? "Magnetic Heading" : "True Heading";
   }
   return magnetic ? "Magnetic Track" : "True Track";
}

float GyroDirectionalGaugeRound::BugOnRose(const vazu::AzimuthData& azimuth, float desiredTrue) noexcept
{
   if (azimuth.reference == vazu::AzimuthRef::TrueNorth) {
      return desiredTrue;
   }
   // Example in degrees: a desired 10 true with declination 15 is -5, which wraps to 355 on the
   // rose.
   return WrapTwoPi(desiredTrue - azimuth.declination);
}

float GyroDirectionalGaugeRound::BugFromTouch(const vazu::AzimuthData& azimuth, float touchAngle) noexcept
{
   // The rose shows the displayed azimuth at the top: the touched point of
   // the rose is that azimuth plus the touch angle, in the display's
   // reference; the bug is kept true.
   float bug = azimuth.azimuth + touchAngle;
   // Adds back what BugOnRose subtracts. In degrees: 350 shown, touched 30 right of the top,
   // declination 5 gives 385, kept as 25 true.
   if (azimuth.reference != vazu::AzimuthRef::TrueNorth) {
      bug += azimuth.declination;
   }
   return WrapTwoPi(bug);
}

bool GyroDirectionalGaugeRound::ShowsNotMoving(const vazu::AzimuthData& azimuth, bool blinkOn) noexcept
{
   return azimuth.mode != vazu::AzimuthMode::Heading && !azimuth.moving && blinkOn;
}

QImage GyroDirectionalGaugeRound::CreateBackground() const
{
   const int w = GetWidth();
   const int h = GetHeight();
   const int r = GetRadius();
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), Qt::black);
   if (m_bezel != nullptr && !m_bezel->isNull()) {
      // Radius 89 makes the bezel 212 wide, so on a 200 wide item it starts at -6 and its rim is
      // cut off at the edges.
      const int side = 2 * (r + 17);
      p.drawPixmap(QRect(w / 2 - side / 2, h / 2 - side / 2, side, side), *m_bezel);
   }
   // From here the origin is the centre and y points up, which the aircraft polygon and the axis
   // marks are drawn in.
   p.translate(w / 2, h / 2);
   p.scale(1, -1);
   p.setBrush(GetStdColor(Color::Grey));
   p.setPen(QPen(QBrush(Qt::lightGray), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   p.drawPolygon(QPolygon(Commons::MakeAirplanePolygon(r)));

   p.setPen(QPen(GetStdColor(Color::Yellow), 1.5));
   const int l = static_cast<int>(0.71 * r);
   const int m = static_cast<int>(0.56 * r);
   const int o = static_cast<int>(0.63 * r);
   // Four marks, one on each half axis, from the given distance out to l. Radius 89 gives 49 to 63
   // on the main axes and, after the turn by 45 degrees, the shorter 56 to 63 on the diagonals.
   const auto axes = [&p, l](int from) {
      p.drawLine(-from, 0, -l, 0);
      p.drawLine(from, 0, l, 0);
      p.drawLine(0, -from, 0, -l);
      p.drawLine(0, from, 0, l);
   };
   axes(m);
   p.rotate(45);
   axes(o);
   // The painter must let go of the image before the image is handed out.
   p.end();
   return image;
}

void GyroDirectionalGaugeRound::CreateBug()
{
   // The left half is built by appending, so a second pass would double its points.
   if (!m_bugRight.isEmpty()) {
      return; // made once, for the first radius
   }
   const float r = static_cast<float>(GetRadius());
   m_bugRight = QPolygonF(Commons::MakeAzimuthRightHalfBug(static_cast<int>(0.045f * r), static_cast<int>(0.145f * r)));
   // Moves the half to the top of the rose, just outside the ring, and a little to the right;
   // mirroring x then keeps the left half equally far from the middle.
   m_bugRight.translate(std::trunc(0.02f * r), -r - 1.0f);
   for (const QPointF& point : m_bugRight) {
      m_bugLeft << QPointF(-point.x(), point.y());
   }
   m_bugLeftIndices = PainterGL::Triangulate(m_bugLeft);
   m_bugRightIndices = PainterGL::Triangulate(m_bugRight);
}

void GyroDirectionalGaugeRound::PrepareDraw(PainterGL* painter)
{
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   m_tickPen = painter->GetAtlas().AddImage(16, {{0.0f, Qt::white}, {0.5f, Qt::white}}, std::string());
   CreateBug();
}

void GyroDirectionalGaugeRound::DrawRose(PainterGL* painter, int radius)
{
   Commons::UseFont(painter, FontSize::Medium, Color::White, 1.0f, Color::Black, -1.0f);
   const float fh = static_cast<float>(Commons::GetFontHeight(FontSize::Medium));
   const float r = static_cast<float>(radius);
   // Measured from the longest tick, so that labels at long and short ticks lie on one circle.
   const float labelCentre = r - static_cast<float>(radius / 8) - 5.0f - fh / 2.0f;
   painter->PushMatrix();
   for (int t = 0; t < 360; t += 5) {
      const float length = static_cast<float>(TickLength(t, radius));
      // Each tick is drawn at the top; the matrix turns 5 degrees after each of the 72 steps to
      // bring the next one there.
      painter->AddLine(0.0f, -r, 0.0f, -r + length, m_tickPen, TickWidth(t), 0.0f);
      if (t % 30 == 0) {
         painter->AddText(RoseLabel(t), QPointF(0.0, -labelCentre), 0.5f, 0.5f);
      }
      painter->GetMatrix().rotate(5.0f, 0.0f, 0.0f, 1.0f);
   }
   // Drops the summed rotations with their rounding, so that the bug starts from the exact rose
   // angle.
   painter->PopMatrix();
}

void GyroDirectionalGaugeRound::DrawBug(PainterGL* painter, const vazu::AzimuthData& azimuth)
{
   const float desired = m_heading != nullptr ? m_heading->GetDesiredAzimuth() : 0.0f;
   // The polygons stand at the top of the rose, so a rotation alone places them. It is not undone
   // here: Draw pops the matrix right after.
   painter->GetMatrix().rotate(qRadiansToDegrees(BugOnRose(azimuth, desired)), 0.0f, 0.0f, 1.0f);
   const unsigned int orange = PackGyro(GetStdColor(Color::Orange));
   painter->AddArea(std::span<const QPointF>(m_bugLeft.data(), static_cast<std::size_t>(m_bugLeft.size())),
                    m_bugLeftIndices, orange);
   painter->AddArea(std::span<const QPointF>(m_bugRight.data(), static_cast<std::size_t>(m_bugRight.size())),
                    m_bugRightIndices, orange);
}

void GyroDirectionalGaugeRound::Draw(PainterGL* painter)
{
   const vazu::AzimuthData az = m_heading != nullptr ? m_heading->GetAzimuthData() : vazu::AzimuthData{};
   const int w = GetWidth();
   const int h = GetHeight();
   const float cx = static_cast<float>(w / 2);
   const float cy = static_cast<float>(h / 2);
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, w, h), m_background);
   Commons::UseFont(painter, FontSize::Small, Color::White, 1.0f, Color::Black, -1.0f);
   painter->AddText(Title(az), QPointF(cx, 1.41f * cy), 0.5f, 0.5f);

   const int r = GetRadius();
   painter->PushMatrix();
   painter->GetMatrix().translate(cx, cy);
   // Turning by minus the azimuth brings it to the top: at 90 degrees the E stands there.
   painter->GetMatrix().rotate(-qRadiansToDegrees(az.azimuth), 0.0f, 0.0f, 1.0f);
   DrawRose(painter, r);
   DrawBug(painter, az);
   painter->PopMatrix();

   // After the pop, so this text and the cross stay upright.
   if (ShowsNotMoving(az, utils::IsBlinkBitSet())) {
      // In the rose's font.
      Commons::UseFont(painter, FontSize::Medium, Color::White, 1.0f, Color::Black, -1.0f);
      painter->AddText("Not moving", QPointF(0.5 * w, 0.3 * h), 0.5f, 0.5f);
   }
   if (!common::IsFreshStamp(az.time, common::GetMonotonicMs())) {
      const float half = 0.71f * static_cast<float>(r);
      painter->AddCross(QRectF(cx - half, cy - half, 2.0f * half, 2.0f * half));
   }
}

bool GyroDirectionalGaugeRound::OnLongTouch(const QPoint& point)
{
   const int dx = point.x() - GetWidth() / 2;
   const int dy = point.y() - GetHeight() / 2;
   const double d = std::hypot(dx, dy);
   const int r = GetRadius();
   // Only a band around the ring takes the touch: with radius 89, distances between 67 and 111
   // from the centre. Otherwise false is returned and the bug stays.
   if (!(std::abs(d - r) < r / 4) || m_heading == nullptr) {
      return false;
   }
   // With x first and y negated the angle runs clockwise from the top: a touch at the right gives
   // pi/2, one at the left -pi/2, which BugFromTouch wraps.
   const float touch = static_cast<float>(std::atan2(dx, -dy));
   m_heading->SetHeadingBug(BugFromTouch(m_heading->GetAzimuthData(), touch));
   return true;
}

} // namespace panel::item
