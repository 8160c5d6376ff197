// The parameter editor on the model's live parameters: the base rows, the
// band rows with their list of actions, the checks when it closes.

#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/parameter/DialogParamAlarmEdit.h"
#include "dialogs/parameter/DialogParamBandEdit.h"
#include "dialogs/parameter/DialogParamEdit.h"
#include "dialogs/parameter/MenuItemBand.h"
#include "dialogs/parameter/ValueRows.h"
#include "dialogs/parameter/WidgetParameter.h"
#include "dialogs/parameter/tests/support/ParameterRig.h"
#include "dialogs/parameter/tests/support/Rows.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/tests/support/RowTexts.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

namespace {

using dialog::DialogParamEdit;
using dialog::MenuItemBand;
using parameter::Color;

// The bands are written or rejected when the editor is destroyed, so tests that check the result
// keep the editor in an inner block and look at the parameter after it.
class ParamEdit : public uitest::UiTest
{
protected:
   // Oil temperature from 50 to 120 degrees: green, then red with an alarm.
   parameter::Parameter* OilTemperature()
   {
      parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
      // 50 is the low of the scale, and each Append gives the upper end of the next band: green
      // covers 50 to 100, red 100 to 120.
      parameter::Bands bands(50.0f);
      bands.Append(100.0f, Color::Green, 0.0f);
      bands.Append(120.0f, Color::Red, 0.0f);
      p->GetBands() = bands;
      return p;
   }
   // Row 0 is "Scale start", so row i shows the band with index i - 1. Look a row up again after
   // an insert or a removal, because the rows behind it move. The result is null when the row
   // isn't a band row.
   MenuItemBand* Band(const DialogParamEdit& editor, int i)
   {
      return dynamic_cast<MenuItemBand*>(menu::MenuItemBase::FromItem(editor.GetBandGroup()->child(i)));
   }
   // What the list dialogs offered, by title, and the answer given.
   void Answer(int data)
   {
      // Stays installed until listSelect is replaced, giving the same answer to each list that
      // opens. The items are copied into offered because the span only refers to the caller's
      // items.
      dialogs.listSelect = [this, data](const QString& title, std::span<const menu::ListItem> items, const QString&,
                                        QWidget*) {
         offered.emplace_back(title, std::vector<menu::ListItem>(items.begin(), items.end()));
         return menu::AbstractDialogs::ListResult{QDialog::Accepted, data};
      };
   }

