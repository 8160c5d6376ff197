#include "app/input/KeyFocus.h"

#include "app/base/AbstractInput.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace core {

namespace {

constexpr const char* KeyboardProperty = "keyFocusKeyboard";
constexpr const char* OverMessagesProperty = "keyFocusOverMessages";

// The display has one on-screen keyboard, and it serves one window at a
// time.
QPointer<QWidget> s_keyboard;
QPointer<QWidget> s_served;

} // namespace

KeyFocus::KeyFocus(std::function<QWidget*()> mainWindow, QObject* parent)
   : QObject(parent), m_mainWindow(std::move(mainWindow))
{
   FocusRequest::Install(this);
}

KeyFocus::~KeyFocus()
{
   if (FocusRequest::Installed() == this) {
      FocusRequest::Install(nullptr);
   }
}

bool KeyFocus::eventFilter(QObject* watched, QEvent* event)
{
   switch (event->type()) {
   case QEvent::Show:
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
         NoteShown(static_cast<QWidget*>(watched));
      }
      break;
   case QEvent::Hide:
      if (watched->isWidgetType()) {
         NoteHidden(static_cast<QWidget*>(watched));
      }
      break;
   case QEvent::WindowBlocked:
   case QEvent::WindowUnblocked:
      if (watched->isWindowType()) {
         NoteBlocked(static_cast<QWindow*>(watched), event->type() == QEvent::WindowBlocked);
      }
      break;
   default: break;
   }
   return QObject::eventFilter(watched, event);
}

void KeyFocus::NoteBlocked(QWindow* window, bool blocked)
{
   // Qt's X11 back end activates the window a button press lands on,
   // blocked or not, unless the window refuses the focus. A window that
   // refused the focus of its own keeps refusing it when it is freed.
   static constexpr const char* Refused = "keyFocusRefusedWhileBlocked";
   if (blocked) {
      if (!window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
         window->setProperty(Refused, true);
         window->setFlags(window->flags() | Qt::WindowDoesNotAcceptFocus);
      }
   } else if (window->property(Refused).toBool()) {
      window->setProperty(Refused, QVariant());
      window->setFlags(window->flags() & ~Qt::WindowDoesNotAcceptFocus);
   }
}

KeyFocus::Kind KeyFocus::KindOf(const QWidget* window) const
{
   if (window == nullptr) {
      return Kind::Other;
   }
   if (window->property(KeyboardProperty).toBool()) {
      return Kind::Keyboard;
   }
   if (window->property(OverMessagesProperty).toBool()) {
      return Kind::OverMessages;
   }
   if (window->windowType() == Qt::Popup) {
      return Kind::Popup;
   }
   if (qobject_cast<const QDialog*>(window) != nullptr) {
      return Kind::Dialog;
   }
   return m_mainWindow && window == m_mainWindow() ? Kind::Main : Kind::Other;
}

void KeyFocus::RegisterKeyboard(QWidget* keyboard)
{
   keyboard->setProperty(KeyboardProperty, true);
   // Showing it activates nothing, and a touch on it does not either (with
   // no window manager Qt gives the X focus to the window a press lands
   // on, unless the window refuses it).
   keyboard->setAttribute(Qt::WA_ShowWithoutActivating);
   keyboard->setAttribute(Qt::WA_X11DoNotAcceptFocus);
   keyboard->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
   s_keyboard = keyboard;
}

void KeyFocus::RegisterOverMessages(QWidget* window)
{
   window->setProperty(OverMessagesProperty, true);
}

bool KeyFocus::MessagesWait() const
{
   const QWidgetList windows = QApplication::topLevelWidgets();
   return std::any_of(windows.begin(), windows.end(),
                      [this](const QWidget* w) { return w->isVisible() && KindOf(w) == Kind::OverMessages; });
}

void KeyFocus::ShowKeyboard(QWidget* keyboard, QWidget* field)
{
   s_keyboard = keyboard;
   s_served = field != nullptr ? field->window() : nullptr;
   JoinServedWindow();
   keyboard->show();
   RaiseKeyboard();
}

void KeyFocus::JoinServedWindow()
{
   // The window it serves is its transient parent: a dialog that blocks
   // the rest of the display (modal for the whole application) leaves the
   // keyboard of its own field free to tap, and one opened over that
   // window blocks the keyboard as well.
   if (s_keyboard.isNull()) {
      return;
   }
   QWindow* served = s_served.isNull() ? nullptr : s_served->windowHandle();
   s_keyboard->winId();
   if (QWindow* handle = s_keyboard->windowHandle(); handle != nullptr && handle->transientParent() != served) {
      handle->setTransientParent(served);
   }
}

