#pragma once

#include <QEvent>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QInputEvent;
class QKeyEvent;

namespace core {

// Where a pilot's input came from.
enum class InputSource
{
   WindowSystem, // keys, touches and pointer of X (or of Qt's own evdev on the board)
   Evdev,        // the board's keys and knob, read by the key handler
   Grip,         // the stick grip's keys, from the bus
   Posted,       // any other key event posted to the application
};

// Every input event carries the time it was made, in the monotonic clock's
// milliseconds (common::GetTime): the evdev record's time, the grip frame's
// arrival, the window system's stamp moved onto that clock.
namespace input_stamp {

// A key event of the board's readers or the grip, stamped when it was made
// and marked with its source.
std::unique_ptr<QKeyEvent> MakeKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, std::uint32_t madeAt,
                                   InputSource source);
// The source a posted key event was marked with; Posted when unmarked.
InputSource SourceOf(const QKeyEvent& key) noexcept;

// The window system's stamp of an event on the monotonic clock. X stamps
// with its server's clock. The offset between the two is read from the
// server with a round trip (at the first event, on a new connection, and
// again every ReadAgainMs for drift): the server's time lies between the
// monotonic times before and after, and the later bound is taken, so an
// event counts as made at most that round trip later than it was. Events
// only tighten it: one never arrives before it was made, so a lag smaller
// than the offset lowers it, and a late event (a larger lag) changes
// nothing. Where the clock cannot be read (no X: Qt's own evdev touch on
// the board) the smallest lag seen is the offset.
std::uint32_t FromWindowSystem(unsigned long stamp) noexcept;
// The same without learning: for an event whose stamp was seen before.
std::uint32_t WindowSystemToMonotonic(unsigned long stamp) noexcept;
// Starts learning the window system's clock afresh (a test, a new
// connection): the next event reads it again.
void ForgetWindowSystemClock() noexcept;

// The window system's clock now, in its own milliseconds; empty where it
// cannot be read.
using ClockReader = std::function<std::optional<std::uint32_t>()>;
// Stands in for the window system's clock (a test); an empty reader goes
// back to the X server's (none without X).
void SetWindowSystemClockReader(ClockReader reader);
inline constexpr std::uint32_t ReadAgainMs = 60000;

// A window system repeats a key held past its repeat delay (X: a release
// and a press with one stamp, unmarked when Qt has not seen the press yet).
// No repeat delay is shorter than this: a release and a press with one
// stamp that end a shorter hold are two presses, stamped in one batch by a
// source that stamps when it reads (a stalled X server, Qt's own clock on
// the board).
inline constexpr std::int32_t ShortestRepeatDelayMs = 150;
// True when a key pressed at pressedAt and released at releasedAt
// (monotonic ms) was held long enough for its source to repeat it.
inline bool HeldPastRepeatDelay(std::uint32_t pressedAt, std::uint32_t releasedAt) noexcept
{
   return static_cast<std::int32_t>(releasedAt - pressedAt) >= ShortestRepeatDelayMs;
}

// A copy of a key, pointer, touch or wheel event with its stamp; null for
// any other event.
std::unique_ptr<QEvent> Clone(const QEvent& event);

bool IsInput(QEvent::Type type) noexcept;
bool IsKey(QEvent::Type type) noexcept;
bool IsPointer(QEvent::Type type) noexcept;

} // namespace input_stamp

} // namespace core
