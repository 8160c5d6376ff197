#pragma once

#include "app/base/AbstractInput.h"
#include "state/message/Message.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace widget {

// The one message pop-up: shows the model's queued messages one at a time,
// highest severity first, in a small window over the main window, with the
// category, the text, the dismiss options and a pie running down with the
// display time.
//
// How a message ends, and the dismiss hold its acknowledgement carries:
// - OK: the shortest dismiss option (none: 0);
// - a tap on a dismiss option: that option; a tap without options: 0;
// - cancel: 0, the message goes but nothing is snoozed;
// - the display time running out: 0, nothing is snoozed; a warning does not
//   time out at all and stays until the pilot acknowledges it;
// - the model erasing it (its alarm cleared): "Alarm clear" with 0.
//
// While a message shows it stays on top of every window, the main window and
// any dialog alike, and takes the knob, the keys and every touch: OK or
// cancel acknowledges it, a turn does nothing, a touch outside it does
// nothing. Whatever had the keys before (a menu, a dialog, a value editor in
// the middle of an edit) stays open and untouched under it, and has the keys
// back once the message has gone; a dialog that opened while it showed has
// them then. Only the power-off countdown stands over it: while the
// countdown shows, the message waits hidden (the focus rule's
// MessagesWait), and shows again, its time anew, once the countdown went.
// Nor does a caution or an advisory cover a question's Yes and No: while a
// question shows it waits in the queue and shows, its time anew, once the
// question is answered; a warning shows over the question as over any
// dialog.
class Popup : public QDialog, public core::AbstractInput, public vazu::message::AbstractPopupMessage
{
public:
   enum class Event : std::uint8_t
   {
      Timeout = 0,
      User = 1,
      Erased = 2,
   };

   // The pop-up is a top-level window of its own; mainWindow (else the
   // application's main window) is what it centres on.
   explicit Popup(QWidget* mainWindow = nullptr);

   void ShowIfAny() override;
   std::optional<unsigned int> Erase(unsigned short id) override;

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

   void Show();
   void Hide(Event event, unsigned int value);
   void Center();
   unsigned int GetShortestDismiss() const;
   void OnTimeout();

   int GetPressedIndex() const noexcept { return m_pressed; }
   const QTimer& GetTimer() const noexcept { return m_timer; }

protected:
   void mousePressEvent(QMouseEvent* event) override;
   void mouseReleaseEvent(QMouseEvent* event) override;
   void keyPressEvent(QKeyEvent* event) override;
   void keyReleaseEvent(QKeyEvent* event) override;
   void closeEvent(QCloseEvent* event) override;
   void hideEvent(QHideEvent* event) override;
   void focusInEvent(QFocusEvent* event) override;
   void focusOutEvent(QFocusEvent* event) override;
   void paintEvent(QPaintEvent* event) override;
   void resizeEvent(QResizeEvent* event) override;

private:
   // The dismiss option under a screen x; -1 without options.
   int OptionAt(double screenX) const;
   // Notes who has the keys before the pop-up takes them.
   void NoteKeyOwner();
   // Gives the keys back to their owner once the message has gone: the
   // topmost dialog when one opened meanwhile.
   void GiveKeysBack();

   QTimer m_timer;
   bool m_unused = true;
   int m_pressed = -1;
   // A press began on it since it showed: only a release that follows one
   // acts (a finger down before it showed lifts on it for nothing).
   bool m_ownPress = false;
   // A close on the application's deactivation was refused for the message
   // shown (logged once: Qt asks again and again).
   bool m_closeRefused = false;
   QPointer<QWidget> m_mainWindow;
   QPointer<QWidget> m_keyOwner; // had the keys before the message
};

} // namespace widget
