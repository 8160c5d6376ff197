// Opening the autopilot set-up asks both servos whether they wait for their
// firmware transition: the simulator's servos answer as transitioned ones,
// so only a silent servo is reported.

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/units/AutopilotMenu.h"
#include "tools/unitsim/responders/RespondingUnits.h"
#include "ui/tests/support/WidgetApp.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr const char* NoReply = "No reply from tavi(s) transition request query.";

class AutopilotQuery : public uitest::UiTest
{
protected:
   AutopilotQuery()
   {
      // The servos' answers are waited for as long as the bus carries
      // them: a busy machine delays them past the display's 100 ms, and a
      // silent servo is told by 100 ms of a quiet bus.
      rig.PaceClock();
      rig.Add(210, 3, 30001);
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
   }

   // The simulator's servos, the second one silent when asked.
   void Servos(bool secondSilent, bool awaitTransition = false)
   {
      const std::vector<unitsim::UnitIdentity> servos = unitsim::RespondingUnits::AutopilotServos();
      for (std::size_t i = 0; i < servos.size(); ++i) {
         const unitsim::UnitIdentity& s = servos[i];
         if (i == 1 && secondSilent) {
            ASSERT_TRUE(rig.List(s.node, s.hardwareId, s.serial, s.hardwareVersion));
            continue;
         }
         unitsim::RespondingUnits::PlayServo(rig.Add(s.node, s.hardwareId, s.serial, s.hardwareVersion), i,
                                             awaitTransition);
      }
   }
   static QStringList Titles(const dialog::autopilot::Autopilot& menu)
   {
      QStringList titles;
      for (int i = 0; i < menu.GetTree()->topLevelItemCount(); ++i) {
         titles << menu::MenuItemBase::FromItem(menu.GetTree()->topLevelItem(i))->GetTitle();
      }
      return titles;
   }

   apptest::UnitBusRig rig;
   dialog::units::Host host;
};

TEST_F(AutopilotQuery, TheSimulatorsServosAnswerAsTransitioned)
{
   Servos(false);
   dialog::autopilot::Autopilot menu(host, 210, 150, 151, nullptr);
   EXPECT_EQ(rig.Messages().find(NoReply), std::string::npos) << rig.Messages();
   EXPECT_EQ(Titles(menu), (QStringList{"Servo config", "Ground test", "Limits", "Parameters", "Tuning"}));
}

TEST_F(AutopilotQuery, TheSimulatorsServosWaitingForTheTransitionOfferIt)
{
   Servos(false, true);
   dialog::autopilot::Autopilot menu(host, 210, 150, 151, nullptr);
   EXPECT_EQ(rig.Messages().find(NoReply), std::string::npos) << rig.Messages();
   EXPECT_EQ(Titles(menu), QStringList{"Transition to 4.0"});
}

TEST_F(AutopilotQuery, ASilentServoIsReported)
{
   Servos(true);
   dialog::autopilot::Autopilot menu(host, 210, 150, 151, nullptr);
   EXPECT_NE(rig.Messages().find(NoReply), std::string::npos) << rig.Messages();
   EXPECT_EQ(Titles(menu).size(), 5);
}

} // namespace
