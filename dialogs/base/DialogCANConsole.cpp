#include "dialogs/base/DialogCANConsole.h"

#include "can/unit/UnitInfoBase.h"
#include "dialogs/base/DialogText.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace dialog {

DialogCANConsole::DialogCANConsole(can::UnitInfoBase* unit, AbstractLink& link, QWidget* parent)
   : AbstractDialog(parent), m_link(link)
{
   Build(unit);
}

void DialogCANConsole::Install(Registry& registry, AbstractLink& link)
{
   registry.RegisterOpener<Id::CANConsole>([&link](const Request<Id::CANConsole>& request, QWidget* parent) {
      Result<Id::CANConsole> result;
      DialogCANConsole console(link.FindSerial(request.serial), link, parent);
      result.code = console.exec();
      return result;
   });
}

void DialogCANConsole::Build(can::UnitInfoBase* unit)
{
   // Only the serial and the node id are kept: the unit object may go.
   if (unit != nullptr) {
      m_serial = unit->GetSerial();
      m_node = unit->GetNode();
      SetTitle(QStringLiteral("%1 : %2").arg(unit->GetHardwareName()).arg(m_serial));
   } else {
      SetTitle(Title<DialogCANConsole, Id::CANConsole>());
   }
   // Node 0 addresses every unit: never a console command to it.
   if (m_node != 0)
      m_link.SendConsoleOutput(m_node, StartOutput);

   auto* layout = new QVBoxLayout(this);
   auto* area = new ScrollArea(this);
   layout->addWidget(area);
   m_text = new QPlainTextEdit();
   m_text->setReadOnly(true);
   m_text->setMaximumBlockCount(MaxBlocks);
   m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
   m_text->setFont(ScaledFont(font(), 0.7));
   m_text->setMinimumSize(panel::Commons::GetPixel(QSize(540, 460)));
   area->setWidget(m_text);
   area->setFocus();

   m_timer = new QTimer(this);
   connect(m_timer, &QTimer::timeout, this, &DialogCANConsole::OnConsoleData);
   if (m_node != 0) {
      m_timer->start(PollMs);
   } else {
      m_lost = true;
      m_text->appendPlainText(QString::fromLatin1(LostText));
   }
}

DialogCANConsole::~DialogCANConsole()
{
   // Also when nothing was printed, and to the node kept when the unit
   // object is gone: the unit must not go on printing.
   if (m_node != 0)
      m_link.SendConsoleOutput(m_node, EndOutput);
}

void DialogCANConsole::OnConsoleData()
{
   if (m_lost)
      return;
   if (m_link.FindSerial(m_serial) == nullptr) {
      m_lost = true;
      m_timer->stop();
      m_text->moveCursor(QTextCursor::End);
      m_text->appendPlainText(QString::fromLatin1(LostText));
      return;
   }
   const std::string text = m_link.Take(m_node);
   if (text.empty())
      return;
   m_text->insertPlainText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
   m_text->moveCursor(QTextCursor::End);
}

} // namespace dialog
