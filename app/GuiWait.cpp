#include "app/GuiWait.h"

#include "app/input/InputStamp.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTouchDevice>
#include <QTouchEvent>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace tarvo {

namespace {

QEvent::Type GiveBackKind()
{
   static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
   return kind;
}

// An action that comes without an input event, on its way to the queue
// through the posted events: it keeps its place after the keys its source
// posted before it.
class HeldAction final : public QEvent
{
public:
   static QEvent::Type Kind()
   {
      static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
      return kind;
   }
   HeldAction(std::function<void()> action, std::uint32_t madeAt)
      : QEvent(Kind()), action(std::move(action)), madeAt(madeAt)
   {
   }

   std::function<void()> action;
   std::uint32_t madeAt;
};

bool OnGuiThread()
{
   QCoreApplication* app = QCoreApplication::instance();
   return app != nullptr && QThread::currentThread() == app->thread();
}

// Earlier across the clock's wrap (the two lie less than 24.8 days apart).
bool Before(std::uint32_t a, std::uint32_t b) noexcept
{
   return static_cast<std::int32_t>(a - b) < 0;
}

// A knob step's direction: Down forward (+1), Up back (-1); 0 for any
// other event.
int KnobStep(const QEvent& event)
{
   if (event.type() != QEvent::KeyPress) {
      return 0;
   }
   const auto& key = static_cast<const QKeyEvent&>(event);
   return key.key() == Qt::Key_Down ? 1 : key.key() == Qt::Key_Up ? -1 : 0;
}

// The count kept for a key, made on first use.
int& CountOf(std::vector<std::pair<int, int>>& counts, int key)
{
   const auto found = std::find_if(counts.begin(), counts.end(), [key](const auto& c) { return c.first == key; });
   if (found != counts.end()) {
      return found->second;
   }
   return counts.emplace_back(key, 0).second;
}

// Two knob steps of one source (the grip's carry Shift) to one target.
bool SameKnob(const QEvent& a, const QEvent& b)
{
   const auto& ka = static_cast<const QKeyEvent&>(a);
   const auto& kb = static_cast<const QKeyEvent&>(b);
   return ka.modifiers() == kb.modifiers() && ka.nativeModifiers() == kb.nativeModifiers();
}

// A move that only carries the pointer or the fingers on.
bool IsMoveOnly(const QEvent& event)
{
   if (event.type() == QEvent::MouseMove) {
      return true;
   }
   if (event.type() != QEvent::TouchUpdate) {
      return false;
   }
   const auto& touch = static_cast<const QTouchEvent&>(event);
   return (touch.touchPointStates() & (Qt::TouchPointPressed | Qt::TouchPointReleased)) == 0;
}

} // namespace

GuiWait& GuiWait::Get()
{
   static GuiWait* wait = new GuiWait(); // lives as long as the process: the handler and the stick keep it
   return *wait;
}

GuiWait::GuiWait()
{
   // Made wherever first asked for, it belongs to the application's thread.
   if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && thread() != app->thread()) {
      moveToThread(app->thread());
   }
}

template <typename Run>
void GuiWait::AsPoll(Run&& run)
{
   auto* dispatcher = QAbstractEventDispatcher::instance(thread());
   QMetaObject::Connection blocking;
   if (dispatcher != nullptr) {
      blocking = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_nestedLoop = true; });
   }
   struct Depth
   {
      GuiWait& wait;
      QMetaObject::Connection blocking;
      ~Depth()
      {
         QObject::disconnect(blocking);
         if (--wait.m_depth == 0) {
            wait.m_nestedLoop = false;
            wait.m_takenIn = false; // a wait ended: taken in again before what it held
            if (!wait.m_held.empty()) {
               wait.Schedule(); // given back once the caller is done
            }
         }
      }
   } depth{*this, blocking};
   ++m_depth;
   run();
}

