/*
 * Opens a modal dialog that moves the autopilot servos by hand and corrects the mixer that ties
 * them to the axes. Execute checks the unit and the flight state first, because the constructor
 * already talks to the unit: it pulls the mixer, completes it with unassigned servos and starts
 * the ground-test operation. Swap and Reverse edit the local mixer and push it through PushMixer,
 * which does nothing until m_changed is set. A one-second timer closes the dialog in flight, and
 * the destructor switches the operation off before a changed mixer is stored.
 */
#include "dialogs/units/AutopilotGroundTest.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/push/PushRequest.h"
#include "can/unit/UnitInfoKinds.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

#include <array>

namespace dialog::autopilot {

namespace {

using vazu::autopilot::Axis;
using ExecuteDii = can::service::execute::Dii;
using ExecuteId = can::service::execute::DId;

constexpr const char* NotOnGround = "The ground test needs the aircraft on the ground, engines stopped.";

} // namespace

void GroundTest::Execute(const units::Host& host, QWidget* parent)
{
   const TarvoUnitInfoContainer* list = host.Units();
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   if (pemo == nullptr || !pemo->IsValid()) {
      host.Post("AP servos were not detected.");
      return;
   }
   // This has to come before the dialog is constructed, since the constructor may push a mixer and
   // starts the ground-test operation.
   if (host.InFlight()) {
      host.Post(NotOnGround);
      return;
   }
   GroundTest dialog(host, pemo->GetNode(), parent);
   // Without a mixer the constructor stopped before adding rows, so the dialog is dropped without
   // being shown.
   if (dialog.GetMixer()) {
      dialog.exec();
   }
}

GroundTest::GroundTest(const units::Host& host, std::uint8_t node, QWidget* parent)
   : DialogMenuBase(Title<GroundTest, Id::AutopilotGroundTest>(), parent), m_host(host), m_node(node)
{
   m_mixer = PullMixer();
   if (!m_mixer) {
      return;
   }
   // m_changed is set before PushMixer, which otherwise returns at once. It also makes the
   // destructor store the assignment, even if the user edits nothing.
   if (AutoAssignMixer()) {
      m_changed = true;
      PushMixer();
   }
   GetTree()->AddGroup(QStringLiteral("Test directions"));
   struct Test
   {
      const char* title;
      icon::Id icon;
      Axis axis;
      float rad;
   };
   // Refresh relies on this order: rows 0 and 1 show the pitch servo, rows 2 and 3 the roll servo.
   // Forward, for example, moves pitch by -0.0872665 rad, which is -5 degrees.
   constexpr std::array<Test, 4> tests{
      Test{"Forward", icon::Id::APForward, Axis::Pitch, -MoveRad},
      Test{"Backward", icon::Id::APBackward, Axis::Pitch, MoveRad},
      Test{"Left", icon::Id::APLeft, Axis::Roll, -MoveRad},
      Test{"Right", icon::Id::APRight, Axis::Roll, MoveRad},
   };
   for (std::size_t i = 0; i < tests.size(); ++i) {
      // The row's callback captures this copy by value, because the table is local and gone once
      // the constructor returns.
      const Test t = tests[i];
      m_rows[i] = AddItem([this, t] { Move(t.axis, t.rad); }, QString::fromLatin1(t.title), t.icon);
      m_rows[i]->SetType(menu::type::InfoIcon);
   }
   GetTree()->AddGroup(QStringLiteral("Modify"));
   if (m_mixer->items.size() >= 2) {
      AddItem([this] { Swap(); }, QStringLiteral("Swap functions"), icon::Id::APSwapAE);
   }
   AddItem([this] { Reverse(Axis::Roll); }, QStringLiteral("Reverse ailerons"), icon::Id::APReverseAilerons);
   AddItem([this] { Reverse(Axis::Pitch); }, QStringLiteral("Reverse elevator"), icon::Id::APReverseElevator);
   // PushMixer starts the operation itself after a successful push, but it does not run when the
   // mixer was already complete, so the operation is requested here in either case.
   Activate(OperationGroundTest);
   Refresh();
   connect(&m_flightWatch, &QTimer::timeout, this, [this] { StopInFlight(); });
   m_flightWatch.start(1000);
}

GroundTest::~GroundTest()
{
   // This also runs for a dialog whose mixer pull failed: Off is still sent, while SaveToFlash
   // returns early because m_changed is false.
   m_flightWatch.stop();
   Activate(OperationOff);
   SaveToFlash();
}

std::optional<flash::autopilot::Mixer> GroundTest::PullMixer()
{
   if (m_host.model == nullptr) {
      return std::nullopt;
   }
   const auto [ok, bytes] = m_host.model->CANPull(m_node, can::service::pull::Dii{can::service::pull::DId::APMixer});
   flash::autopilot::Mixer mixer;
   if (!ok || !flash::autopilot::Parser::Parse(bytes, mixer)) {
      return std::nullopt;
   }
   return mixer;
}

bool GroundTest::AutoAssignMixer()
{
   std::vector<std::uint32_t> serials;
   if (const TarvoUnitInfoContainer* list = m_host.Units()) {
      // Only the first servo kind: the other assigns itself.
      for (const can::UnitInfoBase* unit : list->GetUnits(TarvoUnitInfoContainer::TaviHardwareId, true)) {
         // A unit that is not a UnitInfoTavi, or that announces another kind, is skipped; the
         // remaining serials keep the order of the list.
         const auto* servo = dynamic_cast<const can::UnitInfoTavi*>(unit);
         if (servo != nullptr && servo->GetAnnouncedKind() == TarvoUnitInfoContainer::TaviHardwareId) {
            serials.push_back(unit->GetSerial());
         }
      }
   }
   return m_mixer->AutoAssign(std::move(serials));
}

bool GroundTest::PushMixer()
{
   if (!m_changed) {
      return true;
   }
   // The operation is off while the mixer is replaced and is started again only after the push
   // succeeded.
   Activate(OperationOff);
   std::array<std::uint8_t, 256> buffer{};
   const auto block = flash::autopilot::Maker::MakeSpan(buffer, *m_mixer);
   if (m_host.model == nullptr || block.empty()
       || !m_host.model->CANPush(m_node, can::service::push::Dii{can::service::push::DId::APMixer}, block)) {
      return false;
   }
   Activate(OperationGroundTest);
   return true;
}

void GroundTest::Activate(std::uint8_t operation)
{
   if (m_node != 0 && m_host.model != nullptr) {
      // The operation goes into the low four bits beside the fixed 0x30: ground test (2) sends
      // 0x32, off (0) sends 0x30. Node 0 counts as no unit and sends nothing.
      m_host.model->CANExecuteNoReply(m_node, ExecuteDii{ExecuteId::AutopilotActivate}, can::Register{},
                                      (operation & 0xFu) | 0x30u);
   }
}

bool GroundTest::SaveToFlash()
{
   if (!m_changed) {
      return true;
   }
   return m_host.model != nullptr
       && m_host.model->CANExecuteNoReply(m_node, ExecuteDii{ExecuteId::SaveToFlash}, can::Register{}, 0);
}

bool GroundTest::StopInFlight()
{
   if (!m_host.InFlight()) {
      return false;
   }
   // The timer stops first, so the notice is not posted again by a later tick; reject then ends
   // the exec() in Execute. True tells Move to send nothing.
   m_flightWatch.stop();
   m_host.Post(NotOnGround);
   reject();
   return true;
}

bool GroundTest::Move(Axis axis, float rad)
{
   // The flight state is asked again for each move, as up to a second may have passed since the
   // timer last looked.
   if (StopInFlight() || m_host.model == nullptr) {
      return false;
   }
   return m_host.model->CANExecuteNoReply(m_node, ExecuteDii{ExecuteId::AutopilotMoveRelative},
                                          can::Register::FromFloat(rad), static_cast<std::uint32_t>(axis));
}

void GroundTest::Swap()
{
   // Needs a pulled mixer, as do Reverse and Refresh, which dereference it unchecked. The menu
   // rows meet this, being added only after a successful pull.
   m_mixer->SwapSerial();
   m_changed = true;
   Refresh();
   PushMixer();
}

void GroundTest::Reverse(Axis axis)
{
   // False means the mixer was left as it was, so there is nothing to show, push or store.
   if (!m_mixer->Reverse(axis)) {
      return;
   }
   m_changed = true;
   Refresh();
   PushMixer();
}

void GroundTest::Refresh()
{
   const QString pitch = QString::fromStdString(m_mixer->GetSerialString(Axis::Pitch));
   const QString roll = QString::fromStdString(m_mixer->GetSerialString(Axis::Roll));
   for (std::size_t i = 0; i < m_rows.size(); ++i) {
      if (m_rows[i] != nullptr) {
         m_rows[i]->SetInfoBottom(i < 2 ? pitch : roll);
      }
   }
}

} // namespace dialog::autopilot
