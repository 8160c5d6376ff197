#include "app/GuiWait.h"

#include "app/input/InputStamp.h"
#include "foundation/time/MonotonicClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>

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
   AsPoll([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

bool GuiWait::Hold(QObject* target, const QEvent& event, std::uint32_t madeAt)
{
   if (m_nestedLoop || (m_depth == 0 && m_held.empty())) {
      return false;
   }
   std::unique_ptr<QEvent> copy = core::input_stamp::Clone(event);
   if (copy == nullptr) {
      return false;
   }
   m_held.push_back(Held{madeAt, target, std::move(copy), {}});
   Schedule();
   return true;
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
   m_held.push_back(Held{at, nullptr, nullptr, std::move(judgement)});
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
   if (m_depth > 0 || m_held.empty()) {
      return; // the poll's end schedules it again
   }
   if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
      TakeAllMade();
      if (m_depth > 0 || m_held.empty()) {
         return;
      }
   }
   std::stable_sort(m_held.begin(), m_held.end(),
                    [](const Held& a, const Held& b) { return Before(a.madeAt, b.madeAt); });
   Held next = std::move(m_held.front());
   m_held.pop_front();
   // The rest follows in turn, also from inside a modal loop that this one
   // opens (it was made before that dialog showed, and the gate knows it).
   if (!m_held.empty()) {
      Schedule();
   }
   if (next.action) {
      next.action();
   } else if (next.target != nullptr) {
      const QEvent* outer = m_givingBack;
      m_givingBack = next.event.get();
      QCoreApplication::sendEvent(next.target, next.event.get());
      m_givingBack = outer;
   }
}

} // namespace tarvo