   paramtest::ParameterRig rig;
   uitest::ScriptedDialogs dialogs;
   std::vector<std::pair<QString, std::vector<menu::ListItem>>> offered;
};

TEST_F(ParamEdit, RemovingEveryBandIsRejectedOnCloseAndTheOldBandsStay)
{
   parameter::Parameter* p = OilTemperature();
   // A copy, not a reference, to compare with after the editor has worked on the live parameter.
   const parameter::Bands before = p->GetBands();
   {
      DialogParamEdit editor(QStringLiteral("Oil temperature"), p, rilo::EngineType::None, rig.host);
      ASSERT_NE(editor.GetBandGroup(), nullptr);
      EXPECT_EQ(editor.GetBandGroup()->childCount(), 3); // "Scale start" and two bands
      // 2003 is the list's Remove. The first removal takes the green band away, so the red one
      // moves up to row 1 and the second call removes it: 3 rows, then 2, then 1.
      Answer(2003);
      paramtest::Choose(editor, Band(editor, 1));
      paramtest::Choose(editor, Band(editor, 1));
      EXPECT_EQ(editor.GetBandGroup()->childCount(), 1);
      EXPECT_TRUE(editor.IsChanged());
      // The preview shows it at its next refresh.
      editor.OnUpdateWidget();
      // A scale without bands is invalid, which the preview paints as "Invalid values." in place
      // of the gauge.
      EXPECT_FALSE(editor.GetPreview()->GetBands().IsValid());
   }
   // The editor was destroyed at the end of the block, and that is when it checks the bands. The
   // parameter keeps its old ones and the rig has recorded the message.
   EXPECT_EQ(p->GetBands(), before);
   EXPECT_NE(rig.Messages().find("Invalid parameter values.\nChanges were rejected.\nPlease edit it again."),
             std::string::npos);
}

// On every screen the editor stays inside the window with its close cross,
// and the list and the gauge preview lie side by side inside it, neither
// cut nor running into the other.
TEST_F(ParamEdit, TheEditorAndItsPreviewFitEveryScreen)
{
   dialogtest::FakeServices services;
   widget::Services::Install(&services);
   // Two landscape screens and a portrait one, each with a newly built board and editor.
   for (const QSize screen : {QSize(1024, 600), QSize(800, 600), QSize(600, 1024)}) {
      SCOPED_TRACE(screen.width());
      const dialogtest::BoardScreen board(screen, &services.main);
      DialogParamEdit editor(QStringLiteral("Oil temperature"), OilTemperature(), rilo::EngineType::None, rig.host,
                             &services.main);
      // The editor must be shown before anything is measured, because the layout gives its
      // children their final geometry only then.
      uitest::ShowAndFocus(editor, editor.GetTree());
      ASSERT_NE(editor.GetPreview(), nullptr);
      EXPECT_LE(editor.width(), screen.width());
      const QRect inside = editor.contentsRect();
      const QRect list = editor.GetTree()->geometry();
      const QRect preview = editor.GetPreview()->geometry();
      EXPECT_TRUE(inside.contains(list)) << list.x() << "," << list.width();
      EXPECT_TRUE(inside.contains(preview)) << preview.x() << "," << preview.width();
      EXPECT_FALSE(list.intersects(preview));
      // Its rows' texts whole ("Show (def..." and "Oil tempe..." at 600x1024).
      EXPECT_EQ(uitest::CutRowTexts(*editor.GetTree()), std::vector<std::string>{});
      editor.hide();
   }
   // services is a local, so it has to be withdrawn before the test ends; otherwise the installed
   // pointer would outlive it.
   widget::Services::Install(nullptr);
}

TEST_F(ParamEdit, BandRowsAreWrittenOnCloseWithTheirAlarms)
{
   parameter::Parameter* p = OilTemperature();
   parameter::Alarm alarm("Oil hot", "Alarm/oil.mp3", vazu::alarms::ConditionBit::Always,
                          vazu::alarms::SignalBit::None, 5);
   {
      DialogParamEdit editor(QStringLiteral("Oil temperature"), p, rilo::EngineType::None, rig.host);
      // Row 2 is the red band, index 1 in the parameter's bands, where the alarm is looked for
      // after the editor has closed.
      Band(editor, 2)->SetAlarm(alarm);
      EXPECT_EQ(Band(editor, 2)->GetInfoTop(), QStringLiteral("Alarm"));
      EXPECT_EQ(Band(editor, 1)->GetInfoTop(), QString());
      EXPECT_EQ(Band(editor, 0)->GetTitle(), QStringLiteral("Scale start"));
      EXPECT_EQ(Band(editor, 1)->GetTitle(), QStringLiteral("Green until"));
   }
   EXPECT_EQ(p->GetBands().GetAlarm(1), alarm);
   EXPECT_EQ(rig.Messages().find(DialogParamEdit::RejectedText), std::string::npos);
}

// The alarm edited through the band's list reaches the band, also when the
// alarm dialog was cancelled.
TEST_F(ParamEdit, TheEditedAlarmGoesBackIntoTheBand)
{
   parameter::Parameter* p = OilTemperature();
   {
      DialogParamEdit editor(QStringLiteral("Oil temperature"), p, rilo::EngineType::None, rig.host);
      Answer(2002); // "Warning alarm"
      // Registered first, because the alarm dialog opens and ends inside the Choose below.
      uitest::WhenDialogOfTypeOpens<dialog::DialogParamAlarmEdit>([](dialog::DialogParamAlarmEdit* d) {
         paramtest::Choose(*d, paramtest::FindRow(*d, QStringLiteral("Raise signal on alarm")));
         // Cancelling doesn't undo the toggle: the band takes over the alarm dialog's working copy
         // here too.
         d->reject();
      });
      paramtest::Choose(editor, Band(editor, 2));
      EXPECT_TRUE(Band(editor, 2)->GetAlarm().HasSignal(vazu::alarms::SignalBit::Raise));
   }
   EXPECT_TRUE(p->GetBands().GetAlarm(1).HasSignal(vazu::alarms::SignalBit::Raise));
}

TEST_F(ParamEdit, TheAlarmChoiceIsOfferedForRedAndYellowBandsOnly)
{
   parameter::Parameter* p = OilTemperature();
   DialogParamEdit editor(QStringLiteral("Oil temperature"), p, rilo::EngineType::None, rig.host);
   dialogs.listSelect = [this](const QString& title, std::span<const menu::ListItem> items, const QString&, QWidget*) {
      offered.emplace_back(title, std::vector<menu::ListItem>(items.begin(), items.end()));
      // Rejected, so the lists are recorded and no action follows.
      return menu::AbstractDialogs::ListResult{QDialog::Rejected, {}};
   };
   paramtest::Choose(editor, Band(editor, 1)); // green
   paramtest::Choose(editor, Band(editor, 2)); // red
   ASSERT_EQ(offered.size(), 2u);
   // Joins the texts so that one comparison covers which items are offered and in which order.
   const auto texts = [](const std::vector<menu::ListItem>& items) {
      QStringList list;
      for (const auto& i : items)
         list << i.text;
      return list.join(',');
   };
   EXPECT_EQ(offered[0].first, QStringLiteral("Edit"));
   EXPECT_EQ(texts(offered[0].second), QStringLiteral("Range & color,Insert,Remove"));
   EXPECT_EQ(texts(offered[1].second), QStringLiteral("Range & color,Warning alarm,Insert,Remove"));
   // A yellow band's alarm is a caution.
   DialogParamEdit yellow(
      QStringLiteral("Oil temperature"),
      [&] {
         // This lambda runs while the constructor's arguments are evaluated, so the parameter
         // already has its single yellow band, 50 to 120, when the second editor reads it.
         parameter::Bands bands(50.0f);
         bands.Append(120.0f, Color::Yellow, 0.0f);
         p->GetBands() = bands;
         return p;
      }(),
      rilo::EngineType::None, rig.host);
   paramtest::Choose(yellow, Band(yellow, 1));
   ASSERT_EQ(offered.size(), 3u);
   EXPECT_EQ(texts(offered[2].second), QStringLiteral("Range & color,Caution alarm,Insert,Remove"));
   // The rows around the bands.
   EXPECT_EQ(editor.GetBandGroup()->text(0), QStringLiteral("Color bands"));
   EXPECT_EQ(Band(editor, 0)->GetTitle(), QStringLiteral("Scale start"));
   EXPECT_NE(paramtest::FindRow(editor, QStringLiteral("Add")), nullptr);
   // A cancelled choice still counts as a change.
   EXPECT_TRUE(editor.IsChanged());
}

TEST_F(ParamEdit, InsertOpensBetweenScaleStartAndTheBand)
{
   parameter::Parameter* p = OilTemperature();
   DialogParamEdit editor(QStringLiteral("Oil temperature"), p, rilo::EngineType::None, rig.host);
   const float step = editor.GetStepSystem();
   // 2000 is the list's Insert.
   Answer(2000);
   float lower = 0;
   float upper = 0;
   QString title;
   // The limits and the title are copied out while the dialog is open, since it has ended by the
   // time Choose returns.
   uitest::WhenDialogOfTypeOpens<dialog::DialogParamBandEdit>([&](dialog::DialogParamBandEdit* d) {
      title = d->GetTitle();
      auto* value = paramtest::FindRow<menu::MenuItemSpin<float>>(*d, QStringLiteral("Value"));
      ASSERT_NE(value, nullptr);
      lower = value->lower;
      upper = value->upper;
      d->SetColor(static_cast<int>(Color::Yellow));
      d->reject();
   });
   paramtest::Choose(editor, Band(editor, 1));
   EXPECT_TRUE(title.startsWith(QStringLiteral("Insert "))) << title.toStdString();
   // The new end must stay at least one step away from both neighbours: above the scale start at
   // 50 and below the green band's end at 100.
   EXPECT_NEAR(lower, 50.0f + step, 0.01f);
   EXPECT_NEAR(upper, 100.0f - step, 0.01f);
   ASSERT_EQ(editor.GetBandGroup()->childCount(), 4);
   // The row starts at the highest value allowed, one step under the band it was inserted before;
   // that band moves from row 1 to row 2.
   EXPECT_FLOAT_EQ(Band(editor, 1)->GetValue(), 100.0f - step);
   // The colour chosen reaches the row even though the dialog was cancelled.
   EXPECT_EQ(Band(editor, 1)->GetColor(), Color::Yellow);
   EXPECT_EQ(Band(editor, 2)->GetColor(), Color::Green);
}

TEST_F(ParamEdit, AddWithoutBandsStartsYellowAtTheStoredLow)
{
   parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
   // A low without any band: the editor then starts with the "Scale start" row alone.
   p->GetBands() = parameter::Bands(40.0f);
   DialogParamEdit editor(QStringLiteral("Oil temperature"), p, rilo::EngineType::None, rig.host);
   const common::Range<float> absolute = editor.GetAbsoluteRange();
   float lower = 0;
   float upper = 0;
   uitest::WhenDialogOfTypeOpens<dialog::DialogParamBandEdit>([&](dialog::DialogParamBandEdit* d) {
      auto* value = paramtest::FindRow<menu::MenuItemSpin<float>>(*d, QStringLiteral("Value"));
      ASSERT_NE(value, nullptr);
      lower = value->lower;
      upper = value->upper;
   });
   paramtest::Choose(editor, paramtest::FindRow(editor, QStringLiteral("Add")));
   EXPECT_NEAR(lower, 40.0f + editor.GetStepSystem(), 0.01f);
   // With no band above, the limit is the parameter's absolute maximum.
   EXPECT_NEAR(upper, absolute.maximum, 0.01f);
   ASSERT_EQ(editor.GetBandGroup()->childCount(), 2);
   EXPECT_EQ(Band(editor, 1)->GetColor(), Color::Yellow);
   // Nothing was edited in the dialog, so the row keeps the stored low, one step under the
   // smallest value its spin allows.
   EXPECT_FLOAT_EQ(Band(editor, 1)->GetValue(), 40.0f);
}

TEST_F(ParamEdit, VerticalSpeedScaleRange)
{
   parameter::Parameter* p = rig.Find(can::Id::VerticalSpeed);
   // Gives the parameter a symmetric scale from -high to high and opens a new editor on it. The
   // editor comes in a unique_ptr, so the caller's scope decides when it closes.
   const auto open = [&](float high) {
      parameter::Bands bands(-high);
      bands.SetHigh(high);
      p->GetBands() = bands;
      return std::make_unique<DialogParamEdit>(QStringLiteral("Vertical speed"), p, rilo::EngineType::None, rig.host);
   };
   {
      auto editor = open(12.4f);
      // Vertical speed has neither band rows nor a gauge preview; a single list sets both ends of
      // the scale.
      EXPECT_EQ(editor->GetBandGroup(), nullptr);
      EXPECT_EQ(editor->GetPreview(), nullptr);
      auto* range = paramtest::FindRow<menu::MenuItemList<float>>(*editor, QStringLiteral("Scale range"));
      ASSERT_NE(range, nullptr);
      // 12.4 is taken to 10, and 13 further down to 15: the high goes to the nearest multiple of 5
      // before it is looked up among the choices.
      EXPECT_EQ(range->GetCurrent().toFloat(), 10.0f);
      const std::pair<const char*, float> choices[] = {
         {"1000 fpm (5 m/s)", 5.0f}, {"2000 fpm (10 m/s)", 10.0f}, {"4000 fpm (20 m/s)", 20.0f}};
      ASSERT_EQ(range->GetItems().size(), std::size(choices));
      for (std::size_t i = 0; i < std::size(choices); ++i) {
         EXPECT_EQ(range->GetItems()[i].text, QString::fromLatin1(choices[i].first));
         EXPECT_EQ(range->GetItems()[i].data.toFloat(), choices[i].second);
      }
      Answer(0);
      // A lambda of its own, since Answer() hands back an int and this row's data are floats.
      dialogs.listSelect = [](const QString&, std::span<const menu::ListItem>, const QString&, QWidget*) {
         return menu::AbstractDialogs::ListResult{QDialog::Accepted, 20.0f};
      };
      paramtest::Choose(*editor, range);
      EXPECT_TRUE(editor->IsChanged());
   }
   ASSERT_EQ(p->GetBands().GetCount(), 1);
   // Choosing 20 sets both ends: the scale runs from -20 to 20 in one band without a colour.
   EXPECT_EQ(p->GetBands().GetLow(), -20.0f);
   EXPECT_EQ(p->GetBands().GetBand(0).band, (parameter::Band{20.0f, Color::None, 0.0f}));
   EXPECT_EQ(p->GetBands().GetAlarm(0).delay, 3);
   // 13 m/s is taken to 15, which no choice has.
   auto editor = open(13.0f);
   auto* range = paramtest::FindRow<menu::MenuItemList<float>>(*editor, QStringLiteral("Scale range"));
   ASSERT_NE(range, nullptr);
   // 15 matches none of 5, 10 and 20, so the list has no current item rather than the closest one.
   EXPECT_FALSE(range->GetCurrent().isValid());
}

// The indicated airspeed's attribute rows, in their order, each writing
// its own attribute.
TEST_F(ParamEdit, TheAirspeedsAttributeRows)
{
   parameter::Parameter* p = rig.Find(can::Id::IndicatedAirspeed);
   DialogParamEdit editor(QStringLiteral("IAS"), p, rilo::EngineType::None, rig.host);
   QTreeWidgetItem* group = nullptr;
   // The group is found by its text, so the test doesn't depend on where it stands among the
   // top-level items.
   for (int i = 0; i < editor.GetTree()->topLevelItemCount(); ++i) {
      if (editor.GetTree()->topLevelItem(i)->text(0) == QStringLiteral("Attributes")) {
         group = editor.GetTree()->topLevelItem(i);
      }
   }
   ASSERT_NE(group, nullptr);
   const std::pair<const char*, parameter::Attribute> rows[] = {
      {"White low", parameter::Attribute::WhiteLow},
      {"White high", parameter::Attribute::WhiteHigh},
      {"Vref", parameter::Attribute::Vref},
      {"Vy", parameter::Attribute::Vy},
      {"Vx", parameter::Attribute::Vx},
      {"Va", parameter::Attribute::Va},
      {"Vsw", parameter::Attribute::Vsw},
      {"Vfe1", parameter::Attribute::Vfe1},
      {"Vfe2", parameter::Attribute::Vfe2},
      {"Vle", parameter::Attribute::Vle},
   };
   // Stops here on a mismatch, because the loop below uses the child's number as an index into
   // rows.
   ASSERT_EQ(group->childCount(), static_cast<int>(std::size(rows)));
   for (int i = 0; i < group->childCount(); ++i) {
      const auto& [title, attribute] = rows[i];
      SCOPED_TRACE(title);
      auto* row = dynamic_cast<menu::MenuItemSpin<float>*>(menu::MenuItemBase::FromItem(group->child(i)));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->GetTitle(), QString::fromLatin1(title));
      // The callback is called directly, without a spin box dialog. Each row gets its own value,
      // 20 for White low up to 29 for Vle, so a row that wrote another's attribute would show.
      row->callback(20.0f + static_cast<float>(i));
      EXPECT_EQ(p->GetAttribute(attribute, true), 20.0f + static_cast<float>(i));
   }
   EXPECT_TRUE(editor.IsChanged());
}

