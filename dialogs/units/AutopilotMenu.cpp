/*
 * Builds the autopilot's set-up menu for one air-data unit and two servos, whose node numbers are
 * fixed when it opens. The constructor asks the servos whether their transition is due and adds
 * either that single row or the five regular ones. The regular rows open dialogs that do their own
 * transfers through the host; servo configuration first lets the user pick a servo by serial
 * number.
 */
#include "dialogs/units/AutopilotMenu.h"

#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/AutopilotTransfers.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/units/AutopilotGroundTest.h"
#include "dialogs/units/AutopilotTables.h"
#include "dialogs/units/AutopilotTune.h"
#include "ui/dialog/DialogTitle.h"

#include <fmt/format.h>

namespace dialog::autopilot {

namespace {

// Hardware version byte 0x1F is 1.15, the last of the 1.x servos, which
// keep their power and reduction themselves.
constexpr std::uint8_t V1HardwareVersionMax = 0x1F;

} // namespace

void Autopilot::Execute(const units::Host& host, QWidget* parent)
{
   const TarvoUnitInfoContainer* list = host.Units();
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   const std::vector<can::UnitInfoBase*> servos = list != nullptr ? list->GetTavi() : std::vector<can::UnitInfoBase*>{};
   // The size check guards servos[0] and servos[1] below. Without a unit list the vector is empty,
   // so that case ends here too.
   if (pemo == nullptr || servos.size() < 2) {
      host.Post("Pemo or servos were not detected.", 1000);
      return;
   }
   Autopilot menu(host, pemo->GetNode(), servos[0]->GetNode(), servos[1]->GetNode(), parent);
   menu.exec();
}

Autopilot::Autopilot(const units::Host& host, std::uint8_t airData, std::uint8_t first, std::uint8_t second,
                     QWidget* parent)
   : DialogMenuBase(Title<Autopilot, Id::Autopilot>(), parent),
     m_host(host),
     m_airData(airData),
     m_first(first),
     m_second(second)
{
   // The query uses m_host, m_first and m_second, which the initializer list has already set. The
   // rows are chosen only here, so an open menu keeps its single row after a transition until it
   // is opened again.
   if (IsTransition40()) {
      AddItem([this] { HandleTransition40(); }, QStringLiteral("Transition to 4.0"), icon::Id::Transit40);
      return;
   }
   AddItem([this] { HandleServoConfig(); }, QStringLiteral("Servo config"), icon::Id::APServoConfig);
   AddItem([this] { GroundTest::Execute(m_host, this); }, QStringLiteral("Ground test"), icon::Id::APGroundTest);
   AddItem([this] { Limits::Execute(m_host, this); }, QStringLiteral("Limits"), icon::Id::APLimits);
   AddItem([this] { Parameters::Execute(m_host, this); }, QStringLiteral("Parameters"), icon::Id::APParameters);
   AddItem([this] { Tune::Execute(m_host, this); }, QStringLiteral("Tuning"), icon::Id::APTune);
}

bool Autopilot::IsTransition40() const
{
   units::Host::Handler* handler = m_host.GetHandler();
   // A missing handler is turned into ServiceNotAvailable, so it takes the same path as a failed
   // query.
   const auto [error, required] = handler != nullptr
                                     ? vazu::autopilot::can::IsTaviTransition40Required(*handler, m_first, m_second)
                                     : std::pair(can::service::Error::ServiceNotAvailable, false);
   // A failed query counts as no transition: the notice is posted and the constructor goes on to
   // build the regular menu.
   if (error != can::service::Error::Success) {
      m_host.Post("No reply from tavi(s) transition request query.");
      return false;
   }
   return required;
}

std::vector<std::uint32_t> Autopilot::GetV1Servos() const
{
   std::vector<std::uint32_t> serials;
   if (const TarvoUnitInfoContainer* list = m_host.Units()) {
      for (const can::UnitInfoBase* unit : list->GetTavi()) {
         // The version byte holds the major number in its high four bits, so one comparison covers
         // all of 1.x: 0x12 (1.2) is listed, 0x20 (2.0) is not.
         if (unit->GetHardwareVersion() <= V1HardwareVersionMax) {
            serials.push_back(unit->GetSerial());
         }
      }
   }
   return serials;
}

void Autopilot::HandleServoConfig()
{
   // Serial numbers only: the list of units may change while the choice is
   // open, and a unit that left it is gone.
   const std::vector<std::uint32_t> serials = GetV1Servos();
   if (serials.empty()) {
      m_host.Post("Servos V1.x are not detected.\nServos V2 and later do not need configuration.");
      return;
   }
   DialogListSelect select(QStringLiteral("Select servo"), this);
   for (std::size_t i = 0; i < serials.size(); ++i) {
      // The row carries its index into serials, not the serial itself; the index is turned back
      // into a serial after the choice.
      select.AddItem(QStringLiteral("Tavi %1").arg(serials[i]), QVariant(static_cast<int>(i)), icon::Id::Empty);
   }
   // 1 is QDialog::Accepted; any other result means that no servo was chosen.
   if (select.exec() != 1) {
      return;
   }
   const int chosen = select.GetSelectedData().toInt();
   // The range is checked before the index is used: with two serials, 0 and 1 pass, while -1 and 2
   // end here.
   if (chosen < 0 || static_cast<std::size_t>(chosen) >= serials.size()) {
      return;
   }
   const std::uint32_t serial = serials[static_cast<std::size_t>(chosen)];
   if (const TarvoUnitInfoContainer* list = m_host.Units()) {
      // The unit is looked up afresh in the current list, by serial, because a pointer taken
      // before the choice might no longer be valid. If the servo has left the list, the loop ends
      // and nothing opens.
      for (can::UnitInfoBase* unit : list->GetTavi()) {
         if (unit->GetSerial() == serial) {
            ServoConfig::Execute(m_host, *unit, this);
            return;
         }
      }
   }
}

void Autopilot::HandleTransition40()
{
   units::Host::Handler* handler = m_host.GetHandler();
   // Without a handler the result is NoNode, which is reported below like a failure of the
   // transition itself.
   const auto result = handler != nullptr
                          ? vazu::autopilot::can::HandleTaviTransition(*handler, m_airData, m_first, m_second)
                          : vazu::autopilot::can::TaviTransitionError::NoNode;
   if (result == vazu::autopilot::can::TaviTransitionError::Done) {
      m_host.Post("Transition success!");
   } else {
      // The number shown is the numeric value of the TaviTransitionError enumerator.
      m_host.Post(fmt::format("Transition has failed! Error code ({})", static_cast<int>(result)));
   }
}

} // namespace dialog::autopilot
