/*
 * Shows a full-screen message and blocks in a local event loop until a key, a press or the timer
 * quits it. The window knows nothing of the loop: it calls the dismiss callback, which
 * ShowStartFailure sets before showing the window.
 */
#include "app/StartFailure.h"

#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace core {

StartFailureWindow::StartFailureWindow(const QString& reason) : QLabel(MakeText(reason))
{
   setWindowTitle(QStringLiteral("Tarvo: start refused"));
   setAlignment(Qt::AlignCenter);
   setWordWrap(true);
   setMargin(40);
   setAutoFillBackground(true);
   QPalette palette = this->palette();
   palette.setColor(QPalette::Window, Qt::black);
   palette.setColor(QPalette::WindowText, Qt::white);
   setPalette(palette);
   QFont big = font();
   big.setPixelSize(28);
   setFont(big);
   // A label takes no keyboard focus by default, and key presses go to the widget with the focus.
   setFocusPolicy(Qt::StrongFocus);
}

QString StartFailureWindow::MakeText(const QString& reason)
{
   return QStringLiteral("The display cannot start.\n\n%1\n\nCorrect this, then restart the display.").arg(reason);
}

void StartFailureWindow::keyPressEvent(QKeyEvent* /*event*/)
{
   if (m_onDismiss) {
      m_onDismiss();
   }
}

void StartFailureWindow::mousePressEvent(QMouseEvent* /*event*/)
{
   if (m_onDismiss) {
      m_onDismiss();
   }
}

void ShowStartFailure(const QString& reason, std::uint32_t showMs)
{
   StartFailureWindow window(reason);
   QEventLoop loop;
   window.SetOnDismiss([&loop] { loop.quit(); });
   if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      window.setGeometry(screen->geometry());
   }
   window.showFullScreen();
   // The loop is the timer's context object: after an earlier dismissal the loop is destroyed on
   // return, and the pending shot is dropped with it.
   QTimer::singleShot(static_cast<int>(showMs), &loop, &QEventLoop::quit);
   loop.exec();
}

} // namespace core
