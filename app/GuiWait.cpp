#include "app/GuiWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>

namespace tarvo {

namespace {

// How soon held keys are looked at again while a wait still runs.
constexpr int ReleaseRetryMs = 5;

// A held action given back: posted in its place among the held keys.
class HeldAction final : public QEvent
{
public:
   static QEvent::Type Kind()
   {
      static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
      return kind;
   }
   explicit HeldAction(std::function<void()> action) : QEvent(Kind()), m_action(std::move(action)) {}

   std::function<void()> Take() { return std::move(m_action); }

private:
   std::function<void()> m_action;
};

} // namespace

GuiWait& GuiWait::Get()
{
   static GuiWait* wait = new GuiWait(); // lives as long as the process: the handler and the stick keep it
   return *wait;
}

GuiWait::GuiWait() : m_release(this)
{
   // Made wherever first asked for, it belongs to the application's thread.
   if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && thread() != app->thread()) {
      moveToThread(app->thread());
   }
   m_release.setSingleShot(true);
   connect(&m_release, &QTimer::timeout, this, &GuiWait::Release);
}

void GuiWait::Poll()
{
   QCoreApplication* app = QCoreApplication::instance();
   if (app == nullptr || QThread::currentThread() != app->thread()) {
      return;
   }
   if (m_depth > 0) {
      return; // a wait inside a poll's events only waits
   }
   // First in the application's filters (installed last), so that no other
   // filter acts on a key that is held.
   app->installEventFilter(this);
   auto* dispatcher = QAbstractEventDispatcher::instance(app->thread());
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
         --wait.m_depth;
         wait.m_nestedLoop = false;
      }
   } depth{*this, blocking};
   ++m_depth;
   QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool GuiWait::eventFilter(QObject* watched, QEvent* event)
{
   if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !IsHoldingInput()
       || event->spontaneous()) {
      // A key from the window system during a poll comes from a modal loop
      // inside it: the poll itself leaves them queued.
      return false;
   }
   const auto* key = static_cast<QKeyEvent*>(event);
   Hold(Held{watched,
             std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                         key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                         key->isAutoRepeat(), key->count()),
             {}});
   return true;
}

void GuiWait::AfterWait(std::function<void()> action)
{
   if (!IsHoldingInput()) {
      action();
      return;
   }
   // Through the posted events, so that it keeps its place after the keys
   // posted before it.
   QCoreApplication::postEvent(this, new HeldAction(std::move(action)));
}

bool GuiWait::TakePendingInput()
{
   if (IsHoldingInput()) {
      return false;
   }
   QGuiApplication::sync();
   return true;
}

bool GuiWait::event(QEvent* event)
{
   if (event->type() != HeldAction::Kind()) {
      return QObject::event(event);
   }
   std::function<void()> action = static_cast<HeldAction*>(event)->Take();
   if (IsHoldingInput()) {
      Hold(Held{nullptr, nullptr, std::move(action)});
   } else {
      action();
   }
   return true;
}

void GuiWait::Hold(Held held)
{
   m_held.push_back(std::move(held));
   if (!m_release.isActive()) {
      m_release.start(0);
   }
}

void GuiWait::Release()
{
   if (m_depth > 0) {
      m_release.start(ReleaseRetryMs);
      return;
   }
   // Posted again in their order; one that starts a wait is held again by it
   // with everything after it.
   std::vector<Held> held;
   held.swap(m_held);
   for (Held& h : held) {
      if (h.action) {
         QCoreApplication::postEvent(this, new HeldAction(std::move(h.action)));
      } else if (h.target != nullptr) {
         QCoreApplication::postEvent(h.target, h.event.release());
      }
   }
}

} // namespace tarvo
