#include "app/input/InputRoad.h"

#include "app/GuiWait.h"
#include "app/base/ViewChange.h"
#include "app/input/BlockedKeys.h"
#include "app/input/DesktopKeys.h"
#include "app/input/KeyFocus.h"
#include "app/input/KeyHandler.h"
#include "foundation/time/MonotonicClock.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>

namespace core {

InputRoad::InputRoad(KeyFocus* focus, KeyStage keys, QObject* parent)
   : QObject(parent), m_focus(focus), m_keys(std::move(keys)),
     m_blocked(std::make_unique<BlockedKeys>([this](const QWindow* window, std::uint32_t madeAt) {
        return m_gate.MadeBeforeShowing(window, madeAt);
     }))
{
}

InputRoad::~InputRoad()
{
   if (m_installed) {
      ViewChange::Listen({});
      tarvo::GuiWait::Get().SetReleaseLost({});
      if (QCoreApplication::instance() != nullptr) {
         QCoreApplication::instance()->removeEventFilter(this);
      }
   }
}

void InputRoad::Install()
{
   QCoreApplication* app = QCoreApplication::instance();
   if (m_installed || app == nullptr) {
      return;
   }
   app->installEventFilter(this);
   m_installed = true;
   m_blocked->Install();
   tarvo::GuiWait::Get().SetReleaseLost([this](int key) { m_gate.LoseRelease(key); });
   ViewChange::Listen([this](QWidget* window, const QRect& area) {
      if (m_gate.NoteChanged(window->windowHandle(), area)) {
         CancelTouch(window->windowHandle());
      }
   });
}

InputRoad::KeyStage InputRoad::DesktopStage()
{
   return [](QObject* watched, QKeyEvent& key, InputSource) {
      return key.type() == QEvent::KeyPress && DesktopKeys::Route(watched, key);
   };
}

namespace {

// Keys typed on a desktop's keyboard (an X or Wayland session off the
// board); the board's own keys come through its evdev plug-in or readers.
bool IsDesktopKeyboard()
{
   const QString platform = QGuiApplication::platformName();
   return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

bool InputRoad::ToKeys(AbstractKeyHandler* handler, QObject* watched, QKeyEvent& key, InputSource source)
{
   // Auto-repeated keys never reach a widget.
   if (key.isAutoRepeat()) {
      return true;
   }
   if (handler == nullptr) {
      // A desktop keyboard: the keys act as the unit's keys would.
      return DesktopStage()(watched, key, source);
   }
   // A desktop keyboard's arrows turn the knob as they do without the
   // handler (Right and Up clockwise, Down the next row in lists); the
   // unit's knob and the stick grip post their keys as they are.
   const bool desktop = source == InputSource::WindowSystem && IsDesktopKeyboard();
   const int code = desktop ? DesktopKeys::KnobKey(watched, key.key()) : key.key();
   const bool pressed = key.type() == QEvent::KeyPress;
   // Only the stick grip's events carry Shift alone.
   const bool fromFiko = !desktop && key.modifiers() == Qt::ShiftModifier;
   if (source == InputSource::WindowSystem) {
      // X repeats a key held as a release and a press with one stamp.
      const bool x = QGuiApplication::platformName() == QLatin1String("xcb");
      return handler->HandleKeyEventAt(code, pressed, fromFiko, input_stamp::WindowSystemToMonotonic(key.timestamp()),
                                       x);
   }
   if (source != InputSource::Posted && key.timestamp() != 0) {
      return handler->HandleKeyEventAt(code, pressed, fromFiko, static_cast<std::uint32_t>(key.timestamp()));
   }
   return handler->HandleKeyEvent(code, pressed, fromFiko);
}

bool InputRoad::FirstSight(QObject* watched, const QEvent& event, InputSource& source, std::uint32_t& madeAt)
{
   if (!input_stamp::IsInput(event.type())) {
      return false;
   }
   const auto& input = static_cast<const QInputEvent&>(event);
   if (event.spontaneous()) {
      // From the window system: first to its window, then Qt hands it on
      // to a widget.
      if (!watched->isWindowType()) {
         return false;
      }
      source = InputSource::WindowSystem;
      madeAt = input_stamp::FromWindowSystem(input.timestamp());
      return true;
   }
   // Posted to the application (or an object of its own) by a reader that
   // is not the window system; keys that widgets send each other (the
   // on-screen keyboard's) are no input of their own.
   if (!input_stamp::IsKey(event.type()) || watched->isWidgetType() || watched->isWindowType()) {
      return false;
   }
   source = input_stamp::SourceOf(static_cast<const QKeyEvent&>(event));
   madeAt = source == InputSource::Posted || input.timestamp() == 0 ? common::GetTime()
                                                                    : static_cast<std::uint32_t>(input.timestamp());
   return true;
}

bool InputRoad::eventFilter(QObject* watched, QEvent* event)
{
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   InputSource source = InputSource::Posted;
   std::uint32_t madeAt = 0;
   bool judged = false;
   if (wait.IsGivingBack(watched, event)) {
      // Held, and now in its turn: the rest of the road, by its own time.
      const auto& input = static_cast<const QInputEvent&>(*event);
      madeAt = static_cast<std::uint32_t>(input.timestamp());
      if (watched->isWindowType()) {
         source = InputSource::WindowSystem;
         madeAt = input_stamp::WindowSystemToMonotonic(input.timestamp());
      } else if (input_stamp::IsKey(event->type())) {
         source = input_stamp::SourceOf(static_cast<const QKeyEvent&>(*event));
         if (source == InputSource::Posted || madeAt == 0) {
            madeAt = common::GetTime();
         }
      }
      judged = true;
   } else if (FirstSight(watched, *event, source, madeAt)) {
      if (input_stamp::IsKey(event->type()) && static_cast<const QKeyEvent*>(event)->isAutoRepeat()) {
         // The source's repeat of a key held: the key is one press until
         // its release.
         event->accept();
         return true;
      }
      // 1. The wait's hold.
      if (wait.Hold(watched, *event, madeAt)) {
         event->accept(); // taken: Qt makes no tap of a held touch
         return true;
      }
      judged = true;
   }
   // 2. The gate for new windows.
   if (judged && m_gate.Drops(watched, *event, madeAt)) {
      event->accept();
      return true;
   }
   switch (event->type()) {
   case QEvent::Show:
   case QEvent::Hide:
      // The wait's notice going uncovers nothing new to the input held
      // through the wait from before it showed: that is given back.
      m_gate.Note(watched, *event,
                  event->type() == QEvent::Hide && wait.GetNotice().IsWindow(watched)
                     ? std::optional<std::uint32_t>(wait.GetNotice().ShownAt())
                     : std::nullopt);
      if (watched->isWindowType()) {
         auto* window = static_cast<QWindow*>(watched);
         if (event->type() == QEvent::Hide) {
            wait.LoseReleases(window);
            CancelTouch(window);
         } else if (window->type() == Qt::Popup || window->modality() != Qt::NonModal) {
            CancelTouches(window);
         }
      }
      break;
   case QEvent::WindowBlocked:
      m_gate.Note(watched, *event);
      if (watched->isWindowType()) {
         wait.LoseReleases(watched);
         CancelTouch(static_cast<QWindow*>(watched));
      }
      break;
   default: break;
   }
   // 3. The focus rule.
   if (m_focus != nullptr) {
      m_focus->eventFilter(watched, event);
   }
   // 4. The key handler.
   if (m_keys && input_stamp::IsKey(event->type())) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!judged) {
         source = event->spontaneous() ? InputSource::WindowSystem : input_stamp::SourceOf(*key);
      }
      return m_keys(watched, *key, source);
   }
   // 5. The window.
   return false;
}

void InputRoad::CancelTouch(QWindow* window)
{
   for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->windowHandle() == window) {
         QTouchEvent cancel(QEvent::TouchCancel);
         QCoreApplication::sendEvent(widget, &cancel);
      }
   }
}

void InputRoad::CancelTouches(QWindow* except)
{
   for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->windowHandle() != except) {
         QTouchEvent cancel(QEvent::TouchCancel);
         QCoreApplication::sendEvent(widget, &cancel);
      }
   }
}

} // namespace core
