#include "app/input/InputStamp.h"

#include "foundation/time/MonotonicClock.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <atomic>

namespace core::input_stamp {

namespace {

// The mark of our own sources in a key event's native modifiers, which the
// window system fills with its own small modifier bits.
constexpr quint32 SourceMark = 0x7A560000u;
constexpr quint32 SourceMask = 0xFFFF0000u;

// The offset learnt from prompt events; before one came, the smallest lag
// of any (too late, maybe) and the loop's last wake.
std::atomic<bool> s_offsetKnown{false};
std::atomic<std::int32_t> s_offset{0};
std::atomic<bool> s_provisionalKnown{false};
std::atomic<std::int32_t> s_provisional{0};
std::atomic<bool> s_idleKnown{false};
std::atomic<std::uint32_t> s_idleAt{0};
std::atomic<bool> s_fresh{false}; // nothing handled since the loop was idle

bool Before(std::uint32_t a, std::uint32_t b) noexcept
{
   return static_cast<std::int32_t>(a - b) < 0;
}

} // namespace

std::unique_ptr<QKeyEvent> MakeKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, std::uint32_t madeAt,
                                   InputSource source)
{
   auto event = std::make_unique<QKeyEvent>(type, key, modifiers, 0, 0, SourceMark | static_cast<quint32>(source),
                                            QString(), false, 1);
   event->setTimestamp(madeAt);
   return event;
}

InputSource SourceOf(const QKeyEvent& key) noexcept
{
   const quint32 native = key.nativeModifiers();
   if ((native & SourceMask) != SourceMark) {
      return InputSource::Posted;
   }
   switch (native & ~SourceMask) {
   case static_cast<quint32>(InputSource::Evdev): return InputSource::Evdev;
   case static_cast<quint32>(InputSource::Grip): return InputSource::Grip;
   default: return InputSource::Posted;
   }
}

std::uint32_t FromWindowSystem(unsigned long stamp, bool learn) noexcept
{
   const std::uint32_t now = common::GetTime();
   const auto lag = static_cast<std::int32_t>(now - static_cast<std::uint32_t>(stamp));
   const bool fresh = s_fresh.exchange(false, std::memory_order_relaxed);
   const bool prompt = learn
                    && (fresh || (s_idleKnown.load() && static_cast<std::int32_t>(now - s_idleAt.load()) <= PromptMs));
   if (prompt && (!s_offsetKnown.load() || lag < s_offset.load())) {
      s_offset = lag;
      s_offsetKnown = true;
   } else if (!s_offsetKnown.load() && (!s_provisionalKnown.load() || lag < s_provisional.load())) {
      s_provisional = lag;
      s_provisionalKnown = true;
   }
   return WindowSystemToMonotonic(stamp);
}

std::uint32_t WindowSystemToMonotonic(unsigned long stamp) noexcept
{
   if (s_offsetKnown.load()) {
      return static_cast<std::uint32_t>(stamp) + static_cast<std::uint32_t>(s_offset.load());
   }
   const std::uint32_t guess = static_cast<std::uint32_t>(stamp) + static_cast<std::uint32_t>(s_provisional.load());
   // Delivered late before the clock is known: made before the loop was
   // last idle for all we know, so a window shown since does not take it.
   if (s_idleKnown.load() && Before(s_idleAt.load(), guess)) {
      return s_idleAt.load();
   }
   return guess;
}

void NoteLoopIdle(std::uint32_t at) noexcept
{
   s_idleAt = at;
   s_idleKnown = true;
   s_fresh.store(true, std::memory_order_relaxed);
}

void NoteLoopBusy() noexcept
{
   s_fresh.store(false, std::memory_order_relaxed);
}

void ForgetWindowSystemClock() noexcept
{
   s_offsetKnown = false;
   s_provisionalKnown = false;
   s_provisional = 0;
   s_idleKnown = false;
   s_fresh = false;
}

bool IsKey(QEvent::Type type) noexcept
{
   return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool IsPointer(QEvent::Type type) noexcept
{
   switch (type) {
   case QEvent::MouseButtonPress:
   case QEvent::MouseButtonDblClick:
   case QEvent::MouseButtonRelease:
   case QEvent::MouseMove:
   case QEvent::TouchBegin:
   case QEvent::TouchUpdate:
   case QEvent::TouchEnd:
   case QEvent::TouchCancel:
   case QEvent::Wheel: return true;
   default: return false;
   }
}

bool IsInput(QEvent::Type type) noexcept
{
   return IsKey(type) || IsPointer(type);
}

std::unique_ptr<QEvent> Clone(const QEvent& event)
{
   std::unique_ptr<QInputEvent> copy;
   switch (event.type()) {
   case QEvent::KeyPress:
   case QEvent::KeyRelease: {
      const auto& e = static_cast<const QKeyEvent&>(event);
      copy = std::make_unique<QKeyEvent>(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
                                         e.nativeModifiers(), e.text(), e.isAutoRepeat(), e.count());
      break;
   }
   case QEvent::MouseButtonPress:
   case QEvent::MouseButtonDblClick:
   case QEvent::MouseButtonRelease:
   case QEvent::MouseMove: {
      const auto& e = static_cast<const QMouseEvent&>(event);
      copy = std::make_unique<QMouseEvent>(e.type(), e.localPos(), e.windowPos(), e.screenPos(), e.button(),
                                           e.buttons(), e.modifiers(), e.source());
      break;
   }
   case QEvent::TouchBegin:
   case QEvent::TouchUpdate:
   case QEvent::TouchEnd:
   case QEvent::TouchCancel: {
      const auto& e = static_cast<const QTouchEvent&>(event);
      auto touch = std::make_unique<QTouchEvent>(e.type(), e.device(), e.modifiers(), e.touchPointStates(),
                                                 e.touchPoints());
      touch->setWindow(e.window());
      copy = std::move(touch);
      break;
   }
   case QEvent::Wheel: {
      const auto& e = static_cast<const QWheelEvent&>(event);
      copy = std::make_unique<QWheelEvent>(e.position(), e.globalPosition(), e.pixelDelta(), e.angleDelta(),
                                           e.buttons(), e.modifiers(), e.phase(), e.inverted(), e.source());
      break;
   }
   default: return nullptr;
   }
   copy->setTimestamp(static_cast<const QInputEvent&>(event).timestamp());
   return copy;
}

} // namespace core::input_stamp
