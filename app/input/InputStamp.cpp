#include "app/input/InputStamp.h"

#include "foundation/time/MonotonicClock.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <qpa/qwindowsysteminterface_p.h>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>

#if TARVO_X11_CLOCK
#include <QX11Info>
#endif

namespace core::input_stamp {

namespace {

// The mark of our own sources in a key event's native modifiers, which the
// window system fills with its own small modifier bits.
constexpr quint32 SourceMark = 0x7A560000u;
constexpr quint32 SourceMask = 0xFFFF0000u;

std::atomic<bool> s_offsetKnown{false};
std::atomic<std::int32_t> s_offset{0};

// The server's clock, read on the GUI thread.
ClockReader s_reader;               // a stand-in; empty: the X server's
bool s_read = false;                // read (or found unreadable) since forgotten
std::uint32_t s_readAt = 0;         // monotonic
const void* s_connection = nullptr; // the X connection it was read on
constexpr int ReadTries = 3;        // round trips at most for one reading
constexpr std::int32_t TightMs = 2; // a reading this close needs no other

// The X connection the application's window system talks on; null without
// X.
const void* Connection()
{
#if TARVO_X11_CLOCK
   if (QX11Info::isPlatformX11()) {
      return QX11Info::connection();
   }
#endif
   return nullptr;
}

std::optional<std::uint32_t> ServerTime()
{
   if (s_reader) {
      return s_reader();
   }
#if TARVO_X11_CLOCK
   if (QX11Info::isPlatformX11()) {
      // A property changed on the root window; the server stamps its
      // notice with its time.
      const auto time = static_cast<std::uint32_t>(QX11Info::getTimestamp());
      return time != 0 ? std::optional<std::uint32_t>(time) : std::nullopt;
   }
#endif
   // Without X (Qt's evdev touch on the board, the offscreen platform) Qt
   // stamps what its platform hands over with a clock of its own: read it
   // as the server's, so the first touch too has its made time.
   const QElapsedTimer& qtClock = QWindowSystemInterfacePrivate::eventTime;
   if (qtClock.isValid()) {
      return static_cast<std::uint32_t>(qtClock.elapsed());
   }
   return std::nullopt;
}

// The offset (monotonic minus server) lies between lowest and highest.
struct Bounds
{
   std::int32_t lowest = 0;
   std::int32_t highest = 0;
};

// The offset bounded by round trips to the server, the tightest of a few;
// empty where its clock cannot be read.
std::optional<Bounds> ReadOffset()
{
   std::optional<Bounds> bounds;
   for (int i = 0; i < ReadTries; ++i) {
      const std::uint32_t before = common::GetTime();
      const std::optional<std::uint32_t> server = ServerTime();
      const std::uint32_t after = common::GetTime();
      if (!server.has_value()) {
         break;
      }
      const Bounds trip{static_cast<std::int32_t>(before - *server), static_cast<std::int32_t>(after - *server)};
      // Each trip holds the offset: so does their overlap (none: a clock
      // was set meanwhile, the last trip holds).
      if (bounds.has_value() && std::max(bounds->lowest, trip.lowest) <= std::min(bounds->highest, trip.highest)) {
         bounds = Bounds{std::max(bounds->lowest, trip.lowest), std::min(bounds->highest, trip.highest)};
      } else {
         bounds = trip;
      }
      if (bounds->highest - bounds->lowest <= TightMs) {
         break;
      }
   }
   return bounds;
}

// Reads the server's clock when it was not read since forgotten, on
// another connection, or ReadAgainMs ago. An offset learnt before that
// still lies within the reading is kept (it is the tighter); one outside
// (the clocks drifted, another server) gives way to the reading's later
// bound.
void ReadWhenDue(std::uint32_t now)
{
   const void* connection = s_reader ? nullptr : Connection();
   if (s_read && connection == s_connection && now - s_readAt < ReadAgainMs) {
      return;
   }
   if (connection != s_connection) {
      s_offsetKnown = false;
      s_connection = connection;
   }
   s_read = true;
   s_readAt = now;
   const std::optional<Bounds> bounds = ReadOffset();
   if (!bounds.has_value()) {
      return;
   }
   const std::int32_t offset = s_offset.load();
   if (!s_offsetKnown.load() || offset < bounds->lowest || offset > bounds->highest) {
      s_offset = bounds->highest;
      s_offsetKnown = true;
   }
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

std::uint32_t FromWindowSystem(unsigned long stamp) noexcept
{
   const std::uint32_t now = common::GetTime();
   ReadWhenDue(now);
   // Made no later than it arrived: a smaller lag bounds the offset closer.
   const auto lag = static_cast<std::int32_t>(now - static_cast<std::uint32_t>(stamp));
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
   s_read = false;
}

void SetWindowSystemClockReader(ClockReader reader)
{
   s_reader = std::move(reader);
   ForgetWindowSystemClock();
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