TEST_F(ParamEdit, CopyFromTank1IsOfferedForTheSecondFuelLevelAlone)
{
   parameter::Parameter* tank1 = rig.Find(can::Id::FuelLevel1);
   // Tank 1 runs from 0 to 80, red up to 10. The same Bands object serves at the end to check what
   // arrived in tank 2.
   parameter::Bands bands(0.0f);
   bands.Append(10.0f, Color::Red, 0.0f);
   bands.Append(80.0f, Color::Green, 0.0f);
   tank1->GetBands() = bands;
   {
      DialogParamEdit first(QStringLiteral("Fuel level 1"), tank1, rilo::EngineType::None, rig.host);
      EXPECT_EQ(paramtest::FindRow(first, QStringLiteral("Copy from Tank 1")), nullptr);
   }
   parameter::Parameter* tank2 = rig.Find(can::Id::FuelLevel2);
   {
      DialogParamEdit second(QStringLiteral("Fuel level 2"), tank2, rilo::EngineType::None, rig.host);
      menu::MenuItemBase* copy = paramtest::FindRow(second, QStringLiteral("Copy from Tank 1"));
      ASSERT_NE(copy, nullptr);
      paramtest::Choose(second, copy);
      EXPECT_EQ(second.GetBandGroup()->childCount(), 3);
      EXPECT_TRUE(second.IsChanged());
   }
   EXPECT_EQ(tank2->GetBands(), bands);
}

