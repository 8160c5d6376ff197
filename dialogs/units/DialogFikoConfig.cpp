#include "dialogs/units/DialogFikoConfig.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/base/FocusRequest.h"
#include "app/base/Pixmaps.h"
#include "can/service/push/PushRequest.h"
#include "dialogs/units/DialogFikoEdit.h"
#include "dialogs/units/DialogFikoWizard.h"
#include "foundation/log/Log.h"
#include "options/FikoGui.h"
#include "options/OptionFiko.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace dialog {

namespace {

using fiko::config::Function;
using fiko::config::Gui;
using fiko::config::Item;

Function FunctionOf(const menu::MenuItemBase& row)
{
   return static_cast<Function>(row.GetUserData().toInt() & 0xFF);
}

} // namespace

DialogFikoConfig::DialogFikoConfig(units::Host host, QWidget* parent)
   : DialogMenuBase(Title<DialogFikoConfig, Id::FikoConfig>(), parent), m_host(std::move(host))
{
   setMinimumWidth(620);
   setMinimumHeight(panel::Commons::GetPixel(380));
   m_host.SuspendFiko(true, true);
   m_clear = GetTree()->AddRow(QStringLiteral("Clear"), QVariant(ClearId), icon::Icons::GetIcon(icon::Id::Clear),
                               menu::type::IconLeft);
   m_autoConfigure = GetTree()->AddRow(QStringLiteral("Auto configure"), QVariant(AutoConfigureId),
                                       icon::Icons::GetIcon(icon::Id::Automatic), menu::type::IconLeft);
   FillMenu();
   GetTree()->setFocusPolicy(Qt::NoFocus);
   setFocusPolicy(Qt::WheelFocus);
   setFocus(Qt::OtherFocusReason);

   auto* side = new QWidget(this);
   auto* box = new QVBoxLayout(side);
   auto* hint = new QLabel(QStringLiteral("Press Fiko button to edit"), side);
   box->addWidget(hint, 0, Qt::AlignHCenter);
   auto* picture = new QLabel(side);
   picture->setPixmap(pixmap::Pixmaps::GetScaled(pixmap::Id::FikoBig, QSize(280, 280)));
   box->addWidget(picture, 0, Qt::AlignHCenter);
   box->addStretch();
   AddBuddy(side, 0);

   // Repeated so that the other displays keep the keys suspended.
   m_repeat.setInterval(RepeatMs);
   connect(&m_repeat, &QTimer::timeout, this, [this] { m_host.SuspendFiko(true, true); });
   m_repeat.start();
}

DialogFikoConfig::~DialogFikoConfig()
{
   Close();
}

void DialogFikoConfig::Close()
{
   // No repeat may come after the resume below, not even from the events
   // the pushes let through while they wait; nor may a grip's event open
   // an editor then.
   m_repeat.stop();
   m_closing = true;
   try {
      if (m_host.model != nullptr) {
         m_host.model->SaveOptions();
      }
      if (m_changed) {
         SendMap();
      }
   } catch (const std::exception& e) {
      TARVO_WARN(dialogs, "Fiko: closing failed: {}", e.what());
   }
   // Whatever happened above, the keys act again.
   m_host.SuspendFiko(false, true);
}

void DialogFikoConfig::TakeFocus()
{
   // The knob, the keys and the grip's raw events reach the focus widget:
   // this dialog again once an editor or the wizard over it closed.
   core::FocusRequest::Keys(this, Qt::OtherFocusReason);
}

option::Fiko* DialogFikoConfig::Map() const
{
   return m_host.model != nullptr ? &m_host.model->GetOptions().fiko : nullptr;
}

menu::MenuItemBase* DialogFikoConfig::FindOrCreateGroup(unsigned int grip)
{
   for (menu::MenuItemBase* group : m_groups) {
      if (group->GetUserData().toUInt() == grip) {
         return group;
      }
   }
   GetTree()->EndGroup();
   menu::MenuItemBase* group = GetTree()->AddGroup(QStringLiteral("Fiko %1").arg(grip));
   group->SetUserData(QVariant(grip));
   m_groups.push_back(group);
   return group;
}

menu::MenuItemBase* DialogFikoConfig::CreateItem(const Item& item)
{
   auto* row = new menu::MenuItemBase();
   row->SetTitle(DialogFikoEdit::KeyName(item.function));
   row->SetUserData(QVariant(static_cast<int>(item.function)));
   row->SetType(menu::type::Info);
   UpdateItem(*row, item);
   return row;
}

void DialogFikoConfig::UpdateItem(menu::MenuItemBase& row, const Item& item) const
{
   row.SetDescription(DialogFikoEdit::ActionText(item.action));
   row.SetInfoBottom(QString::number(item.display));
   QString top = QStringLiteral("All");
   if (item.display != 0) {
      TarvoUnitInfoContainer* units = m_host.Units();
      const can::UnitInfoBase* unit = units != nullptr ? units->FindSerial(item.display) : nullptr;
      top = unit != nullptr ? unit->GetHardwareName() : QStringLiteral("Invalid");
   }
   row.SetInfoTop(top);
}

void DialogFikoConfig::FillMenu()
{
   if (option::Fiko* map = Map()) {
      for (const Item& item : map->GetItems()) {
         FindOrCreateGroup(item.grip)->AddChild(CreateItem(item));
      }
   }
}