void GuiWait::Poll()
{
   if (!OnGuiThread() || m_depth > 0) {
      return; // another thread's, or a wait inside a poll's events: it only waits
   }
   if (m_notice.IsDue(common::GetTime())) {
      // What the pilot made until the notice shows was made at what he saw
      // before: held, and given back after the wait.
      if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
         TakeAllMade();
      }
      m_notice.Show(common::GetTime());
   }
   // While the notice shows, what the pilot makes is its own, at once.
   const auto events = m_notice.IsShown() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
   AsPoll([events] { QCoreApplication::processEvents(events); });
   // What the window system made meanwhile stays in Qt's queue, and nothing
   // may wake the loop for it: taken in once the wait is over.
   m_takeIn = true;
   Schedule();
   if (m_notice.IsLeft()) {
      throw common::WaitLeft();
   }
}

void GuiWait::Begin(std::string what)
{
   if (OnGuiThread()) {
      m_notice.Begin(std::move(what), common::GetTime());
   }
}

bool GuiWait::End() noexcept
{
   return OnGuiThread() && m_notice.End();
}

bool GuiWait::IsPolling() const noexcept
{
   return m_depth > 0 && OnGuiThread();
}

bool GuiWait::Hold(QObject* target, const QEvent& event, std::uint32_t madeAt)
{
   if (event.type() == QEvent::KeyRelease) {
      // The release of a press folded into a turn or dropped goes with it,
      // also once nothing is held any more.
      const auto& up = static_cast<const QKeyEvent&>(event);
      if (PaysOwed(up.key())) {
         if (target->isWindowType()) {
            NoteDroppedRelease(up, madeAt);
         }
         return true;
      }
      // A press and its release are one: the release goes where its press
      // went, whatever window showed since (the wait's notice, which is gone
      // when they are given back).
      if (const Held* press = OpenPress(up.key()); press != nullptr && press->target != nullptr) {
         target = press->target;
      }
   }
   if (event.type() == QEvent::KeyPress) {
      const auto& press = static_cast<const QKeyEvent&>(event);
      if (target->isWindowType() && DropsRepeat(target, press)) {
         return true;
      }
      Lapse(press.key());
      if (const auto known = std::find_if(m_pressedAt.begin(), m_pressedAt.end(),
                                          [&press](const auto& p) { return p.first == press.key(); });
          known != m_pressedAt.end()) {
         known->second = madeAt;
      } else {
         m_pressedAt.emplace_back(press.key(), madeAt);
      }
   }
   // A key's release from the window system may be half of a repeat of a
   // key still held (X sends a release and a press with one stamp, and Qt
   // marks them only when it sees the press already queued): it waits until
   // what the window system made with it is taken in, and goes with the
   // press it pairs with.
   const bool mayRepeat = event.type() == QEvent::KeyRelease && target->isWindowType()
                       && !static_cast<const QKeyEvent&>(event).isAutoRepeat();
   // Made while the notice of a long wait showed: the notice's at once (what
   // it answers), else nothing's; never given back after the wait.
   if (!m_nestedLoop && (m_notice.IsLive(madeAt) || m_notice.WasShownAt(madeAt)) && !FollowsHeld(event)) {
      return !m_notice.IsLive(madeAt) || !WaitNotice::Answers(event);
   }
   if (m_nestedLoop || (m_depth == 0 && m_held.empty() && !mayRepeat)) {
      return false;
   }
   if (mayRepeat) {
      m_takeIn = true; // its press, when it has one, is taken in before it goes on
   }
   if (Folds(target, event)) {
      return true;
   }
   std::unique_ptr<QEvent> copy = core::input_stamp::Clone(event);
   if (copy == nullptr) {
      return false;
   }
   const int step = KnobStep(event);
   if (step != 0) {
      Owe(static_cast<const QKeyEvent&>(event).key(), target);
   } else if (event.type() == QEvent::KeyPress) {
      ++CountOf(m_pressesHeld, static_cast<const QKeyEvent&>(event).key());
   }
   Insert(Held{madeAt, target, std::move(copy), {}, step});
   Schedule();
   return true;
}

