// The airspeed correction table against the simulated air-data unit on the
// in-process bus, through the model's transfers: what the dialog shows of
// the pulled table, and the push and the commands it sends when it closes.

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/units/DialogCalibratedAirspeed.h"
#include "options/flash/FlashBase.h"
#include "tools/unitsim/responders/FlashBlockUnits.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>

namespace {

using dialog::DialogCalibratedAirspeed;
using dialog::MenuItemCASPoint;

constexpr std::uint8_t AirDataNode = 210;

// Tests rely on two kinds of close: a dialog from Open() does its closing work when its unique_ptr
// goes out of scope, while Execute() runs one to its end and returns its result. What the unit
// received is therefore read only after that scope or call has ended.
class CalibratedAirspeed : public uitest::UiTest
{
protected:
   CalibratedAirspeed()
   {
      host.model = &rig.model;
      // The list is looked up when the dialog asks for it, so a test can replace this function
      // after construction to present no list or another rig's list.
      host.units = [this] { return &rig.display.GetUnitList(); };
   }

   // Encodes the table as a flash block and hands it to the unit as its answer to the pull. Call
   // it before Open(), because the dialog already has its table when its constructor returns. The
   // block is a view into the local buffer, so its bytes are copied into a vector that outlives
   // this call.
   void SetTable(const flash::CASCorrection& table)
   {
      std::array<std::uint8_t, 512> buffer{};
      const auto block = flash::base::Maker::MakeSpan(buffer, table);
      unit.SetPullData(can::service::pull::Dii{can::service::pull::DId::CASCorrection},
                       std::vector<std::uint8_t>(block.begin(), block.end()));
   }
   std::unique_ptr<DialogCalibratedAirspeed> Open()
   {
      return std::make_unique<DialogCalibratedAirspeed>(
         AirDataNode, DialogCalibratedAirspeed::ThroughModel(rig.model, AirDataNode), host);
   }
   // Gives null when the row is not a correction point. Callers dereference the result directly,
   // so they first assert the number of rows.
   static MenuItemCASPoint* Point(const DialogCalibratedAirspeed& d, int i)
   {
      return dynamic_cast<MenuItemCASPoint*>(menu::MenuItemBase::FromItem(d.GetCorrections()->child(i)));
   }
   // The data ids of the commands the unit received, in order.
   std::vector<int> Commands() const
   {
      std::vector<int> ids;
      for (const unitsim::ReceivedCommand& c : unit.GetCommands()) {
         ids.push_back(static_cast<int>(c.dii.GetId()));
      }
      return ids;
   }
   // Empty when the unit has recorded no push of this id, which is how the tests tell that nothing
   // was sent.
   std::optional<std::vector<std::uint8_t>> Pushed() const
   {
      // Push data id 74: the airspeed correction.
      return unit.GetPushed(can::service::push::Dii{static_cast<can::service::push::DId>(74)});
   }
   // Scripts the choice from the action list: the row with this data is accepted, and the texts
   // shown replace those in offered. Install it before the key press that opens the list.
   void Answer(int data)
   {
      dialogs.listSelect = [this, data](const QString& title, std::span<const menu::ListItem> items, const QString&,
                                        QWidget*) {
         offered.clear();
         for (const menu::ListItem& i : items)
            offered.push_back(i.text);
         EXPECT_EQ(title, QStringLiteral("Action"));
         return menu::AbstractDialogs::ListResult{QDialog::Accepted, data};
      };
   }