void DialogFikoConfig::ClearMenu()
{
   for (menu::MenuItemBase* group : m_groups) {
      group->RemoveChildren();
      group->Remove();
      delete group;
   }
   m_groups.clear();
   if (option::Fiko* map = Map()) {
      map->Clear();
   }
}

void DialogFikoConfig::AutoConfigure()
{
   DialogFikoWizard wizard(m_host, this);
   const int result = wizard.exec();
   TakeFocus();
   if (result != QDialog::Accepted) {
      return;
   }
   ClearMenu();
   if (option::Fiko* map = Map()) {
      map->SetItems(wizard.GetResult().GetItems());
      map->SetDirty(true);
   }
   FillMenu();
}

void DialogFikoConfig::OnClick(menu::MenuItemBase* row)
{
   if (row == nullptr || m_closing) {
      return;
   }
   // The two commands by the row itself: a grip's serial could equal
   // their ids.
   if (row == m_clear) {
      ClearMenu();
      m_changed = true;
      return;
   }
   if (row == m_autoConfigure) {
      AutoConfigure();
      m_changed = true;
      return;
   }
   if (m_busy) {
      return;
   }
   Edit(*row);
}

void DialogFikoConfig::Edit(menu::MenuItemBase& row)
{
   m_busy = true;
   const menu::MenuItemBase* group = menu::MenuItemBase::FromItem(row.parent());
   option::Fiko* map = Map();
   if (group != nullptr && map != nullptr) {
      m_changed = true;
      Item item = map->GetOrMake(group->GetUserData().toUInt(), FunctionOf(row));
      {
         DialogFikoEdit editor(m_host, item, this);
         editor.exec();
         item = editor.GetItem();
      }
      TakeFocus();
      // However the editor was closed: its edits are taken.
      map->Set(item);
      UpdateItem(row, item);
   }
   m_busy = false;
}

void DialogFikoConfig::ProcessFiko(unsigned int grip, unsigned int data)
{
   TARVO_LOG(dialogs, "Fiko event {}, {:#0x}", grip, data);
   option::Fiko* map = Map();
   if (m_busy || m_closing || map == nullptr) {
      return;
   }
   const Function function = static_cast<Function>(data & 0xFFu);
   if (!IsKeyEvent(data)) {
      return;
   }
   const Item item = map->GetOrMake(grip, function);
   menu::MenuItemBase* group = FindOrCreateGroup(grip);
   if (menu::MenuItemBase* row = FindKeyRow(grip, function)) {
      GetTree()->SetCurrentItem(row);
      // From the event loop, not inside the key handler's call; the row
      // is looked up again then (a "Clear" may have come in between).
      QMetaObject::invokeMethod(
         this,
         [this, grip, function] {
            if (menu::MenuItemBase* again = FindKeyRow(grip, function)) {
               OnClick(again);
            }
         },
         Qt::QueuedConnection);
      return;
   }
   // A key without a row gets one; its next press opens the editor.
   menu::MenuItemBase* row = CreateItem(item);
   group->AddChild(row);
   GetTree()->SetCurrentItem(row);
   GetTree()->updateGeometry();
   adjustSize();
}

bool DialogFikoConfig::IsKeyEvent(unsigned int data)
{
   // A grip reports a key when pressed, again while it is held and when it
   // is released: one press counts once, at its release, as the keys act.
   return fiko::config::FikoCanData{data}.GetState() != fiko::config::FikoCanData::Pressed;
}

menu::MenuItemBase* DialogFikoConfig::FindKeyRow(unsigned int grip, Function function) const
{
   for (const menu::MenuItemBase* group : m_groups) {
      if (group->GetUserData().toUInt() != grip) {
         continue;
      }
      for (int i = 0; i < group->childCount(); ++i) {
         menu::MenuItemBase* row = menu::MenuItemBase::FromItem(group->child(i));
         if (row != nullptr && FunctionOf(*row) == function) {
            return row;
         }
      }
      return nullptr;
   }
   return nullptr;
}

void DialogFikoConfig::SendMap()
{
   tarvo::Model* model = m_host.model;
   TarvoUnitInfoContainer* units = m_host.Units();
   units::Host::Handler* handler = m_host.GetHandler();
   if (model == nullptr || units == nullptr || handler == nullptr) {
      return;
   }
   using can::service::execute::DId;
   const std::vector<std::uint8_t> blob = model->GetOptions().GetBLOB(option::key::Fiko);
   const std::uint8_t own = handler->GetSender().GetNodeId();
   const can::UnitInfoBase* self = units->GetThisTarvoOrBrino();
   Gui::Dispatch(*units, [&](const can::UnitInfoBase* unit) {
      const std::uint8_t node = unit->GetNode();
      // This display holds the map already; a push to itself is refused.
      if (unit == self || node == own) {
         return;
      }
      // A failed push is shown by the transfer; that unit stores nothing.
      if (model->CANPush(node, can::service::push::Dii(can::service::push::DId::FikoOption), blob)) {
         model->CANExecuteNoReply(node, can::service::execute::Dii(DId::SaveToFlash), can::Register::FromU32(0), 0);
      }
   });
}

bool DialogFikoConfig::HandleOk()
{
   return GetTree()->HandleOk();
}

bool DialogFikoConfig::HandleCancel()
{
   return GetTree()->HandleCancel();
}

bool DialogFikoConfig::HandleKnob(bool clockwise)
{
   return GetTree()->HandleKnob(clockwise);
}

} // namespace dialog