TEST_F(ParamEdit, TheFilterAloneLeavesTheChangedFlagClear)
{
   parameter::Parameter* p = OilTemperature();
   DialogParamEdit editor(QStringLiteral("Oil temperature"), p, rilo::EngineType::None, rig.host);
   // Stands in for the spin box dialog: it sets the value on the row itself and reports
   // acceptance.
   dialogs.spinBox = [](menu::MenuItemSpinBase& row, menu::AbstractDialogs::Spin, int, QWidget*) {
      row.ValueChanged(2.5f); // seconds
      return static_cast<int>(QDialog::Accepted);
   };
   paramtest::Choose(editor, paramtest::FindRow(editor, QStringLiteral("Filter")));
   // 2.5 seconds in the row are stored as 2500, so the value is multiplied by 1000 on its way into
   // the parameter.
   EXPECT_FLOAT_EQ(p->GetTimeConstant(), 2500.0f);
   // The filter has reached the parameter, yet IsChanged() stays false; the flag alone doesn't
   // tell whether the parameter was touched.
   EXPECT_FALSE(editor.IsChanged());
   // A name is a change.
   dialogs.lineEdit = [](const QString&, const QString&, const QString&, int, QWidget*) {
      return menu::AbstractDialogs::TextResult{QDialog::Accepted, QStringLiteral("OILT")};
   };
   paramtest::Choose(editor, paramtest::FindRow(editor, QStringLiteral("Tiny")));
   // The row called Tiny edits the Abbreviation name.
   EXPECT_EQ(p->GetName(parameter::NameLength::Abbreviation), "OILT");
   EXPECT_TRUE(editor.IsChanged());
}

TEST_F(ParamEdit, CountOfTheVectorParameters)
{
   parameter::Parameter* cht = rig.Find(can::Id::CHT);
   DialogParamEdit editor(QStringLiteral("CHT"), cht, rilo::EngineType::None, rig.host);
   auto* count = paramtest::FindRow<menu::MenuItemSpin<unsigned int>>(editor, QStringLiteral("Count"));
   ASSERT_NE(count, nullptr);
   dialogs.spinBox = [](menu::MenuItemSpinBase& row, menu::AbstractDialogs::Spin, int, QWidget*) {
      // ValueChanged takes a float even for this unsigned row; 6.0 arrives as the count 6.
      row.ValueChanged(6.0f);
      return static_cast<int>(QDialog::Accepted);
   };
   paramtest::Choose(editor, count);
   EXPECT_EQ(cht->GetCount(), 6);
   EXPECT_TRUE(editor.IsChanged());
   DialogParamEdit oil(QStringLiteral("Oil"), OilTemperature(), rilo::EngineType::None, rig.host);
   // Oil temperature is no vector parameter, so the row must be missing.
   EXPECT_EQ(paramtest::FindRow(oil, QStringLiteral("Count")), nullptr);
}

} // namespace