   apptest::UnitBusRig rig;
   // Initialised from rig, so it must stay declared below it.
   unitsim::UnitResponders& unit = rig.Add(AirDataNode, 3, 30001);
   dialog::parameters::Host host;
   uitest::ScriptedDialogs dialogs;
   QStringList offered;
};

TEST_F(CalibratedAirspeed, AnEmptyTableShowsOnePointAndClosingUnchangedSendsNothing)
{
   SetTable(flash::CASCorrection{});
   {
      auto d = Open();
      ASSERT_TRUE(d->IsLoaded());
      ASSERT_EQ(d->GetCorrections()->childCount(), 1);
      EXPECT_EQ(Point(*d, 0)->GetAirspeed(), 0.0f);
      EXPECT_EQ(Point(*d, 0)->GetCorrection(), 0.0f);
      EXPECT_EQ(Point(*d, 0)->GetInfoTop(), QStringLiteral("Correction"));
      // The first point cannot be opened.
      dialogs.listSelect = [](const QString&, std::span<const menu::ListItem>, const QString&, QWidget*) {
         ADD_FAILURE() << "the first point opened a list";
         return menu::AbstractDialogs::ListResult{};
      };
      d->GetTree()->SetCurrentItem(Point(*d, 0));
      d->GetTree()->HandleOk();
      EXPECT_FALSE(d->IsChanged());
   }
   // The dialog has been destroyed by now, so a push or command made on closing would already show
   // here.
   EXPECT_FALSE(Pushed());
   EXPECT_TRUE(Commands().empty());
}

TEST_F(CalibratedAirspeed, InsertedPointIsEditedAtOnceAndTheTableIsPushedAppliedAndStored)
{
   SetTable(flash::CASCorrection{{20.0f, 40.0f, 50.0f}, {1.0f, 0.5f, -0.5f}});
   {
      auto d = Open();
      ASSERT_EQ(d->GetCorrections()->childCount(), 3);
      Answer(2000); // "Insert"
      // Stays at -1 if the editor has no "IAS" row, so the later check for 45 also proves that the
      // row was found.
      float opened = -1;
      QString title;
      // Registered ahead of HandleOk(), since the editor opens and finishes within that call.
      uitest::WhenDialogOfTypeOpens<dialog::DialogMenuBase>([&](dialog::DialogMenuBase* edit) {
         title = edit->GetTitle();
         for (int i = 0; i < edit->GetTree()->topLevelItemCount(); ++i) {
            auto* row = dynamic_cast<menu::MenuItemSpin<float>*>(
               menu::MenuItemBase::FromItem(edit->GetTree()->topLevelItem(i)));
            if (row != nullptr && row->GetTitle() == QStringLiteral("IAS")) {
               opened = row->value;
               EXPECT_NEAR(row->lower, 40.0f, 1.0f); // one step above the previous point
               EXPECT_NEAR(row->upper, 50.0f, 1.0f);
            }
         }
      });
      // Row 2 is the 50 point. The new point goes in before it, halfway from its predecessor: (40
      // + 50) / 2 = 45. The 50 point moves to row 3.
      d->GetTree()->SetCurrentItem(Point(*d, 2));
      d->GetTree()->HandleOk();
      EXPECT_EQ(title, QStringLiteral("Edit"));
      EXPECT_EQ(opened, 45.0f);
      EXPECT_EQ(offered, (QStringList{"Edit", "Insert", "Remove"}));
      ASSERT_EQ(d->GetCorrections()->childCount(), 4);
      EXPECT_EQ(Point(*d, 2)->GetAirspeed(), 45.0f);
      EXPECT_EQ(Point(*d, 2)->GetCorrection(), 0.0f);
      EXPECT_TRUE(Commands().empty()); // nothing before the dialog closes
   }
   // Push 74, then execute 70 (apply) and 68 (store).
   const auto pushed = Pushed();
   // Stops the test here when nothing was pushed, since the optional is dereferenced below.
   ASSERT_TRUE(pushed);
   flash::CASCorrection table;
   ASSERT_TRUE(flash::base::Parser::Parse(std::span<const std::uint8_t>(*pushed), table));
   EXPECT_EQ(table, (flash::CASCorrection{{20.0f, 40.0f, 45.0f, 50.0f}, {1.0f, 0.5f, 0.0f, -0.5f}}));
   EXPECT_EQ(Commands(), (std::vector<int>{70, 68}));
}

// The options panel's way in: the unit of the list, the model's transfers.
// A push the unit refuses sends no command, and the model tells it.
TEST_F(CalibratedAirspeed, ARefusedPushSendsNoCommandAndTheModelTellsIt)
{
   unit.RefusePushes(true);
   uitest::WhenDialogOfTypeOpens<DialogCalibratedAirspeed>([](DialogCalibratedAirspeed* d) {
      // Clearing counts as a change, so closing attempts a push even though the dialog is
      // rejected. The refusal then holds back both the apply and the store command.
      d->Clear();
      d->reject();
   });
   EXPECT_EQ(DialogCalibratedAirspeed::Execute(nullptr, host), QDialog::Rejected);
   EXPECT_FALSE(Pushed());
   EXPECT_TRUE(Commands().empty());
   EXPECT_NE(rig.Messages().find("CAN Push service"), std::string::npos) << rig.Messages();
}

TEST_F(CalibratedAirspeed, SixteenPointsAtMost)
{
   SetTable(flash::CASCorrection{{10.0f}, {0.0f}});
   auto d = Open();
   // Add() opens an editor for the new point, so this is armed again before each call that is
   // expected to succeed.
   uitest::WhenDialogOfTypeOpens<dialog::DialogMenuBase>([](dialog::DialogMenuBase*) {});
   d->Add();
   EXPECT_TRUE(d->IsChanged());
   ASSERT_EQ(d->GetCorrections()->childCount(), 2);
   EXPECT_EQ(Point(*d, 1)->GetAirspeed(), 20.0f);
   // Two points exist already; i from 2 to 15 adds 14 more, which makes 16.
   for (int i = 2; i < 16; ++i) {
      uitest::WhenDialogOfTypeOpens<dialog::DialogMenuBase>([](dialog::DialogMenuBase*) {});
      d->Add();
   }
   ASSERT_EQ(d->GetCorrections()->childCount(), 16);
   // No editor is expected this time: the limit is reported and the row count stays the same.
   d->Add();
   EXPECT_EQ(d->GetCorrections()->childCount(), 16);
   EXPECT_NE(rig.Messages().find("Max CAS correction limit was reached."), std::string::npos);
   dialogs.listSelect = [this](const QString&, std::span<const menu::ListItem> items, const QString&, QWidget*) {
      offered.clear();
      for (const menu::ListItem& i : items)
         offered.push_back(i.text);
      return menu::AbstractDialogs::ListResult{};
   };
   // A row other than the first is used, as the first opens no list. With the table full, "Insert"
   // is no longer offered.
   d->Action(Point(*d, 5));
   EXPECT_EQ(offered, (QStringList{"Edit", "Remove"}));
   // "Clear" leaves the one point (0, 0).
   d->Clear();
   ASSERT_EQ(d->GetCorrections()->childCount(), 1);
   EXPECT_EQ(d->GetTable(), (flash::CASCorrection{{0.0f}, {0.0f}}));
}

TEST_F(CalibratedAirspeed, WithoutAnAirDataUnitItIsTold)
{
   // With no unit list at all, the failure is reported through the fixture's own model, so its
   // message is looked up in rig and not in silent.
   host.units = [] { return nullptr; };
   EXPECT_EQ(DialogCalibratedAirspeed::Execute(nullptr, host), QDialog::Rejected);
   // A unit listed that does not answer: its table cannot be read.
   apptest::UnitBusRig silent;
   // List() only makes the unit known, whereas Add() also gives it a responder. The dialog
   // therefore finds the unit but its pull gets no answer.
   ASSERT_TRUE(silent.List(AirDataNode, 3, 30002));
   host.model = &silent.model;
   // From here host refers to a rig local to this test, so it must not be used once the test body
   // has ended.
   host.units = [&silent] { return &silent.display.GetUnitList(); };
   EXPECT_EQ(DialogCalibratedAirspeed::Execute(nullptr, host), QDialog::Rejected);
   // The failure is told twice: once for the table that could not be read and once for the
   // transfer itself.
   EXPECT_NE(silent.Messages().find("Unable to retrieve data from PEMO."), std::string::npos) << silent.Messages();
   EXPECT_NE(silent.Messages().find("CAN Pull service"), std::string::npos) << silent.Messages();
   EXPECT_NE(rig.Messages().find("PEMO is not detected."), std::string::npos);
}

} // namespace
