// The service codes that talk to the units, against the simulated units on
// the in-process bus: what each unit receives, and that the code list
// closes after every choice.

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/service/DialogPasswordList.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using dialog::DialogPasswordList;

// Waits until the condition holds (events processed meanwhile); false
// after ten seconds.
template <typename F>
bool WaitFor(F&& condition)
{
   // The condition is tested before the clock, so one that already holds returns without any wait.
   QElapsedTimer timer;
   timer.start();
   while (!condition()) {
      if (timer.elapsed() > 10000) {
         return false;
      }
      // Runs the event loop for 5 ms; a plain sleep would leave queued events unprocessed and the
      // condition could stay false.
      QTest::qWait(5);
   }
   return true;
}

// Joins the simulated bus to the service host, so that a code handled by the dialog ends up at a
// simulated unit.
class ServiceUnitCodes : public uitest::UiTest
{
protected:
   ServiceUnitCodes()
   {
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      // The connection is static and outlives the fixture object, so the destructor has to undo
      // it.
      can::UnitInfoBase::Connect(rig.handler);
   }
   ~ServiceUnitCodes() override
   {
      // Runs while rig still exists, since members are destroyed after the destructor's body.
      can::UnitInfoBase::Disconnect();
      // The registry is shared by the whole program; an opener left in it could hold references to
      // a finished test's locals.
      dialog::Registry::Get().Clear();
   }

   // Declared before host, which points into it, and so destroyed after it.
   apptest::UnitBusRig rig;
   dialog::service::Host host;
};

TEST_F(ServiceUnitCodes, ResetRiloResetsTheFirstWithASerial)
{
   // No unit is on the bus yet, so the code only leaves a message.
   DialogPasswordList::HandlePassword(host, nullptr, 38025);
   EXPECT_NE(rig.Messages().find("Rilo not detected."), std::string::npos);
   rig.List(119, 2, 0); // heard, but no serial yet
   unitsim::UnitResponders& first = rig.Add(120, 2, 2001);
   unitsim::UnitResponders& second = rig.Add(121, 2, 2002);
   DialogPasswordList::HandlePassword(host, nullptr, 38025);
   // The configuration arrives over the bus after HandlePassword has returned, hence the wait.
   ASSERT_TRUE(WaitFor([&] { return first.GetConfiguration(45).has_value(); }));
   EXPECT_EQ(first.GetConfiguration(45)->AsU32(), 0u);
   // Unit 121 also has a serial, but the reset goes to the first such unit only.
   EXPECT_FALSE(second.GetConfiguration(45).has_value());
   EXPECT_NE(rig.Messages().find("Rilo channels flash reset."), std::string::npos);
}

TEST_F(ServiceUnitCodes, StaticSensorChosenAndBurnt)
{
   unitsim::UnitResponders& pemo = rig.Add(210, 3, 30001);
   DialogPasswordList::HandlePassword(host, nullptr, 17093);
   // Waits for the value and for a flash write, as the setting has to be both sent and burnt.
   ASSERT_TRUE(WaitFor([&] { return pemo.GetConfiguration(58).has_value() && pemo.GetFlashWrites() > 0; }));
   EXPECT_EQ(pemo.GetConfiguration(58)->AsU32(), 1u);
   DialogPasswordList::HandlePassword(host, nullptr, 17082);
   // The other code sets 0. More than one flash write is required, because the first was already
   // counted for the code before.
   ASSERT_TRUE(WaitFor([&] { return pemo.GetConfiguration(58)->AsU32() == 0u && pemo.GetFlashWrites() > 1; }));
}

TEST_F(ServiceUnitCodes, MountMatrixOpensByIdAndTheListClosesEitherWay)
{
   int opened = 0;
   dialog::Registry::Get().Register(dialog::Id::PemoMountPos, [&opened](QWidget*) {
      ++opened;
      auto d = std::make_unique<QDialog>();
      // Rejects the dialog as soon as its event loop runs, so the modal call returns; with the
      // dialog as context, the timer does nothing once it is destroyed.
      QTimer::singleShot(0, d.get(), &QDialog::reject);
      return d;
   });
   const auto choose = [this](std::uint32_t code) {
      DialogPasswordList list(host);
      for (int i = 0; i < list.GetTree()->topLevelItemCount(); ++i) {
         auto* row = menu::MenuItemBase::FromItem(list.GetTree()->topLevelItem(i));
         if (row->GetUserData().toUInt() == code) {
            list.GetTree()->ItemClicked(row);
         }
      }
      // Accepted comes from the choice in the list, even when the dialog it opened was rejected.
      return list.result();
   };
   EXPECT_EQ(choose(38510), QDialog::Accepted); // no air-data unit: nothing opens
   EXPECT_EQ(opened, 0);
   rig.Add(210, 3, 30001);
   EXPECT_EQ(choose(38510), QDialog::Accepted);
   EXPECT_EQ(opened, 1);
}

} // namespace
