/*
 * Shows a countdown box driven by a cool-down source and lets gestures dismiss it. PrepareDraw
 * puts three ring colours and two box backgrounds into the atlas; Draw then picks among them by
 * the time left and by the pressed flag. That flag is the item's own state, set when a touch
 * starts and cleared by a release, a dismissal or the touch-ended notification. The remaining time
 * is read from the source at each Draw.
 */
#include "panel/items/engine/EngineShutOff.h"

#include "foundation/text/Format.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>

namespace panel::item {

namespace {

// The state of the advice in which the notice shows.
constexpr int CoolingDownState = 2;

// The outline is inset by 2 pixels so that the pen, at most 3 wide here and centred on the edge,
// is not cut off at the image border.
QImage ShutOffBackground(QSize size, const QColor& fill, const QColor& pen, int penWidth)
{
   QImage image(size, QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QPainter p(&image);
   p.setRenderHint(QPainter::Antialiasing, true);
   p.setBrush(fill);
   p.setPen(QPen(pen, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   p.drawRoundedRect(QRectF(2, 2, size.width() - 4, size.height() - 4), 10, 10, Qt::AbsoluteSize);
   return image;
}

} // namespace

EngineShutOff::EngineShutOff(AbstractCoolDownSource* source)
   : AbstractItem(QStringLiteral("ShutOff"), QRect()), m_source(source)
{
}

bool EngineShutOff::IsVisible() const
{
   return m_source != nullptr && m_source->GetState() == CoolingDownState;
}

void EngineShutOff::Notify(unsigned int code)
{
   // The touch ended without a release here (the page changed or a window
   // opened under the finger): the box no longer shows it pressed.
   if (code == NotifyTouchEnded) {
      m_pressed = false;
   }
}

bool EngineShutOff::OnTouchStart(const QPoint&)
{
   m_pressed = true;
   return true;
}

bool EngineShutOff::OnTouch(const QPoint&)
{
   m_pressed = false;
   return true;
}

// Clearing the flag here matters because the notice may vanish under the finger; otherwise it
// could come back looking pressed.
void EngineShutOff::Dismiss()
{
   if (m_source != nullptr) {
      m_source->Dismiss();
   }
   m_pressed = false;
}

bool EngineShutOff::OnLongTouch(const QPoint&)
{
   Dismiss();
   return true;
}

bool EngineShutOff::OnPan(const QPoint& start, const QPoint& now)
{
   // The distance is the sum of both axes and must exceed the limit: a move of (6, 4) gives 10 and
   // keeps the notice, (6, 5) dismisses it.
   if (std::abs(now.x() - start.x()) + std::abs(now.y() - start.y()) > PanDismiss) {
      Dismiss();
   }
   return true;
}

// The result is not clamped, so a remaining time above the countdown gives more than 1. With 30 of
// 120 seconds left it is 0.25.
std::optional<float> EngineShutOff::Fraction(int remaining, int countdown) noexcept
{
   if (countdown <= 0) {
      return std::nullopt;
   }
   const float f = static_cast<float>(remaining) / static_cast<float>(countdown);
   return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
}

// Exactly 0.1 is already yellow and exactly 0.5 is red; a negative fraction falls into blue.
EngineShutOff::Ring EngineShutOff::RingOf(float fraction) noexcept
{
   if (fraction < 0.1f) {
      return Ring::Blue;
   }
   return fraction < 0.5f ? Ring::Yellow : Ring::Red;
}

void EngineShutOff::PrepareDraw(PainterGL* painter)
{
   // The order has to match the enumerators of Ring, since Draw uses the enum value as the index
   // into m_rings.
   const parameter::Color colours[] = {parameter::Color::Red, parameter::Color::Yellow, parameter::Color::Blue};
   for (int i = 0; i < 3; ++i) {
      const QColor c = Commons::GetColor(colours[i]);
      m_rings[i] = painter->GetAtlas().AddImage(16, {{0.0f, c}, {0.8f, c}}, std::string());
   }
   const QSize size = GetSize();
   if (size.isEmpty()) {
      return;
   }
   m_normal = painter->GetAtlas().AddImage(ShutOffBackground(size, QColor(0, 0, 0, 180), Qt::gray, 2), std::string());
   m_pressedBackground = painter->GetAtlas().AddImage(ShutOffBackground(size, QColor(0, 0, 50, 180), Qt::cyan, 3),
                                                      std::string());
}

void EngineShutOff::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_source == nullptr) {
      return;
   }
   const int w = GetWidth();
   const int h = GetHeight();
   const int remaining = m_source->GetRemaining();
   const std::optional<float> fraction = Fraction(remaining, m_source->GetCountdown());

   painter->SetTopLayer();
   painter->AddImage(QRectF(0, 0, w, h), m_pressed ? m_pressedBackground : m_normal);
   painter->SetFont(20.0f, Qt::white, 1.0f, Qt::black, -1.0f);
   painter->AddText("Cooling down ...", QPointF(w / 2, h / 10), 0.5f, 0.5f);
   // Lowered by a tenth of the height to leave room for the title. With h = 200 the centre is at
   // 120 and the radius 60, so the ring spans 60 to 180.
   const QPointF centre(w * 0.5, h * 0.5 + h / 10);
   // Without a countdown length there is no fraction to show: no ring, but
   // the seconds still count.
   if (fraction) {
      const int ring = m_rings[static_cast<int>(RingOf(*fraction))];
      // The sweep is proportional to the time left: a fraction of 0.25 gives 90 degrees.
      painter->AddArc(centre, 0.3f * static_cast<float>(h), 0.3f * static_cast<float>(h), -90.0f, *fraction * 360.0f,
                      ring, 15.0f, false, 0.0f);
   }
   painter->SetFont(30.0f, Qt::white, 1.1f, Qt::black, -1.0f);
   painter->AddText(common::FormatInt(remaining), centre, 0.5f, 0.5f);
}

} // namespace panel::item