void KeyFocus::RaiseKeyboard()
{
   if (s_keyboard.isNull() || !s_keyboard->isVisible()) {
      return;
   }
   // With no window manager the window mapped last is on top: the keyboard
   // above the dialog it serves, a message above both.
   s_keyboard->raise();
   if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && popup->isVisible()) {
      popup->raise();
   }
}

void KeyFocus::NoteShown(QWidget* window)
{
   if (KindOf(window) == Kind::OverMessages) {
      // Seen and with the keys from its first frame: the message waits under
      // it (the pop-up asks before it shows again).
      if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && popup->isVisible()) {
         popup->hide();
      }
      return;
   }
   if (s_keyboard.isNull() || window == s_keyboard || window != s_served || !s_keyboard->isVisible()) {
      return;
   }
   // Its window has a native window now; the raise after the map it asks.
   JoinServedWindow();
   QTimer::singleShot(0, this, [] { RaiseKeyboard(); });
}

void KeyFocus::NoteHidden(QWidget* window)
{
   if (window == nullptr || !window->isWindow()) {
      return;
   }
   // The keyboard never had the keys; a dialog, the countdown or a message
   // hands them on.
   const Kind kind = KindOf(window);
   if (kind != Kind::Dialog && kind != Kind::OverMessages && kind != Kind::Popup) {
      return;
   }
   // After the hide has run its course (Qt moves its own focus then).
   QPointer<QWidget> parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
   QTimer::singleShot(0, this, [this, parent] {
      // Its parent's window when that still shows, else the rule's opener.
      FocusRequest::Give(KeysFor(parent != nullptr && parent->isVisible() ? parent.data() : nullptr),
                         Qt::OtherFocusReason);
   });
}

QWidget* KeyFocus::KeysFor(QWidget* asked) const
{
   if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && popup->isVisible()) {
      // The message has the keys until it goes, and then hands them back.
      return asked != nullptr && asked->window() == popup ? asked : nullptr;
   }
   if (asked != nullptr && !asked->window()->isVisible()) {
      return asked; // focused within a window still to show; it takes the keys as it opens
   }
   if (QWidget* top = TopDialog()) {
      // A dialog open over the asking window keeps the keys; one that
      // opened while a message showed comes first.
      if (asked == nullptr || (asked->window() != top && !top->isAncestorOf(asked))) {
         return top;
      }
      return asked;
   }
   if (asked == nullptr && m_mainWindow) {
      asked = m_mainWindow();
   }
   if (asked == nullptr || !asked->isVisible() || KindOf(asked->window()) == Kind::Keyboard) {
      return nullptr; // the keyboard never has the keys
   }
   return asked;
}

void KeyFocus::RequestKeys(QWidget* widget, Qt::FocusReason reason)
{
   FocusRequest::Give(KeysFor(widget), reason);
}

QWidget* KeyFocus::TopDialog()
{
   QWidget* modal = QApplication::activeModalWidget();
   return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

QWidget* KeyFocus::Receiver(QWidget* receiver)
{
   // A pop-up over everything (the message pop-up) has the keys while it
   // shows, over an open dialog too; hidden (a countdown stands over it), it
   // takes none.
   if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && popup->isVisible()) {
      return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
   }
   QWidget* widget = receiver != nullptr ? receiver : QApplication::focusWidget();
   if (widget != nullptr && !widget->window()->isVisible()) {
      // Sent by the X server to a window that has closed since (a pop-up
      // just acknowledged): the key belongs to whoever has the keys now.
      widget = QApplication::focusWidget();
   }
   QWidget* top = TopDialog();
   if (top == nullptr || (widget != nullptr && (widget->window() == top || top->isAncestorOf(widget)))) {
      return widget;
   }
   return top->focusWidget() != nullptr ? top->focusWidget() : top;
}

AbstractInput* KeyFocus::InputOf(QWidget* widget, QWidget** owner)
{
   for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      if (auto* input = dynamic_cast<AbstractInput*>(w)) {
         if (owner != nullptr) {
            *owner = w;
         }
         return input;
      }
      if (w->isWindow()) {
         break;
      }
   }
   return nullptr;
}

} // namespace core
