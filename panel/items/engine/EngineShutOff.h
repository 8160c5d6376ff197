#pragma once

#include "panel/AbstractItem.h"

#include <cstdint>
#include <optional>

namespace panel::item {

class AbstractCoolDownSource;

// The engine cool-down notice: while the advice counts down, "Cooling
// down ..." over a ring that shrinks with the time left and the seconds in
// its centre. A long touch or a pan dismisses the advice; a touch only shows
// the pressed background while the finger is down.
class EngineShutOff : public AbstractItem
{
public:
   // The ring's colour by the fraction left.
   enum class Ring : std::uint8_t
   {
      Red,
      Yellow,
      Blue,
   };
   // A pan farther than this (|dx| + |dy|, pixels) dismisses.
   static constexpr int PanDismiss = 10;

   explicit EngineShutOff(AbstractCoolDownSource* source);

   bool IsVisible() const override;
   void Notify(unsigned int code) override;
   bool OnTouchStart(const QPoint& point) override;
   bool OnTouch(const QPoint& point) override;
   bool OnLongTouch(const QPoint& point) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   void PrepareDraw(PainterGL* painter) override;
   void Draw(PainterGL* painter) override;

   // The fraction of the countdown left; none for a countdown length of 0
   // (or below), which has no finite fraction: then no ring is drawn.
   static std::optional<float> Fraction(int remaining, int countdown) noexcept;
   static Ring RingOf(float fraction) noexcept;
   bool IsPressed() const noexcept { return m_pressed; }

private:
   void Dismiss();

   AbstractCoolDownSource* m_source;
   int m_rings[3] = {0, 0, 0};
   int m_normal = 0;
   int m_pressedBackground = 0;
   bool m_pressed = false;
};

} // namespace panel::item
