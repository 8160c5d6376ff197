// The parameter list: picker and edit mode, the predefined engine settings,
// saving and restarting on close, and synchronize.

#include "can/IdTable.h"
#include "dialogs/parameter/DialogParamEdit.h"
#include "dialogs/parameter/DialogParameters.h"
#include "dialogs/parameter/tests/support/ParameterRig.h"
#include "dialogs/parameter/tests/support/Rows.h"
#include "foundation/time/MonotonicClock.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>

namespace {

using dialog::DialogParameters;

class Parameters : public uitest::UiTest
{
protected:
   // Answers every list with the row of the text; cancels when none has it.
   void Answer(std::vector<QString> texts)
   {
      dialogs.listSelect = [this, texts = std::move(texts)](const QString& title, std::span<const menu::ListItem> items,
                                                           const QString&, QWidget*) mutable {
         titles.push_back(title);
         if (!texts.empty()) {
            const QString want = texts.front();
            texts.erase(texts.begin());
            for (const menu::ListItem& item : items) {
               if (item.text == want)
                  return menu::AbstractDialogs::ListResult{QDialog::Accepted, item.data};
            }
         }
         return menu::AbstractDialogs::ListResult{QDialog::Rejected, {}};
      };
   }
   static const can::Group* Group(const char* name)
   {
      for (const can::Group* g : can::GetEditGroups(true)) {
         if (QString::fromLatin1(g->name) == QLatin1String(name))
            return g;
      }
      return nullptr;
   }

   paramtest::ParameterRig rig;
   uitest::ScriptedDialogs dialogs;
   std::vector<QString> titles;
};

TEST_F(Parameters, PickerModeChoosesAndAcceptsWithoutSaving)
{
   {
      DialogParameters picker(true, rig.host);
      EXPECT_EQ(picker.GetTitle(), QStringLiteral("Select parameter"));
      EXPECT_EQ(paramtest::FindRow(picker, QStringLiteral("Use predefined")), nullptr);
      EXPECT_EQ(paramtest::FindRow(picker, QStringLiteral("Synchronize")), nullptr);
      menu::MenuItemBase* flight = paramtest::FindRow(picker, QStringLiteral("Flight"));
      ASSERT_NE(flight, nullptr);
      EXPECT_EQ(flight->parent(), nullptr); // no header above the groups
      // A cancelled parameter list keeps the group list open.
      Answer({});
      paramtest::Choose(picker, flight);
      EXPECT_EQ(picker.result(), 0);
      EXPECT_EQ(picker.GetChosen(), nullptr);
      Answer({QString::fromLatin1(can::GetIdDetail(can::Id::IndicatedAirspeed).name)});
      paramtest::Choose(picker, flight);
      EXPECT_EQ(picker.result(), QDialog::Accepted);
      EXPECT_EQ(picker.GetChosen(), rig.Find(can::Id::IndicatedAirspeed));
   }
   EXPECT_FALSE(rig.StoredParameters());
   EXPECT_TRUE(rig.restarts.empty());
}

TEST_F(Parameters, EditModeSavesOnCloseAndRestartsOnlyAfterAChange)
{
   {
      DialogParameters list(false, rig.host);
      EXPECT_NE(paramtest::FindRow(list, QStringLiteral("Synchronize")), nullptr);
      // An editor opened and closed without a change.
      uitest::WhenDialogOfTypeOpens<dialog::DialogParamEdit>([](dialog::DialogParamEdit* editor) { editor->reject(); });
      Answer({QString::fromLatin1(can::GetIdDetail(can::Id::OilTemperature).name)});
      list.Edit(Group("Engine temperature"));
      EXPECT_EQ(titles, std::vector<QString>{QStringLiteral("Engine temperature")});
   }
   EXPECT_TRUE(rig.StoredParameters());
   EXPECT_TRUE(rig.restarts.empty());

   {
      DialogParameters list(false, rig.host);
      Answer({}); // the engine list cancelled
      paramtest::Choose(list, paramtest::FindRow(list, QStringLiteral("Use predefined")));
      EXPECT_FALSE(list.IsChanged());
   }
   EXPECT_TRUE(rig.restarts.empty());
   {
      DialogParameters list(false, rig.host);
      Answer({QStringLiteral("Jabiru 3300")});
      paramtest::Choose(list, paramtest::FindRow(list, QStringLiteral("Use predefined")));
      EXPECT_TRUE(list.IsChanged());
   }
   EXPECT_EQ(rig.restarts, std::vector<QString>{QStringLiteral("Parameters were changed.")});
   EXPECT_EQ(rig.Find(can::Id::CHT)->GetCount(), 6);
}

TEST_F(Parameters, AnEngineWithoutEGTHidesIt)
{
   parameter::Parameter* egt = rig.Find(can::Id::EGT);
   egt->SetCount(4);
   egt->SetDisplayable(true);
   DialogParameters list(false, rig.host);
   Answer({QStringLiteral("MWFly Spirit 160")});
   list.LoadPredefined();
   EXPECT_FALSE(egt->GetDisplayable());
   EXPECT_EQ(egt->GetCount(), 1);
   EXPECT_EQ(egt->GetBands().GetCount(), 0);
}

TEST_F(Parameters, OnlyParametersWithBandsOfTheUnitRangeAreSent)
{
   parameter::Parameter* oil = rig.Find(can::Id::OilTemperature);
   parameter::Bands two(0.0f);
   two.Append(50.0f, parameter::Color::Green, 0.0f);
   two.Append(100.0f, parameter::Color::Red, 0.0f);
   oil->GetBands() = two;
   EXPECT_TRUE(DialogParameters::IsSent(*oil));
   parameter::Bands one(0.0f);
   one.Append(50.0f, parameter::Color::Green, 0.0f);
   oil->GetBands() = one;
   EXPECT_FALSE(DialogParameters::IsSent(*oil));
   parameter::Bands invalid(60.0f);
   invalid.Append(50.0f, parameter::Color::Green, 0.0f);
   invalid.Append(100.0f, parameter::Color::Red, 0.0f);
   oil->GetBands() = invalid;
   EXPECT_FALSE(DialogParameters::IsSent(*oil));
}

TEST_F(Parameters, SynchronizeWithOnlyTheOtherDisplay)
{
   DialogParameters list(false, rig.host);
   const DialogParameters::SyncReport none = list.Synchronize({}, false);
   EXPECT_EQ(none.steps, 0);
   const DialogParameters::SyncReport report = list.Synchronize({}, true);
   EXPECT_EQ(report.steps, 1);
   EXPECT_TRUE(report.failed.empty());
   EXPECT_EQ(rig.pushes, 1);
   EXPECT_TRUE(rig.StoredParameters());
   EXPECT_FALSE(list.IsChanged());
   // A push that failed is told.
   rig.host.pushToDisplay = [] { return false; };
   DialogParameters again(false, rig.host);
   EXPECT_EQ(again.Synchronize({}, true).failed, std::vector<QString>{QStringLiteral("Remote Tarvo")});
}

TEST_F(Parameters, NoUnitsAndNoDisplayIsTold)
{
   DialogParameters list(false, rig.host);
   list.Transfer();
   EXPECT_NE(rig.Messages().find("No remote units."), std::string::npos);
}

} // namespace
