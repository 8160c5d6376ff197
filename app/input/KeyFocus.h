#pragma once

#include "app/base/FocusRequest.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QWindow;

namespace core {

class AbstractInput;

// Where knob and keys go, and the focus rule of every top-level window of
// the display (docs/FOCUS.md), decided here and nowhere else.
//
// Keys belong to an open pop-up (the message pop-up) first, over a dialog
// too, while it shows; else to the topmost open dialog: the widget that has the keyboard
// focus when it lies in that dialog, else the dialog's own focus widget
// (with no window manager a click or a closing window leaves the focus
// anywhere). With no dialog open they belong to the focus widget.
//
// A window that hides hands the keyboard back to its opener: the topmost
// dialog still open, else its parent's window, else the main window. The
// window system may not do it: with no window manager the X server gives
// the focus to the root window, and the knob would be dead until a click.
//
// A window behind an open dialog (blocked by it) refuses the keyboard until
// the dialog goes: with no window manager Qt itself gives the X focus to
// the window a touch lands on, blocked or not, and the keys the X server
// then sends there are dropped by Qt while the dialog is open. The dialog
// keeps the X focus whatever is touched beside it.
//
// The power-off countdown stands over the messages: while it shows, the
// message pop-up waits hidden under it (its message stands), so the
// countdown has the keys and is seen; the message shows again once the
// countdown has gone.
//
// The on-screen keyboard never takes the focus: its keys go as key events
// to the field it serves, whose window keeps the X focus. It belongs to
// that window: a dialog that blocks the main window does not block it, and
// it stays stacked above that window.
//
// Every hand-over of the keys asked by a widget (core::FocusRequest) comes
// here: the rule gives them to the widget or to whoever has them by it.
// Constructed, it is the installed rule.
class KeyFocus : public QObject, public AbstractFocusRule
{
public:
   // The kinds of top-level window, each with its focus rule.
   enum class Kind
   {
      Main,     // has the keys while no dialog or message is over it
      Dialog,   // takes the keys as it opens and keeps them until it goes
      Popup,    // the message pop-up: has the keys while a message shows
      Keyboard, // the on-screen keyboard: never has them
      // the power-off countdown: a dialog that stands over the message
      // pop-up too, which waits hidden while it shows
      OverMessages,
      Other,
   };

   // mainWindow: the window that takes the keys when no dialog is open.
   explicit KeyFocus(std::function<QWidget*()> mainWindow, QObject* parent = nullptr);
   ~KeyFocus() override;

   // A widget asks for the keys: it gets them unless the rule gives them
   // to another (the message showing keeps them; a dialog open over the
   // widget's window takes them; a widget gone leaves them to the opener).
   void RequestKeys(QWidget* widget, Qt::FocusReason reason) override;
   // Whom the keys asked for a widget (null: for the opener of a window
   // that went) go to by the rule; null: to nobody new (the message
   // showing has them).
   QWidget* KeysFor(QWidget* asked) const;
   // True while a window that stands over the messages shows.
   bool MessagesWait() const override;

   // Installed as an application event filter: notes dialogs that hide and
   // windows that an open dialog blocks or frees.
   bool eventFilter(QObject* watched, QEvent* event) override;
   // A window hid: its opener takes the keyboard once the hide is done.
   void NoteHidden(QWidget* window);
   // A window was blocked by an open dialog (true) or freed (false): it
   // refuses the keyboard while blocked.
   static void NoteBlocked(QWindow* window, bool blocked);

   // The kind of a top-level window: the keyboard as it registered, the
   // pop-up by its window type, a dialog by its class, the main window as
   // the constructor was told.
   Kind KindOf(const QWidget* window) const;
   // Gives the on-screen keyboard the window flags of its rule: it never
   // takes the focus, not even from a touch. Before it first shows.
   static void RegisterKeyboard(QWidget* keyboard);
   // Gives a dialog the rule of the power-off countdown: it stands over the
   // message pop-up (Kind::OverMessages). Before it shows.
   static void RegisterOverMessages(QWidget* window);
   // Shows the keyboard for a field: it belongs to the field's window (not
   // blocked by it, stacked above it, under a message) until it shows for
   // another.
   static void ShowKeyboard(QWidget* keyboard, QWidget* field);

   // The widget a key given to receiver (null: the focus widget) belongs to.
   static QWidget* Receiver(QWidget* receiver);
   // The input of a widget or of its nearest parent within its window;
   // owner (when given) is set to the widget that has it.
   static AbstractInput* InputOf(QWidget* widget, QWidget** owner = nullptr);
   // The topmost open dialog, null when none (the message pop-up is none).
   static QWidget* TopDialog();

private:
   // A window showed: the keyboard comes above the window it serves.
   void NoteShown(QWidget* window);
   static void JoinServedWindow();
   static void RaiseKeyboard();

   std::function<QWidget*()> m_mainWindow;
};

} // namespace core