const GuiWait::Held* GuiWait::OpenPress(int key) const
{
   for (auto held = m_held.rbegin(); held != m_held.rend(); ++held) {
      if (held->event != nullptr && core::input_stamp::IsKey(held->event->type())
          && static_cast<const QKeyEvent&>(*held->event).key() == key) {
         return held->event->type() == QEvent::KeyPress ? &*held : nullptr;
      }
   }
   return nullptr;
}

void GuiWait::Owe(int key, const QObject* target)
{
   Lapse(key);
   m_releasesToDrop.push_back({key, target});
}

void GuiWait::Lapse(int key)
{
   if (std::erase_if(m_releasesToDrop, [key](const Owed& owed) { return owed.key == key; }) > 0) {
      TARVO_LOG(app, "Key {:x} pressed anew: the release owed for its last press never came", key);
   }
}

bool GuiWait::PaysOwed(int key)
{
   return std::erase_if(m_releasesToDrop, [key](const Owed& owed) { return owed.key == key; }) > 0;
}

void GuiWait::LoseReleases(const QObject* window)
{
   std::erase_if(m_releasesToDrop, [window](const Owed& owed) {
      if (owed.target != window) {
         return false;
      }
      TARVO_LOG(app, "Key {:x}: the release owed for its press may be lost with its window, and is owed no more",
                owed.key);
      return true;
   });
}

bool GuiWait::Folds(QObject* target, const QEvent& event)
{
   Held* last = m_held.empty() ? nullptr : &m_held.back();
   const bool sameTarget = last != nullptr && last->target == target && last->event != nullptr;
   if (const int step = KnobStep(event); step != 0) {
      if (!sameTarget || last->steps == 0 || !SameKnob(*last->event, event)) {
         return false;
      }
      Owe(static_cast<const QKeyEvent&>(event).key(), target);
      const int turn = last->steps + step;
      if (std::abs(turn) > MaxKnobSteps) {
         if (std::abs(last->steps) == MaxKnobSteps) {
            TARVO_LOG(app, "Knob steps beyond {} made during a wait are dropped", MaxKnobSteps);
         }
         return true;
      }
      if (turn == 0) {
         m_held.pop_back(); // turned back where it was
      } else {
         last->steps = turn;
      }
      return true;
   }
   if (event.type() == QEvent::KeyPress) {
      const auto& key = static_cast<const QKeyEvent&>(event);
      if (CountOf(m_pressesHeld, key.key()) < MaxRepeats) {
         return false;
      }
      TARVO_LOG(app, "Key {:x} pressed again during a wait ({} held): dropped", key.key(), MaxRepeats);
      Owe(key.key(), target);
      return true;
   }
   if (IsMoveOnly(event) && sameTarget && last->event->type() == event.type() && IsMoveOnly(*last->event)) {
      // Only where the pointer or the fingers got to matters.
      std::unique_ptr<QEvent> copy = core::input_stamp::Clone(event);
      if (copy != nullptr) {
         last->event = std::move(copy); // in the run's place
         return true;
      }
   }
   return false;
}

void GuiWait::Insert(Held held)
{
   auto place = m_held.end();
   while (place != m_held.begin() && Before(held.madeAt, std::prev(place)->madeAt)) {
      --place;
   }
   m_held.insert(place, std::move(held));
}

void GuiWait::AfterWait(std::function<void()> action, std::uint32_t madeAt)
{
   if (!IsHoldingInput()) {
      action();
      return;
   }
   QCoreApplication::postEvent(this, new HeldAction(std::move(action), madeAt));
}

void GuiWait::AfterWait(std::function<void()> action)
{
   AfterWait(std::move(action), common::GetTime());
}

void GuiWait::At(std::uint32_t at, std::function<void()> judgement)
{
   if (m_notice.IsLive(at)) {
      judgement(); // a key pressed at the notice: nothing held comes before it
      return;
   }
   Insert(Held{at, nullptr, nullptr, std::move(judgement), 0});
   Schedule();
}

