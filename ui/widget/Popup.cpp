#include "ui/widget/Popup.h"

#include "app/base/FocusRequest.h"
#include "foundation/log/Log.h"
#include "ui/widget/ScreenScale.h"
#include "ui/widget/Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace widget {

using vazu::message::Category;
using vazu::message::Message;

namespace {

QColor CategoryColor(Category category)
{
   switch (category) {
   case Category::Warning: return Qt::red;
   case Category::Caution: return Qt::yellow;
   default: return Qt::cyan;
   }
}

} // namespace

Popup::Popup(QWidget* mainWindow)
   : QDialog(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_mainWindow(mainWindow)
{
   setGeometry(QRect(QPoint(30, 50), ScreenScale::Pixel(QSize(400, 180))));
   setModal(false);
   setAttribute(Qt::WA_TranslucentBackground);
   setAttribute(Qt::WA_AlwaysStackOnTop);
   setFocusPolicy(Qt::StrongFocus);
   m_timer.setSingleShot(true);
   connect(&m_timer, &QTimer::timeout, this, [this] { OnTimeout(); });
   (void)m_unused;
}

void Popup::NoteKeyOwner()
{
   QWidget* focus = QApplication::focusWidget();
   if (focus != nullptr && focus->window() != this) {
      m_keyOwner = focus;
   }
}

void Popup::GiveKeysBack()
{
   // Asked for what had them before the message, else the main window; the
   // focus rule decides (a dialog that opened meanwhile comes first).
   QWidget* owner = std::exchange(m_keyOwner, nullptr);
   if (owner == nullptr || !owner->isVisible()) {
      owner = m_mainWindow != nullptr ? m_mainWindow.data() : Services::MainWindow();
   }
   if (owner != nullptr && owner->isVisible()) {
      core::FocusRequest::Keys(owner, Qt::PopupFocusReason);
   }
}

void Popup::ShowIfAny()
{
   if (core::FocusRequest::MessagesWait()) {
      // The power-off countdown stands over every message: this one waits
      // under it, its time stopped, and shows anew once the countdown went.
      m_timer.stop();
      if (isVisible()) {
         hide();
      }
      return;
   }
   if (core::FocusRequest::QuestionStands()) {
      // No caution or advisory covers the buttons of a question: it waits
      // in the queue, its time stopped, and shows anew once the question is
      // answered. A warning does not wait.
      if (!m_shown.IsEmpty() && m_shown.GetCategory() != Category::Warning) {
         m_timer.stop();
         m_messages.PutBack(std::exchange(m_shown, Message()));
         if (isVisible()) {
            hide();
            GiveKeysBack();
         }
      }
      if (m_shown.IsEmpty()
          && (m_messages.IsEmpty() || m_messages.GetQueue().back().GetCategory() != Category::Warning)) {
         return;
      }
   }
   if (!m_shown.IsEmpty()) {
      if (!isVisible()) {
         Show();
      }
      if (!hasFocus()) {
         // Above a dialog opened after it too, with the keys.
         NoteKeyOwner();
         raise();
         core::FocusRequest::Keys(this, Qt::PopupFocusReason);
      }
   } else {
      if (m_messages.IsEmpty())
         return;
      m_shown = m_messages.GetNext();
      m_pressed = -1;
      m_ownPress = false;
      m_closeRefused = false;
      if (!isVisible()) {
         Show();
         return;
      }
   }
   update();
}

void Popup::Show()
{
   m_ownPress = false;
   NoteKeyOwner();
   show();
   raise();
   m_timer.start(static_cast<int>(m_shown.GetDisplayMs()));
}

void Popup::Hide(Event event, unsigned int value)
{
   m_timer.stop();
   using vazu::message::Acknowledge;
   const Acknowledge kind = event == Event::Timeout ? Acknowledge::Timeout
                          : event == Event::User    ? Acknowledge::Explicit
                                                    : Acknowledge::AlarmClear;
   // Taken out first: the acknowledgement may post the next message.
   const Message shown = std::exchange(m_shown, Message());
   TARVO_LOG(ui, "Popup: message {} ended: {}, hold {} ms", static_cast<unsigned>(shown.GetId()),
             Message::GetText(kind), value);
   shown.Acknowledge(kind, value);
   close();
   GiveKeysBack();
}

std::optional<unsigned int> Popup::Erase(unsigned short id)
{
   const bool isShown = !m_shown.IsEmpty() && m_shown.GetId() == id;
   const std::optional<unsigned int> hash = AbstractPopupMessage::Erase(id);
   if (hash && isShown)
      Hide(Event::Erased, 0);
   return hash;
}

unsigned int Popup::GetShortestDismiss() const
{
   return m_shown.GetShortestHoldMs();
}

bool Popup::HandleOk()
{
   if (!m_shown.IsEmpty())
      Hide(Event::User, GetShortestDismiss());
   return true;
}

bool Popup::HandleCancel()
{
   // A deliberate press like OK: it snoozes for the shortest option too, or
   // a standing alarm would take the knob back every 50 ms.
   return HandleOk();
}

bool Popup::HandleKnob(bool)
{
   return true;
}

void Popup::OnTimeout()
{
   if (m_shown.IsEmpty())
      return;
   if (m_shown.GetCategory() == Category::Warning) {
      // Nobody saw it go: a warning waits for the pilot.
      m_timer.start(static_cast<int>(m_shown.GetDisplayMs()));
      update();
      return;
   }
   Hide(Event::Timeout, 0);
}

int Popup::OptionAt(double screenX) const
{
   const int n = static_cast<int>(m_shown.GetDismiss().size());
   if (n == 0 || width() <= 0)
      return -1;
   const int i = static_cast<int>((screenX - x()) / width() * n);
   return qBound(0, i, n - 1);
}

void Popup::mousePressEvent(QMouseEvent* event)
{
   TARVO_LOG(ui, "Press {},{}", event->globalPos().x(), event->globalPos().y());
   if (!geometry().contains(event->globalPos()))
      return;
   m_ownPress = true;
   m_pressed = OptionAt(event->screenPos().x());
   if (m_pressed >= 0)
      TARVO_LOG(ui, "*** PR ({})-{}, w={}, i={}", event->screenPos().x(), x(), width(), m_pressed);
}

void Popup::mouseReleaseEvent(QMouseEvent* event)
{
   TARVO_LOG(ui, "Release {},{}", event->globalPos().x(), event->globalPos().y());
   if (!std::exchange(m_ownPress, false) || !geometry().contains(event->globalPos()) || m_shown.IsEmpty())
      return;
   const int i = OptionAt(event->screenPos().x());
   if (i < 0) {
      Hide(Event::User, 0);
      return;
   }
   const unsigned int hold = m_shown.GetDismiss()[static_cast<std::size_t>(i)].holdMs;
   TARVO_LOG(ui, "*** PX ({})-{}, w={}, i={}, period {}", event->screenPos().x(), x(), width(), i, hold);
   Hide(Event::User, hold);
}

void Popup::keyPressEvent(QKeyEvent* event)
{
   event->ignore();
}

void Popup::keyReleaseEvent(QKeyEvent* event)
{
   event->ignore();
}

void Popup::closeEvent(QCloseEvent* event)
{
   // Qt closes every pop-up when the application turns inactive. With no
   // window manager that also happens when a focus change (the pop-up's own
   // keyboard grab) does not complete within Qt's wait because the display's
   // thread was held up. A message stands until it ends: closed and shown
   // again by the next call, it would restart its time and withdraw the key
   // that was about to acknowledge it. Any other close (the program
   // restacking it over a new dialog) goes as asked.
   if (m_shown.IsEmpty() || QGuiApplication::applicationState() == Qt::ApplicationActive) {
      QDialog::closeEvent(event);
      return;
   }
   if (!std::exchange(m_closeRefused, true)) {
      TARVO_LOG(ui, "Popup: message {} stays up as the application turns inactive",
                static_cast<unsigned>(m_shown.GetId()));
   }
   event->ignore();
}

void Popup::hideEvent(QHideEvent* event)
{
   if (!m_shown.IsEmpty()) {
      TARVO_LOG(ui, "Popup: message {} hidden while it stands; the next call shows it again",
                static_cast<unsigned>(m_shown.GetId()));
   }
   QDialog::hideEvent(event);
}

void Popup::focusInEvent(QFocusEvent* event)
{
   QWidget::focusInEvent(event);
}

void Popup::focusOutEvent(QFocusEvent* event)
{
   QWidget::focusOutEvent(event);
}

void Popup::resizeEvent(QResizeEvent* event)
{
   Center();
   QDialog::resizeEvent(event);
}

void Popup::Center()
{
   QWidget* main = m_mainWindow != nullptr ? m_mainWindow.data() : Services::MainWindow();
   if (main != nullptr) {
      const QRect g = main->geometry();
      move(qMax(0, g.x() + (g.width() - width()) / 2), qMax(0, g.y() + (g.height() - height()) / 2));
   }
   update();
}

void Popup::paintEvent(QPaintEvent* event)
{
   QPainter painter(this);
   painter.setRenderHint(QPainter::Antialiasing);
   const QRect r(QPoint(1, 1), QPoint(width() - 3, height() - 3));
   QColor background = palette().color(QPalette::Button);
   background.setAlphaF(0.75);
   const QColor darker = background.darker(200);
   const QColor text = palette().color(QPalette::ButtonText);
   const QColor pressed = palette().color(QPalette::Highlight);

   const int titleHeight = ScreenScale::Pixel(35);
   const QRect title(r.left(), r.top(), r.width(), titleHeight);
   const QRect body(QPoint(r.left(), r.top() + titleHeight), r.bottomRight());
   painter.fillRect(title, darker);
   painter.fillRect(body, background);

   const auto dismiss = m_shown.GetDismiss();
   const int mx = static_cast<int>(ScreenScale::Pixel(0.05f * static_cast<float>(r.width())));
   const int my = static_cast<int>(ScreenScale::Pixel(0.05f * static_cast<float>(r.height())));
   const int b = dismiss.empty() ? 0 : body.height() / 3;
   const QRect textRect(QPoint(body.left() + mx, body.top() + my), QPoint(body.right() - mx, body.bottom() - my - b));
   const QRect strip(textRect.left(), textRect.bottom(), textRect.width(), b);
   if (b > 0)
      painter.fillRect(strip, darker);

   // The panel fonts: the title in the huge size, the text in the large one.
   const auto useFont = [&painter, &text](int panelFontSize) {
      QFont font = painter.font();
      const int height = ScreenScale::FontHeight(panelFontSize);
      if (height > 0)
         font.setPixelSize(height);
      font.setBold(false);
      painter.setFont(font);
      painter.setPen(text);
   };
   useFont(5);
   painter.drawText(title, Qt::AlignCenter, QString::fromLatin1(Message::GetText(m_shown.GetCategory())));
   useFont(4);
   painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(m_shown.GetText()));

   if (b > 0) {
      const int n = static_cast<int>(dismiss.size());
      const int w = strip.width() / n;
      for (int i = 0; i < n; ++i) {
         const QRect cell(strip.left() + i * (w - 1), strip.top(), w, b);
         if (i == m_pressed)
            painter.fillRect(cell, pressed);
         const std::string_view label = dismiss[static_cast<std::size_t>(i)].label;
         painter.drawText(cell, Qt::AlignCenter, QString::fromUtf8(label.data(), static_cast<int>(label.size())));
      }
   }

   const QColor color = CategoryColor(m_shown.GetCategory());
   painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   painter.setBrush(Qt::NoBrush);
   painter.drawRect(r);

   const unsigned int display = m_shown.GetDisplayMs();
   const int remaining = m_timer.isActive() ? qMax(0, m_timer.remainingTime()) : 0;
   const int span = display > 0 ? static_cast<int>(static_cast<double>(remaining) * 360.0 / display) : 0;
   painter.setPen(Qt::NoPen);
   painter.setBrush(color);
   painter.drawPie(QRect(QPoint(r.left() + my, r.top() + my), ScreenScale::Pixel(QSize(24, 24))), 90 * 16, -span * 16);
   QDialog::paintEvent(event);
}

} // namespace widget
