#include "dialogs/base/DialogCANConsole.h"

#include "app/TarvoApplication.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/UnitInfoBase.h"
#include "dialogs/base/DialogText.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogRegistry.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace dialog {

namespace {

// The display's own CAN link: its unit list, its console receiver and its
// execute service. Without the application (a run without CAN) no unit is
// found and nothing is sent.
class ApplicationLink final : public DialogCANConsole::AbstractLink
{
public:
   can::UnitInfoBase* FindSerial(std::uint32_t serial) override
   {
      TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
      return unit != nullptr ? unit->GetUnitList().FindSerial(serial) : nullptr;
   }
   std::string Take(std::uint8_t node) override
   {
      tarvo::Model* model = Model();
      tarvo::CANHandler* handler = model != nullptr ? model->GetNCH() : nullptr;
      return handler != nullptr ? handler->GetConsoleReceiver().Take(node) : std::string();
   }
   void SendConsoleOutput(std::uint8_t node, std::uint32_t argument) override
   {
      if (tarvo::Model* model = Model()) {
         model->CANExecuteNoReply(node, can::service::execute::Dii(can::service::execute::DId::ConsoleOutput),
                                  can::Register::FromU32(argument), 0);
      }
   }

private:
   static tarvo::Model* Model()
   {
      auto* application = qobject_cast<core::TarvoApplication*>(QCoreApplication::instance());
      return application != nullptr ? application->GetModel() : nullptr;
   }
};

} // namespace

DialogCANConsole::DialogCANConsole(can::UnitInfoBase* unit, QWidget* parent)
   : AbstractDialog(parent), m_ownLink(std::make_unique<ApplicationLink>()), m_link(*m_ownLink)
{
   Build(unit);
}

DialogCANConsole::DialogCANConsole(can::UnitInfoBase* unit, AbstractLink& link, QWidget* parent)
   : AbstractDialog(parent), m_link(link)
{
   Build(unit);
}

void DialogCANConsole::Install(Registry& registry, AbstractLink* link)
{
   registry.RegisterOpener<Id::CANConsole>([link](const Request<Id::CANConsole>& request, QWidget* parent) {
      Result<Id::CANConsole> result;
      if (link != nullptr) {
         DialogCANConsole console(link->FindSerial(request.serial), *link, parent);
         result.code = console.exec();
      } else {
         ApplicationLink own;
         DialogCANConsole console(own.FindSerial(request.serial), parent);
         result.code = console.exec();
      }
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
      SetTitle(QStringLiteral("CAN console"));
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