void GuiWait::Schedule()
{
   if (!m_scheduled) {
      m_scheduled = true;
      QCoreApplication::postEvent(this, new QEvent(GiveBackKind()));
   }
}

bool GuiWait::event(QEvent* event)
{
   if (event->type() == HeldAction::Kind()) {
      auto* held = static_cast<HeldAction*>(event);
      if (m_notice.IsLive(held->madeAt) || m_notice.WasShownAt(held->madeAt)) {
         TARVO_LOG(app, "An action made while a wait's notice showed does nothing");
         return true;
      }
      if (IsHoldingInput()) {
         At(held->madeAt, std::move(held->action));
      } else {
         held->action();
      }
      return true;
   }
   if (event->type() != GiveBackKind()) {
      return QObject::event(event);
   }
   m_scheduled = false;
   GiveBackNext();
   return true;
}

void GuiWait::TakeAllMade()
{
   // On X a round trip to the server, then every event it sent comes in:
   // the pilot's input is taken into the queue, the rest runs as in a poll.
   AsPoll([] { QGuiApplication::sync(); });
}

void GuiWait::GiveBackNext()
{
   if (m_depth > 0) {
      return; // the poll's end schedules it again
   }
   const bool takeIn = std::exchange(m_takeIn, false);
   if ((takeIn || (!m_takenIn && !m_held.empty()))
       && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
      TakeAllMade();
      m_takenIn = true;
      if (m_depth > 0) {
         return;
      }
   }
   if (m_held.empty()) {
      m_takenIn = false;
      return;
   }
   Held next = std::move(m_held.front());
   m_held.pop_front();
   m_takenIn = !m_held.empty();
   // The rest follows in turn, also from inside a modal loop that this one
   // opens (it was made before that dialog showed, and the gate knows it).
   if (!m_held.empty()) {
      Schedule();
   }
   GiveBack(std::move(next));
}

void GuiWait::GiveBack(Held next)
{
   if (next.action) {
      next.action();
      return;
   }
   if (next.event == nullptr) {
      return;
   }
   if (next.target == nullptr) {
      // Its window went meanwhile: nothing takes it. A key's press that went
      // on is then not followed by its release, and is forgotten.
      const bool release = next.event->type() == QEvent::KeyRelease;
      const int key = core::input_stamp::IsKey(next.event->type()) ? static_cast<const QKeyEvent&>(*next.event).key() : 0;
      TARVO_LOG(app, "Input held through a wait (event {}, key {:x}) is dropped: its window has gone",
                static_cast<int>(next.event->type()), key);
      if (next.event->type() == QEvent::KeyPress && next.steps == 0) {
         --CountOf(m_pressesHeld, key);
      }
      if (release && m_releaseLost) {
         m_releaseLost(key);
      }
      return;
   }
   if (next.steps != 0) {
      // The turn: as many presses and releases as it has steps.
      const auto& made = static_cast<const QKeyEvent&>(*next.event);
      const int key = next.steps > 0 ? Qt::Key_Down : Qt::Key_Up;
      for (int i = 0; i < std::abs(next.steps) && next.target != nullptr; ++i) {
         for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent step(type, key, made.modifiers(), made.nativeScanCode(), made.nativeVirtualKey(),
                           made.nativeModifiers(), QString(), false, 1);
            step.setTimestamp(made.timestamp());
            Send(next.target, step);
         }
      }
      return;
   }
   if (next.event->type() == QEvent::KeyPress) {
      --CountOf(m_pressesHeld, static_cast<const QKeyEvent&>(*next.event).key());
   }
   Send(next.target, *next.event);
   if (next.target != nullptr) {
      SynthesizeMouse(next.target, *next.event);
   }
}

