#include "panel/ShutdownCountdown.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace panel {

ShutdownCountdown::ShutdownCountdown(QWidget* parent, int seconds)
   : QDialog(parent, Qt::FramelessWindowHint), m_label(new QLabel(this)), m_remaining(seconds)
{
   setModal(true);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_label);
   m_label->setAlignment(Qt::AlignCenter);
   m_label->setText(GetText());
   m_timer.setInterval(1000);
   connect(&m_timer, &QTimer::timeout, this, &ShutdownCountdown::OnSecond);
   m_timer.start();
   setFocusPolicy(Qt::StrongFocus);
}

QString ShutdownCountdown::GetText() const
{
   return QStringLiteral("Shutting down in %1 seconds").arg(m_remaining);
}

void ShutdownCountdown::OnSecond()
{
   if (--m_remaining <= 0) {
      m_timer.stop();
      accept();
      return;
   }
   m_label->setText(GetText());
}

bool ShutdownCountdown::HandleOk()
{
   m_timer.stop();
   reject();
   return true;
}

bool ShutdownCountdown::HandleCancel()
{
   return HandleOk();
}

bool ShutdownCountdown::HandleKnob(bool)
{
   return HandleOk();
}

void ShutdownCountdown::keyPressEvent(QKeyEvent*)
{
   HandleOk();
}

void ShutdownCountdown::mouseReleaseEvent(QMouseEvent*)
{
   HandleOk();
}

} // namespace panel
