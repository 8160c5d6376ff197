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
// Over the main window it takes the knob, the keys and every touch while a
// message shows. Over an open dialog it only informs: the dialog keeps its
// knob, its keys and its touches (and an edit in progress), and the message
// ends by its time or by a tap on the pop-up.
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
   // Shown over an open dialog: informs only, takes no focus, no key and
   // no touch outside itself.
   bool IsInforming() const noexcept { return m_informing; }
   const QTimer& GetTimer() const noexcept { return m_timer; }

protected:
   void mousePressEvent(QMouseEvent* event) override;
   void mouseReleaseEvent(QMouseEvent* event) override;
   void keyPressEvent(QKeyEvent* event) override;
   void keyReleaseEvent(QKeyEvent* event) override;
   void focusInEvent(QFocusEvent* event) override;
   void focusOutEvent(QFocusEvent* event) override;
   void paintEvent(QPaintEvent* event) override;
   void resizeEvent(QResizeEvent* event) override;

private:
   // The dismiss option under a screen x; -1 without options.
   int OptionAt(double screenX) const;
   // A dialog other than the pop-up is open.
   bool IsDialogOpen() const;
   // Shows the window, grabbing or informing as the open dialogs ask.
   void ShowWindow();

   QTimer m_timer;
   bool m_unused = true;
   int m_pressed = -1;
   bool m_informing = false;
   QPointer<QWidget> m_mainWindow;
};

} // namespace widget