bool GuiWait::GiveBackLongPress(int key, std::uint32_t now, std::uint32_t longMs)
{
   if (!OnGuiThread() || m_nestedLoop || (m_depth == 0 && m_held.empty())) {
      return false;
   }
   if (m_depth > 0 && !m_notice.IsShown() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
      TakeAllMade(); // a poll leaves the window system's keys in its queue
   }
   const auto isKey = [key](const Held& h) {
      return h.event != nullptr && h.steps == 0 && core::input_stamp::IsKey(h.event->type())
          && static_cast<const QKeyEvent&>(*h.event).key() == key;
   };
   const auto last = std::find_if(m_held.rbegin(), m_held.rend(), isKey);
   if (last == m_held.rend()) {
      return false;
   }
   auto press = std::prev(last.base());
   auto release = m_held.end();
   std::uint32_t upAt = now;
   if (press->event->type() == QEvent::KeyRelease) {
      release = press;
      upAt = release->madeAt;
      const auto before = std::find_if(std::next(last), m_held.rend(), isKey);
      if (before == m_held.rend() || before->event->type() != QEvent::KeyPress) {
         return false;
      }
      press = std::prev(before.base());
   }
   if (Before(upAt - longMs, press->madeAt)) {
      return false; // not long (yet)
   }
   TARVO_LOG(app, "Key {:x} held {} ms through a wait: its long press acts now", key, upAt - press->madeAt);
   Held down = std::move(*press);
   std::optional<Held> up;
   const auto pressAt = press - m_held.begin();
   if (release != m_held.end()) {
      up = std::move(*release);
      m_held.erase(release); // after the press: its place is still pressAt
   }
   m_held.erase(m_held.begin() + pressAt);
   GiveBack(std::move(down));
   if (up) {
      GiveBack(std::move(*up));
   }
   return true;
}

bool GuiWait::HoldsKey(int key) const
{
   return std::any_of(m_held.begin(), m_held.end(), [key](const Held& h) {
      return h.event != nullptr && core::input_stamp::IsKey(h.event->type())
          && static_cast<const QKeyEvent&>(*h.event).key() == key;
   });
}

bool GuiWait::FollowsHeld(const QEvent& event) const
{
   // The last event held of the same kind of input: a press still open.
   const auto last = [this](auto&& same) -> const QEvent* {
      for (auto held = m_held.rbegin(); held != m_held.rend(); ++held) {
         if (held->event != nullptr && same(*held->event)) {
            return held->event.get();
         }
      }
      return nullptr;
   };
   switch (event.type()) {
   case QEvent::KeyRelease: {
      const int key = static_cast<const QKeyEvent&>(event).key();
      const QEvent* open = last([key](const QEvent& e) {
         return core::input_stamp::IsKey(e.type()) && static_cast<const QKeyEvent&>(e).key() == key;
      });
      return open != nullptr && open->type() == QEvent::KeyPress;
   }
   case QEvent::TouchUpdate:
   case QEvent::TouchEnd:
   case QEvent::TouchCancel: {
      const QEvent* open = last([](const QEvent& e) {
         return e.type() == QEvent::TouchBegin || e.type() == QEvent::TouchUpdate || e.type() == QEvent::TouchEnd
             || e.type() == QEvent::TouchCancel;
      });
      return open != nullptr && (open->type() == QEvent::TouchBegin || open->type() == QEvent::TouchUpdate);
   }
   case QEvent::MouseMove:
   case QEvent::MouseButtonRelease: {
      const QEvent* open = last([](const QEvent& e) {
         return e.type() == QEvent::MouseButtonPress || e.type() == QEvent::MouseButtonRelease;
      });
      return open != nullptr && open->type() == QEvent::MouseButtonPress;
   }
   default: return false;
   }
}

void GuiWait::NoteDroppedRelease(const QKeyEvent& release, std::uint32_t madeAt)
{
   const DroppedRelease dropped{release.key(), release.timestamp(), madeAt};
   const auto kept = std::find_if(m_droppedReleases.begin(), m_droppedReleases.end(),
                                  [&release](const DroppedRelease& d) { return d.key == release.key(); });
   if (kept != m_droppedReleases.end()) {
      *kept = dropped;
   } else {
      m_droppedReleases.push_back(dropped);
   }
}

