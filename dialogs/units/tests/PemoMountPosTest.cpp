// The air-data unit's mounting against the simulated unit on the in-process
// bus: the angles pushed, the commands that follow, the message, and what
// the dialog does without the unit.

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/units/DialogPemoMountPos.h"
#include "options/flash/FlashBase.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemPaint.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using can::service::execute::DId;

// Clicks rows of the mounting dialog and compares what the simulated unit received with what the
// model reports. The fixture points the host at its rig and connects the unit info to the rig's
// handler, but adds no unit, so a test that needs one adds it first. A choice travels from the
// tree through the dialog to the bus. The tests then read it back as pushed angles, command ids,
// message text and the dialog's result.
class PemoMountPos : public uitest::UiTest
{
protected:
   PemoMountPos()
   {
      host.model = &rig.model;
      // The list is asked for through a callback, so a test can swap the source, or answer null,
      // without building a new host.
      host.units = [this] { return &rig.display.GetUnitList(); };
      can::UnitInfoBase::Connect(rig.handler);
   }
   // The body runs before the members are destroyed, so the connection is dropped while the rig's
   // handler still exists.
   ~PemoMountPos() override { can::UnitInfoBase::Disconnect(); }
   // Hands the row straight to the tree's click handler, so the dialog need not be shown; row must
   // be an existing top-level index.
   static void Choose(dialog::DialogPemoMountPos& d, int row)
   {
      d.GetTree()->ItemClicked(menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(row)));
   }
   // Keeps the ids in the order received and drops the arguments, so comparing the whole vector
   // checks order and count together.
   std::vector<std::uint16_t> Commands(const unitsim::UnitResponders& unit) const
   {
      std::vector<std::uint16_t> ids;
      for (const unitsim::ReceivedCommand& c : unit.GetCommands()) {
         ids.push_back(c.dii.GetIdNumber());
      }
      return ids;
   }

   // Declared before host, which points into it, so host is destroyed first.
   apptest::UnitBusRig rig;
   dialog::units::Host host;
};

// The model names differ only at their ends ("... A20 landscape" and
// "... A20 portrait"): each row is wide enough for its whole name.
TEST_F(PemoMountPos, EveryModelNameIsShownWhole)
{
   dialog::DialogPemoMountPos d(host);
   // Row rectangles come from the laid-out view, so the dialog is shown before anything is
   // measured.
   uitest::ShowAndFocus(d, d.GetTree());
   menu::TreeMenu* tree = d.GetTree();
   ASSERT_EQ(tree->topLevelItemCount(), 7);
   for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(tree->topLevelItem(i));
      SCOPED_TRACE(row->GetTitle().toStdString());
      // Both measures are lambdas because the layout may still change: each poll below takes them
      // anew.
      const auto room = [&] { return menu::DefaultMenuItemPainter::GetTitleRoom(row, tree->font()); };
      const auto width = [&] { return tree->visualItemRect(tree->topLevelItem(i)).width(); };
      uitest::WaitUntil([&] { return width() >= room(); });
      // Repeats the awaited condition so that a failure prints both widths.
      EXPECT_GE(width(), room());
   }
}

// Every row whole: its name, and the angles the unit gets and is told of.
TEST_F(PemoMountPos, AnglesPushedThenInitializedAndStored)
{
   struct Case
   {
      int row;
      const char* name;
      float roll, pitch, yaw; // degrees
      const char* message;
   };
   const Case cases[] = {
      {0, "Factory zero", 0, 0, 0, "roll (0), pitch (0), yaw (0)"},
      {1, "Tarvo IV 10.1\" A20 landscape", 90, 0, 90, "roll (90), pitch (0), yaw (90)"},
      {2, "Tarvo IV 10.1\" A20 portrait", 0, -90, 180, "roll (0), pitch (-90), yaw (180)"},
      {3, "Tarvo III 8.4\" A20", 90, 0, 90, "roll (90), pitch (0), yaw (90)"},
      {4, "Tarvo III 7\" A20", -90, 0, -90, "roll (-90), pitch (0), yaw (-90)"},
      {5, "Brino 7\" A20", -90, 0, -90, "roll (-90), pitch (0), yaw (-90)"},
      {6, "External PEMO", 180, 0, -90, "roll (180), pitch (0), yaw (-90)"},
   };
   // The table is in degrees but the unit gets radians: 90 becomes about 1.5708, -90 about
   // -1.5708.
   const auto radians = [](float degrees) { return degrees * 3.1415927f / 180.0f; };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      // A rig for each row, so the commands and messages checked below come from this row alone.
      apptest::UnitBusRig fresh;
      unitsim::UnitResponders& unit = fresh.Add(210, 3, 30001);
      host.model = &fresh.model;
      host.units = [&fresh] { return &fresh.display.GetUnitList(); };
      // Moves the connection from the fixture's rig to this one; it has to be undone before fresh
      // goes out of scope at the end of the pass.
      can::UnitInfoBase::Connect(fresh.handler);
      dialog::DialogPemoMountPos d(host);
      ASSERT_EQ(d.GetTree()->topLevelItemCount(), 7);
      EXPECT_EQ(d.GetTree()->topLevelItem(c.row)->text(0).toStdString(), c.name);
      Choose(d, c.row);
      EXPECT_EQ(d.result(), QDialog::Accepted);
      const auto pushed = unit.GetPushed(can::service::push::Dii{can::service::push::DId::AHRSMountEuler});
      ASSERT_TRUE(pushed.has_value());
      // No row expects 1 radian, so an angle the parser left unwritten would fail, even where zero
      // is expected.
      flash::calibrate::RollPitchYaw angles{1, 1, 1};
      ASSERT_TRUE(flash::base::Parser::Parse(*pushed, angles));
      EXPECT_NEAR(angles.roll, radians(c.roll), 1e-6);
      EXPECT_NEAR(angles.pitch, radians(c.pitch), 1e-6);
      EXPECT_NEAR(angles.yaw, radians(c.yaw), 1e-6);
      // Initialize (70) comes before save (68), and nothing else is sent.
      EXPECT_EQ(Commands(unit), (std::vector<std::uint16_t>{70, 68}));
      EXPECT_NE(fresh.Messages().find(std::string("Setting mount matrix:\n") + c.message), std::string::npos)
         << fresh.Messages();
      can::UnitInfoBase::Disconnect();
   }
}

TEST_F(PemoMountPos, RefusedPushKeepsTheDialogOpenAndWithoutUnitItCloses)
{
   unitsim::UnitResponders& unit = rig.Add(210, 3, 30001);
   unit.RefusePushes(true);
   {
      dialog::DialogPemoMountPos d(host);
      Choose(d, 1);
      EXPECT_NE(d.result(), QDialog::Accepted);
      // The commands depend on the push: after a refusal the unit is neither initialized nor told
      // to save.
      EXPECT_TRUE(Commands(unit).empty());
   }
   // The pilot reads the model's message of the refused transfer.
   EXPECT_NE(rig.Messages().find("CAN Push service"), std::string::npos) << rig.Messages();
   host.units = [] { return nullptr; };
   dialog::DialogPemoMountPos d(host);
   // QDialog starts with result 0, which equals Rejected; the preset -1 proves that the choice
   // itself closed the dialog as rejected.
   d.setResult(-1);
   Choose(d, 1);
   EXPECT_EQ(d.result(), QDialog::Rejected);
}

} // namespace
