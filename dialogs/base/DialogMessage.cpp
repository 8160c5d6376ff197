#include "dialogs/base/DialogMessage.h"

#include "app/RestartNotice.h"
#include "panel/ShutdownCountdown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace dialog {

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool PushButton::HandleOk()
{
   click();
   return true;
}

bool PushButton::HandleCancel()
{
   return true;
}

bool PushButton::HandleKnob(bool clockwise)
{
   return focusNextPrevChild(clockwise);
}

bool DialogMessage::AskYesNo(const QString& text, QWidget* parent, bool yesFirst)
{
   AbstractDialog dialog(parent);
   // The focused button shows green.
   QPalette palette = dialog.palette();
   palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::green));
   dialog.setPalette(palette);

   auto* layout = new QVBoxLayout(&dialog);
   layout->addWidget(new QLabel(text, &dialog));
   layout->addSpacing(20);
   auto* buttons = new QHBoxLayout();
   layout->addLayout(buttons);
   auto* yes = new PushButton(QStringLiteral("Yes"), &dialog);
   auto* no = new PushButton(QStringLiteral("No"), &dialog);
   buttons->addStretch();
   buttons->addWidget(yes);
   buttons->addSpacing(60);
   buttons->addWidget(no);
   buttons->addStretch();
   QObject::connect(yes, &QPushButton::clicked, &dialog, [&dialog] { dialog.accept(); });
   QObject::connect(no, &QPushButton::clicked, &dialog, [&dialog] { dialog.reject(); });
   (yesFirst ? yes : no)->setFocus();
   return dialog.exec() == QDialog::Accepted;
}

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
   OnUpdate();
}

QString DialogShutDown::GetText() const
{
   return m_label->text();
}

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

DialogReboot::DialogReboot(const QString& message, int seconds, QWidget* parent) : AbstractDialog(parent)
{
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(new QLabel(message, this), 0, Qt::AlignHCenter);
   layout->addWidget(new QLabel(QStringLiteral("Instrument will restart."), this), 0, Qt::AlignHCenter);
   // A coarse timer may fire up to 5 % early; the pilot is promised the whole seconds.
   QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, this, [this] { accept(); });
}

void InstallMessageDialogs()
{
   panel::InstallShutdownCountdown(
      [](QWidget* parent, int seconds) { return std::make_unique<DialogShutDown>(parent, seconds); });
   core::InstallRestartNotice([](const QString& message, int seconds, QWidget* parent) {
      DialogReboot notice(message, seconds, parent);
      notice.exec();
   });
}

} // namespace dialog
