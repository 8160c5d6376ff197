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

std::atomic<bool> s_offsetKnown{false};
std::atomic<std::int32_t> s_offset{0};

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

std::uint32_t FromWindowSystem(unsigned long stamp) noexcept
{
   const auto lag = static_cast<std::int32_t>(common::GetTime() - static_cast<std::uint32_t>(stamp));
   if (!s_offsetKnown.load() || lag < s_offset.load()) {
      s_offset = lag;
      s_offsetKnown = true;
   }
   return WindowSystemToMonotonic(stamp);
}

std::uint32_t WindowSystemToMonotonic(unsigned long stamp) noexcept
{
   return static_cast<std::uint32_t>(stamp) + static_cast<std::uint32_t>(s_offset.load());
}

void ForgetWindowSystemClock() noexcept
{
   s_offsetKnown = false;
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
