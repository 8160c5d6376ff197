/*
 * Counts down to an accepted dialog: the constructor starts a repeating timer and takes the first
 * step itself, and OnUpdate then steps once per tick until it accepts. The input handlers all
 * reject, so the dialog's result tells a finished countdown from a stopped one.
 */
#include "dialogs/base/DialogShutDown.h"

#include "app/input/KeyFocus.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace dialog {

DialogShutDown::DialogShutDown(QWidget* parent, int seconds)
   : AbstractDialog(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)), m_timer(new QTimer(this)),
     m_remaining(seconds)
{
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_label);
   m_bar->setTextVisible(false);
   layout->addWidget(m_bar);
   layout->addWidget(new QLabel(QStringLiteral("Press any key to cancel."), this));
   connect(m_timer, &QTimer::timeout, this, &DialogShutDown::OnUpdate);
   m_timer->start(TickMs);
   m_bar->setRange(0, seconds);
   resize(280, 120);
   setFocusPolicy(Qt::StrongFocus);
   setFocus();
   // A pilot who holds the power key past a standing caution sees this and
   // stops it with his next key.
   core::KeyFocus::RegisterOverMessages(this);
   OnUpdate();
}

QString DialogShutDown::GetText() const
{
   return m_label->text();
}

// The number is shown before it is lowered: from 3, the constructor shows 3, the next two ticks
// show 2 and 1, and the third accepts, 3 seconds after the start.
void DialogShutDown::OnUpdate()
{
   if (m_remaining != 0) {
      m_label->setText(QStringLiteral("Shutting down in %1 seconds").arg(m_remaining));
      m_bar->setValue(m_remaining);
   } else {
      m_timer->stop();
      accept();
   }
   --m_remaining;
}

bool DialogShutDown::HandleOk()
{
   reject();
   return true;
}

bool DialogShutDown::HandleCancel()
{
   reject();
   return true;
}

bool DialogShutDown::HandleKnob(bool)
{
   reject();
   return true;
}

} // namespace dialog