bool GuiWait::HeldToRepeat(int key, std::uint32_t releasedAt) const
{
   const auto known =
      std::find_if(m_pressedAt.begin(), m_pressedAt.end(), [key](const auto& p) { return p.first == key; });
   return known == m_pressedAt.end() || core::input_stamp::HeldPastRepeatDelay(known->second, releasedAt);
}

bool GuiWait::DropsRepeat(const QObject* target, const QKeyEvent& press)
{
   const int key = press.key();
   // A release the bounds dropped, and now its press: the key is still held,
   // and the release to drop is its real one.
   const auto dropped = std::find_if(m_droppedReleases.begin(), m_droppedReleases.end(),
                                     [key](const DroppedRelease& d) { return d.key == key; });
   if (dropped != m_droppedReleases.end()) {
      const bool pair = dropped->stamp == press.timestamp() && HeldToRepeat(key, dropped->madeAt);
      m_droppedReleases.erase(dropped);
      if (pair) {
         Owe(key, target);
         TARVO_DEBUG(app, "Key {:x} repeated by its source: one press until its release", key);
         return true;
      }
   }
   // The key's last event held is its release with this press's stamp, after
   // a hold long enough to repeat: the source's repeat of a key still down,
   // both halves gone at once (they may come in two reads), so the pair
   // never counts as a press held. With one stamp after a shorter hold they
   // are two presses stamped in one batch.
   const auto last = std::find_if(m_held.rbegin(), m_held.rend(), [key](const Held& h) {
      return h.event != nullptr && core::input_stamp::IsKey(h.event->type())
          && static_cast<const QKeyEvent&>(*h.event).key() == key;
   });
   if (last == m_held.rend() || last->event->type() != QEvent::KeyRelease
       || static_cast<const QKeyEvent&>(*last->event).timestamp() != press.timestamp()
       || !HeldToRepeat(key, last->madeAt)) {
      return false;
   }
   m_held.erase(std::next(last).base());
   TARVO_DEBUG(app, "Key {:x} repeated by its source: one press until its release", key);
   return true;
}

void GuiWait::Send(QObject* target, QEvent& event)
{
   const QEvent* outer = m_givingBack;
   const QObject* outerTo = m_givingBackTo;
   m_givingBack = &event;
   m_givingBackTo = target;
   QCoreApplication::sendEvent(target, &event);
   m_givingBack = outer;
   m_givingBackTo = outerTo;
}

void GuiWait::SynthesizeMouse(QObject* target, const QEvent& event)
{
   // As Qt does for a touch it delivers itself: a touch its window did not
   // take becomes a left button's press, moves and release of its first
   // point.
   QEvent::Type type = QEvent::None;
   switch (event.type()) {
   case QEvent::TouchBegin: type = QEvent::MouseButtonPress; break;
   case QEvent::TouchUpdate: type = QEvent::MouseMove; break;
   case QEvent::TouchEnd: type = QEvent::MouseButtonRelease; break;
   default: return;
   }
   const auto& touch = static_cast<const QTouchEvent&>(event);
   if (!target->isWindowType() || touch.isAccepted()
       || !QCoreApplication::testAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents)
       || (touch.device() != nullptr && touch.device()->capabilities().testFlag(QTouchDevice::MouseEmulation))
       || touch.touchPoints().isEmpty()) {
      return;
   }
   if (type == QEvent::MouseButtonPress) {
      m_tapPoint = touch.touchPoints().first().id();
   }
   for (const QTouchEvent::TouchPoint& point : touch.touchPoints()) {
      if (point.id() != m_tapPoint) {
         continue;
      }
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent mouse(type, point.pos(), point.pos(), point.screenPos(), button, buttons, touch.modifiers(),
                        Qt::MouseEventSynthesizedByQt);
      mouse.setTimestamp(touch.timestamp());
      Send(target, mouse);
      return;
   }
}

} // namespace tarvo
