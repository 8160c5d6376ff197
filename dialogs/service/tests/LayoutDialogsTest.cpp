// The layout dialogs on a model's option blocks, and the gauge and strip
// editors on its parameters, driven with the knob as the pilot does.

#include "dialogs/parameter/DialogParamEdit.h"
#include "dialogs/parameter/tests/support/ParameterRig.h"
#include "dialogs/parameter/tests/support/Rows.h"
#include "dialogs/service/DialogConfig.h"
#include "dialogs/service/DialogConfigPIT.h"
#include "dialogs/service/DialogConfigParams.h"
#include "dialogs/service/DialogDualParam.h"
#include "dialogs/service/DialogEnginePanelExtras.h"
#include "dialogs/service/DialogMiniEngineConfig.h"
#include "dialogs/service/DialogMiniEngineGroupConfig.h"
#include "dialogs/service/DialogSettingsLayout.h"
#include "dialogs/service/DialogSettingsPanelHide.h"
#include "dialogs/service/LayoutDialogs.h"
#include "options/OptionTarvoLayout.h"
#include "options/OptionTarvoPrivate.h"
#include "panel/gauges/GaugeDialogs.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"
#include "app/tests/support/ScriptedQuestion.h"

#include <QDialog>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

using dialog::gauge::DialogConfig;
using dialog::gauge::DialogConfigParams;
using dialog::gauge::DialogConfigPIT;
using panel::Role;
using panel::gauge::PitLists;
using panel::gauge::utils::ItemType;
using panel::gauge::utils::Type;
using panel::item::utils::ParIndTit;
using paramtest::Choose;
using paramtest::FindRow;

// Every row of a dialog below the group headers: title, and the value.
std::vector<QString> Titles(const dialog::DialogMenuBase& d)
{
   // The iterator goes depth first over the whole tree, so rows inside groups come out in display
   // order. A tree item that carries no menu row gives null from FromItem and is skipped, which
   // keeps the comparison to rows the pilot can choose.
   std::vector<QString> titles;
   for (QTreeWidgetItemIterator it(d.GetTree()); *it != nullptr; ++it) {
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(*it);
      if (row != nullptr && row->GetType() != menu::type::GroupHeader) {
         titles.push_back(row->GetTitle());
      }
   }
   return titles;
}

// The top-level rows: the group headers and the rows outside any group.
std::string Groups(const dialog::DialogMenuBase& d)
{
   // Joined into one string so that a test can compare the outline at once, as in "Gauge
   // type,Bars,Special". An item without a menu row, or with an untitled one, falls back on its
   // own text in column 0.
   QStringList titles;
   for (int i = 0; i < d.GetTree()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = d.GetTree()->topLevelItem(i);
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(item);
      titles << (row != nullptr && !row->GetTitle().isEmpty() ? row->GetTitle() : item->text(0));
   }
   return titles.join(QLatin1Char(',')).toStdString();
}

// The fixture puts a layout host on top of a parameter rig. Each host callback either reads a
// member the test can change or counts and records the call, so a test steers the dialogs through
// plain fields and then checks the counters.
class LayoutDialogs : public uitest::UiTest
{
protected:
   LayoutDialogs()
   {
      // Both pointers lead into the rig's own model. What a dialog writes through the host is
      // therefore what the tests read back through Layout() and GetOptions().
      host.layout = &rig.model.GetOptions().tarvoLayout;
      host.privateBlock = &rig.model.GetOptions().tarvoPrivate;
      // Counts and then really saves, so a test can check both how often a dialog saves and that
      // the option blocks are no longer dirty afterwards.
      host.save = [this] {
         ++saves;
         return rig.model.SaveOptions();
      };
      // The callbacks capture this and read the members when they are called. A test may change
      // panels, other or pushed after construction and the next call sees the new value.
      host.panels = [this] { return panels; };
      host.isEditable = [this] { return editable; };
      host.setEditable = [this](bool on) { editable = on; };
      host.otherDisplay = [this] { return other; };
      host.pushLayout = [this] {
         ++pushes;
         return pushed;
      };
      host.post = [this](const std::string& text) { posted.push_back(text); };
      // A narrow screen by default, on which the engine extras offer all nine items. Tests of wide
      // screens replace it before they build the dialog.
      host.screen = QSize(800, 600);
      host.parameters = rig.host;
   }

   // Answers the list dialogs with the row of the text; cancels without.
   void AnswerList(QString text)
   {
      // The text is captured by value because the lambda runs long after this function has
      // returned. It stays in force for every later list until AnswerList is called again.
      dialogs.listSelect = [this, text](const QString& title, std::span<const menu::ListItem> items,
                                        const QString&, QWidget*) {
         // Titles pile up over the whole test, while the rows are replaced with each list. The
         // rows are copied because the span only views the caller's items.
         listTitles.push_back(title);
         listed.assign(items.begin(), items.end());
         for (const menu::ListItem& item : items) {
            if (item.text == text)
               return menu::AbstractDialogs::ListResult{QDialog::Accepted, item.data};
         }
         return menu::AbstractDialogs::ListResult{QDialog::Rejected, {}};
      };
   }
   // The picker gives the parameter.
   void Pick(can::Id id)
   {
      // Also stays in force until the next Pick. The count lets a test prove that the picker was
      // not opened at all.
      dialogs.pickParameter = [this, id](const QString&, unsigned, QWidget*) {
         ++picks;
         return std::optional<unsigned>(can::ToU16(id));
      };
   }
   option::TarvoLayout& Layout() { return rig.model.GetOptions().tarvoLayout; }
   // A reference without a user title. The index counts from 0, while the lists on screen count
   // from 1, so the row "3" is Ref(id, 2).
   ParIndTit Ref(can::Id id, int index = 0) { return ParIndTit(rig.Find(id), index, {}); }

   // Declared before the host, which points into it. Members are destroyed in reverse order, so
   // the host goes first.
   paramtest::ParameterRig rig;
   uitest::ScriptedDialogs dialogs;
   dialog::layout::Host host;
   // The order matters: it is the order of the rows, and the first entry is the one brought back
   // when all are hidden. The tests use the role numbers 3, 4 and 5 for these three.
   std::vector<std::pair<QString, Role>> panels = {
      {QStringLiteral("Classic"), Role::Classic}, {QStringLiteral("Chart"), Role::Chart},
      {QStringLiteral("Engine"), Role::Engine}};
   bool editable = false;
   bool other = false;
   // The answer of pushLayout. False plays a layout that did not reach the other display.
   bool pushed = true;
   int pushes = 0;
   int saves = 0;
   int picks = 0;
   std::vector<std::string> posted;
   std::vector<QString> listTitles;
   std::vector<menu::ListItem> listed;
};

TEST_F(LayoutDialogs, HiddenScreensKeepOneShown)
{
   {
      // The block is there for its end: the dialog repairs and saves the hidden set when it goes
      // away, so the checks on the result have to come after the brace.
      dialog::DialogSettingsPanelHide hide(host);
      EXPECT_EQ(Titles(hide), (std::vector<QString>{"Classic", "Chart", "Engine"}));
      for (const char* title : {"Classic", "Chart", "Engine"})
         Choose(hide, FindRow(hide, QString::fromLatin1(title)));
      // While the dialog is open all three may be hidden. The rule that one screen stays shown is
      // applied only on closing, so the pilot can hide one before showing another.
      EXPECT_TRUE(Layout().IsPanelRoleHidden(3));
   }
   // The first in panel order is shown again, and saved.
   EXPECT_FALSE(Layout().IsPanelRoleHidden(3));
   EXPECT_TRUE(Layout().IsPanelRoleHidden(4));
   EXPECT_TRUE(Layout().IsPanelRoleHidden(5));
   EXPECT_FALSE(Layout().IsDirty());
   // Three rows were changed, yet there is one save, since the changes are collected until the
   // dialog closes.
   EXPECT_EQ(saves, 1);
   {
      dialog::DialogSettingsPanelHide hide(host);
      // Only Classic is shown at this point, so the first choice hides the last screen and the
      // second brings it back. The set ends as it began, and closing still saves once more.
      Choose(hide, FindRow(hide, QStringLiteral("Classic")));
      Choose(hide, FindRow(hide, QStringLiteral("Classic")));
   }
   EXPECT_FALSE(Layout().IsPanelRoleHidden(3)) << "off and on again";
   EXPECT_EQ(saves, 2);
   // With no panels there is no first screen to bring back. The roles 4 and 5 hidden above have to
   // survive a visit to the empty dialog.
   panels.clear();
   const auto hidden = Layout().GetHiddenRoles();
   {
      dialog::DialogSettingsPanelHide hide(host);
      EXPECT_TRUE(Titles(hide).empty());
   }
   EXPECT_EQ(Layout().GetHiddenRoles(), hidden) << "an empty list forces nothing";
}

// The layout's row opens the hidden screens by id, as installed.
TEST_F(LayoutDialogs, ShowHideScreensOpensTheInstalledHiddenScreens)
{
   dialog::layout::Install(dialog::Registry::Get(), host);
   {
      dialog::DialogSettingsLayout layout(host);
      std::vector<QString> offered;
      // The watcher has to be set before the row is chosen, because the choice itself opens the
      // dialog and comes back only when it is closed.
      uitest::WhenDialogOfTypeOpens<dialog::DialogSettingsPanelHide>([&offered](dialog::DialogSettingsPanelHide* hide) {
         offered = Titles(*hide);
         Choose(*hide, FindRow(*hide, QStringLiteral("Chart")));
      });
      Choose(layout, FindRow(layout, QStringLiteral("Show/hide screens")));
      EXPECT_EQ(offered, (std::vector<QString>{"Classic", "Chart", "Engine"}));
      EXPECT_TRUE(Layout().IsPanelRoleHidden(4));
      // By its id only: what is registered for it is what opens.
      int standIns = 0;
      dialog::Registry::Get().Register(dialog::Id::SettingsPanelHide, [&standIns](QWidget*) {
         ++standIns;
         auto d = std::make_unique<QDialog>();
         QTimer::singleShot(0, d.get(), &QDialog::reject);
         return d;
      });
      Choose(layout, FindRow(layout, QStringLiteral("Show/hide screens")));
      EXPECT_EQ(standIns, 1);
   }
   dialog::Registry::Get().Clear();
   panel::gauge::GaugeDialogs::Install(nullptr);
}

TEST_F(LayoutDialogs, LayoutOffersTheShownScreensAndSavesOnClose)
{
   Layout().HidePanelRole(4, true);
   // The start screen is set to role 4, Chart, which was just hidden. Saving straight through the
   // model leaves the blocks clean and the saves counter at 0.
   Layout().startScreen = 4;
   rig.model.SaveOptions();
   {
      dialog::DialogSettingsLayout layout(host);
      auto* start = FindRow<menu::MenuItemListBase>(layout, QStringLiteral("Start screen"));
      ASSERT_NE(start, nullptr);
      std::vector<QString> offered;
      for (const menu::ListItem& item : start->GetItems())
         offered.push_back(item.text);
      // Chart is hidden and so is not offered. The stored start screen then matches none of the
      // entries, and the row shows "Invalid" instead of silently naming another screen.
      EXPECT_EQ(offered, (std::vector<QString>{"Classic", "Engine"}));
      EXPECT_EQ(start->GetInfoBottom(), QStringLiteral("Invalid"));
      // The row depends on there being another display, and the fixture's default is none.
      EXPECT_EQ(FindRow(layout, QStringLiteral("Synchronize")), nullptr);
      EXPECT_EQ(Titles(layout), (std::vector<QString>{"Edit screens", "Start screen", "Show/hide screens",
                                                      "Use swipe to change screens", "Video on startup"}));
      // Titles() leaves group headers out, so the header is looked up in the tree. Without the
      // recursive flag findItems searches the top level only.
      EXPECT_FALSE(layout.GetTree()->findItems(QStringLiteral("Modern Screen"), Qt::MatchExactly).isEmpty());
      // The entry already current leaves the block clean.
      auto* swipe = FindRow<menu::MenuItemListBase>(layout, QStringLiteral("Use swipe to change screens"));
      AnswerList(QStringLiteral("Yes"));
      Choose(layout, swipe);
      EXPECT_FALSE(Layout().IsDirty());
      // Edit mode is the main window's, at once.
      Choose(layout, FindRow(layout, QStringLiteral("Edit screens")));
      // Goes through setEditable while the dialog is still open. It is no option of the layout
      // block and does not wait for the save on close.
      EXPECT_TRUE(editable);
      AnswerList(QStringLiteral("Show"));
      Choose(layout, FindRow(layout, QStringLiteral("Video on startup")));
      EXPECT_TRUE(rig.model.GetOptions().tarvoPrivate.videoAtStart);
      // Nothing is written while the dialog is open. The layout block was found clean above, so
      // the change in the private block alone has to bring about the one save on close.
      EXPECT_EQ(saves, 0);
   }
   EXPECT_EQ(saves, 1);
   EXPECT_FALSE(rig.model.GetOptions().tarvoPrivate.IsDirty());
}

TEST_F(LayoutDialogs, SynchronizeTellsWhenTheLayoutDidNotArrive)
{
   // Set before the dialog is built, so that its rows include "Synchronize".
   other = true;
   dialog::DialogSettingsLayout layout(host);
   menu::MenuItemBase* sync = FindRow(layout, QStringLiteral("Synchronize"));
   ASSERT_NE(sync, nullptr);
   Choose(layout, sync);
   EXPECT_TRUE(posted.empty());
   // The first push succeeded and posted nothing. The second fails, so two pushes leave exactly
   // one message.
   pushed = false;
   Choose(layout, sync);
   EXPECT_EQ(pushes, 2);
   EXPECT_EQ(posted, std::vector<std::string>{dialog::DialogSettingsLayout::NotSentText});
}

TEST_F(LayoutDialogs, EngineExtrasLeaveTheStatusBarsItemsToWideScreens)
{
   using option::layout::EngineItemExtra;
   // Switched on now so that the end of the test can show it untouched on a screen that has no row
   // for it.
   Layout().EnableEngineExtra(EngineItemExtra::LocalTime, true);
   const struct
   {
      QSize screen;
      std::size_t rows;
   } cases[] = {{{1024, 600}, 7}, {{1280, 800}, 7}, {{800, 600}, 9}, {{600, 1024}, 9}};
   // The width decides, not the longer side: 1024x600 gives seven rows, while 600x1024 gives nine.
   // The screen is set before each dialog is built, as the rows are chosen then.
   for (const auto& c : cases) {
      host.screen = c.screen;
      dialog::DialogEnginePanelExtras extras(host);
      EXPECT_EQ(Titles(extras).size(), c.rows) << c.screen.width() << 'x' << c.screen.height();
   }
   // Every item with its bit, in order, where the screen offers all nine.
   const std::pair<const char*, EngineItemExtra> table[] = {
      {"Yaw trim", static_cast<EngineItemExtra>(0)},          {"Roll trim", static_cast<EngineItemExtra>(1)},
      {"Pitch trim", static_cast<EngineItemExtra>(2)},        {"Flaps", static_cast<EngineItemExtra>(3)},
      {"Engine status", static_cast<EngineItemExtra>(4)},     {"Local time", static_cast<EngineItemExtra>(5)},
      {"Outside air temp.", static_cast<EngineItemExtra>(6)}, {"Metal particles", static_cast<EngineItemExtra>(7)},
      {"User switches", static_cast<EngineItemExtra>(8)},
   };
   host.screen = QSize(800, 600);
   // The table gives each item by its bit number, so a renumbered enum or a row wired to the wrong
   // bit fails here with the row's title in the trace.
   for (const auto& [title, bit] : table) {
      SCOPED_TRACE(title);
      // Compared with the earlier state and not with true, because Local time starts switched on.
      // The second choice puts the bit back, so each round leaves the layout as it found it.
      const bool before = Layout().IsEngineExtra(bit);
      dialog::DialogEnginePanelExtras extras(host);
      ASSERT_EQ(Titles(extras).size(), std::size(table));
      Choose(extras, FindRow(extras, QString::fromLatin1(title)));
      EXPECT_NE(Layout().IsEngineExtra(bit), before);
      Choose(extras, FindRow(extras, QString::fromLatin1(title)));
   }
   {
      dialog::DialogEnginePanelExtras extras(host);
      std::vector<QString> titles;
      for (const auto& row : table) {
         titles.push_back(QString::fromLatin1(row.first));
      }
      EXPECT_EQ(Titles(extras), titles);
   }
   host.screen = QSize(1024, 600);
   {
      dialog::DialogEnginePanelExtras extras(host);
      EXPECT_EQ(FindRow(extras, QStringLiteral("Local time")), nullptr);
      // A real change, so that closing saves. The save must write the Flaps bit without clearing
      // the Local time bit, for which this screen shows no row.
      Choose(extras, FindRow(extras, QStringLiteral("Flaps")));
   }
   EXPECT_TRUE(Layout().IsEngineExtra(EngineItemExtra::LocalTime)) << "kept where it cannot be changed";
   EXPECT_TRUE(Layout().IsEngineExtra(EngineItemExtra::Flaps));
   EXPECT_FALSE(Layout().IsDirty()) << "saved on close";
}

// The gauge configuration.

TEST_F(LayoutDialogs, AChangeOfKindMovesTheListsByPosition)
{
   {
      // One scale and one value box, given as two lists. Their position alone says which is which:
      // list 0 is the scale, list 1 the box.
      DialogConfig config(Type::GenTV, {{Ref(can::Id::OilTemperature)}, {Ref(can::Id::OilPressure)}}, rig.host);
      EXPECT_EQ(Groups(config), "Gauge type,Scales,Value boxes,Special");
      QString asked;
      // Answers the confirmation with yes and keeps its text. The question comes first and the
      // list of kinds only after it, so both have to be scripted before the row is chosen.
      apptest::ScriptedQuestion yes([&asked](const QString& text) {
         asked = text;
         return true;
      });
      AnswerList(QStringLiteral("Scale left, right"));
      Choose(config, FindRow(config, QStringLiteral("Gauge type")));
      EXPECT_EQ(asked, QStringLiteral("Changing gauge type may reset some values.\nDo you want to continue?"));
      EXPECT_EQ(listTitles, std::vector<QString>{QStringLiteral("Select new gauge type")});
      EXPECT_EQ(config.GetKind(), Type::GenLR);
      ASSERT_EQ(config.GetLists().size(), 2u);
      // List 0 went to Left and list 1 to Right. The references are carried over by position even
      // though the second place was a value box before.
      EXPECT_EQ(config.GetLists()[1], (std::vector<ParIndTit>{Ref(can::Id::OilPressure)})) << "the box became Right";
      EXPECT_EQ(Titles(config), (std::vector<QString>{"Gauge type", "Left", "Right", "Reset to default"}));
   }
   {
      DialogConfig config(Type::GenHH, {{Ref(can::Id::OilTemperature)}, {Ref(can::Id::OilPressure)}}, rig.host);
      apptest::ScriptedQuestion yes([](const QString&) { return true; });
      AnswerList(QStringLiteral("One column of bars"));
      Choose(config, FindRow(config, QStringLiteral("Gauge type")));
      // The new kind has one place, so list 0 stays as Center and the oil pressure in list 1 is
      // dropped.
      EXPECT_EQ(config.GetLists(), (PitLists{{Ref(can::Id::OilTemperature)}}));
      EXPECT_EQ(Titles(config), (std::vector<QString>{"Gauge type", "Center", "Reset to default"}));
      EXPECT_EQ(Groups(config), "Gauge type,Bars,Special");
   }
   {
      // "No" keeps the kind without asking for one.
      DialogConfig config(Type::GenHH, {}, rig.host);
      apptest::ScriptedQuestion no([](const QString&) { return false; });
      // The blocks above have already recorded titles, so the record is emptied before checking
      // that no list opens.
      listTitles.clear();
      // The answer "One column of bars" is still in force. Had the list opened after "No", both
      // the recorded title and the changed kind would show it.
      Choose(config, FindRow(config, QStringLiteral("Gauge type")));
      EXPECT_TRUE(listTitles.empty());
      EXPECT_EQ(config.GetKind(), Type::GenHH);
   }
}

TEST_F(LayoutDialogs, EmptyListsGetThePlaceholderAndResetLeavesNone)
{
   // One list with nothing in it, which is not the same as no lists: the place exists and is
   // filled with the placeholder reference.
   DialogConfig config(Type::GenT, {{}}, rig.host);
   const ParIndTit placeholder = DialogConfigPIT::Placeholder(rig.host);
   ASSERT_NE(placeholder.parameter, nullptr);
   EXPECT_EQ(config.GetLists(), (PitLists{{placeholder}}));
   EXPECT_EQ(FindRow(config, QStringLiteral("Top"))->GetInfoBottom(),
             QString::fromStdString(placeholder.parameter->GetName(parameter::NameLength::Long)));
   // Reset closes the dialog as accepted with no lists at all, not even placeholders. A caller has
   // to accept an empty result as the sign of a reset.
   Choose(config, FindRow(config, QStringLiteral("Reset to default")));
   EXPECT_EQ(config.result(), QDialog::Accepted);
   EXPECT_TRUE(config.GetLists().empty());
}

TEST_F(LayoutDialogs, AFlightGaugeKeepsItsParameter)
{
   DialogConfig config(Type::AirspeedTop, {{Ref(can::Id::IndicatedAirspeed)}, {Ref(can::Id::IndicatedAirspeed)}},
                       rig.host);
   // The picker is ready to give another parameter, so an unchanged airspeed proves that the row
   // did not ask, and not that nothing was offered.
   Pick(can::Id::OilTemperature);
   uitest::WhenDialogOfTypeOpens<DialogConfigPIT>([](DialogConfigPIT* editor) {
      EXPECT_EQ(editor->GetTitle(), QStringLiteral("Scale main"));
      Choose(*editor, FindRow(*editor, QStringLiteral("Select parameter")));
      EXPECT_EQ(editor->GetPIT().parameter->GetId(), can::Id::IndicatedAirspeed);
      // Only the parameter is fixed. The title can still be set by the user.
      EXPECT_NE(FindRow(*editor, QStringLiteral("User title")), nullptr);
   });
   Choose(config, FindRow(config, QStringLiteral("Main")));
   EXPECT_EQ(picks, 0);
}

TEST_F(LayoutDialogs, AScaleOfEGTOpensTheListAndANonVectorParameterLeavesOne)
{
   // Gives EGT four values. That is what makes the row open the reference list and not the single
   // editor, and indices 2 and 3 are still free, so "Add Index" is offered.
   rig.Find(can::Id::EGT)->SetCount(4);
   DialogConfig config(Type::GenT, {{Ref(can::Id::EGT, 0), Ref(can::Id::EGT, 1)}}, rig.host);
   uitest::WhenDialogOfTypeOpens<DialogConfigParams>([](DialogConfigParams* list) {
      EXPECT_EQ(list->GetTitle(), QStringLiteral("Scale top"));
      EXPECT_NE(FindRow(*list, QStringLiteral("Add Index")), nullptr);
   });
   Choose(config, FindRow(config, QStringLiteral("Top")));
   // A single-value parameter in the single editor leaves one reference.
   DialogConfig single(Type::GenT, {{Ref(can::Id::OilTemperature)}}, rig.host);
   Pick(can::Id::EGT);
   uitest::WhenDialogOfTypeOpens<DialogConfigPIT>([](DialogConfigPIT* editor) {
      Choose(*editor, FindRow(*editor, QStringLiteral("Select parameter")));
      // Accepting hands the picked reference back to the gauge. Although EGT has four values, the
      // place ends with one reference, at index 0.
      editor->accept();
   });
   Choose(single, FindRow(single, QStringLiteral("Top")));
   ASSERT_EQ(single.GetLists().size(), 1u);
   EXPECT_EQ(single.GetLists()[0], (std::vector<ParIndTit>{Ref(can::Id::EGT)}));
}

// The reference list.

TEST_F(LayoutDialogs, TheReferenceListAddsFreeIndicesOnly)
{
   rig.Find(can::Id::EGT)->SetCount(4);
   {
      // A single-value parameter already in the column: nothing added.
      DialogConfigParams bars(QStringLiteral("Bars center"), ItemType::BarColumn, {Ref(can::Id::OilTemperature)},
                              rig.host);
      Pick(can::Id::OilTemperature);
      Choose(bars, FindRow(bars, QStringLiteral("Add")));
      EXPECT_EQ(bars.GetList().size(), 1u);
      // Several free indices: "Select index" from 1.
      Pick(can::Id::EGT);
      AnswerList(QStringLiteral("3"));
      Choose(bars, FindRow(bars, QStringLiteral("Add")));
      EXPECT_EQ(listTitles, std::vector<QString>{QStringLiteral("Select index")});
      // None of EGT's four indices is in the column yet, so all are offered. The answer "3" is
      // stored as index 2.
      ASSERT_EQ(listed.size(), 4u);
      EXPECT_EQ(listed.front().text, QStringLiteral("1"));
      EXPECT_EQ(bars.GetList().back(), Ref(can::Id::EGT, 2));
   }
   {
      rig.Find(can::Id::CHT)->SetCount(4);
      // Four of EGT and four of CHT make eight, at which the column is full and the row for adding
      // goes away.
      const std::vector<ParIndTit> eight = {Ref(can::Id::EGT, 0), Ref(can::Id::EGT, 1), Ref(can::Id::EGT, 2), Ref(can::Id::EGT, 3),
               Ref(can::Id::CHT, 0), Ref(can::Id::CHT, 1), Ref(can::Id::CHT, 2), Ref(can::Id::CHT, 3)};
      DialogConfigParams bars(QStringLiteral("Bars center"), ItemType::BarColumn, eight, rig.host);
      EXPECT_EQ(bars.GetList().size(), 8u);
      EXPECT_EQ(FindRow(bars, QStringLiteral("Add")), nullptr);
   }
}

TEST_F(LayoutDialogs, TheOnlyReferenceCannotBeRemoved)
{
   rig.Find(can::Id::EGT)->SetCount(4);
   DialogConfigParams scale(QStringLiteral("Scale top"), ItemType::Scale, {Ref(can::Id::EGT, 0)}, rig.host);
   std::vector<std::vector<QString>> offered;
   uitest::WhenDialogOfTypeOpens<DialogConfigPIT>([&offered](DialogConfigPIT* editor) {
      offered.push_back(Titles(*editor));
      editor->reject();
   });
   // The reference row is taken by its position, as the first at the top level, so the test does
   // not depend on how the row is titled.
   paramtest::Choose(scale, scale.GetTree()->topLevelItemCount() > 0
                               ? menu::MenuItemBase::FromItem(scale.GetTree()->topLevelItem(0))
                               : nullptr);
   ASSERT_EQ(offered.size(), 1u);
   // "Remove" is missing because this is the only reference, and a scale must keep at least one.
   EXPECT_EQ(offered[0], (std::vector<QString>{"Select parameter", "Index", "User title", "Edit parameter"}));
   // A second one: the later ones offer only the index and "Remove".
   AnswerList(QStringLiteral("2"));
   // Index 0 is taken, so the row "2" adds index 1 and the list becomes EGT 0 and EGT 1.
   Choose(scale, FindRow(scale, QStringLiteral("Add Index")));
   ASSERT_EQ(scale.GetList().size(), 2u);
   uitest::WhenDialogOfTypeOpens<DialogConfigPIT>([&offered](DialogConfigPIT* editor) {
      offered.push_back(Titles(*editor));
      Choose(*editor, FindRow(*editor, QStringLiteral("Remove")));
   });
   // Opens the editor for the second reference directly by its position in the list, counted from
   // 0.
   scale.HandleEdit(1);
   ASSERT_EQ(offered.size(), 2u);
   // The user title belongs to the first reference only, so this one has no row for it.
   EXPECT_EQ(offered[1], (std::vector<QString>{"Select parameter", "Index", "Edit parameter", "Remove"}));
   EXPECT_EQ(scale.GetList(), std::vector<ParIndTit>{Ref(can::Id::EGT, 0)});
}

// The reference editor.

TEST_F(LayoutDialogs, TheReferenceEditorOffersWhatItsFlagsSay)
{
   rig.Find(can::Id::EGT)->SetCount(4);
   {
      DialogConfigPIT editor(QStringLiteral("Edit"), Ref(can::Id::EGT, 3), DialogConfigPIT::ChangeParameter, rig.host);
      // "Edit parameter" is there even though only the change of parameter was asked for.
      EXPECT_EQ(Titles(editor), (std::vector<QString>{"Select parameter", "Edit parameter"}));
      // Fewer values than the index: back to 0.
      Pick(can::Id::CHT);
      // Set before the row is chosen, because the index is checked against the count on picking.
      // Index 3 does not exist among two values, so it falls back to 0.
      rig.Find(can::Id::CHT)->SetCount(2);
      Choose(editor, FindRow(editor, QStringLiteral("Select parameter")));
      EXPECT_EQ(editor.GetPIT(), Ref(can::Id::CHT, 0));
   }
   {
      DialogConfigPIT editor(QStringLiteral("Edit"), Ref(can::Id::OilTemperature), 15, rig.host);
      EXPECT_EQ(Titles(editor), (std::vector<QString>{"Select parameter", "User title", "Edit parameter", "Remove"}))
         << "no index for a single value";
      Choose(editor, FindRow(editor, QStringLiteral("Remove")));
      EXPECT_EQ(editor.result(), QDialog::Accepted);
      // This is how a removal is told to the caller: the editor is accepted, but its reference is
      // no longer valid. The lists must check for this before they take the result over.
      EXPECT_FALSE(editor.GetPIT().IsValid());
   }
   {
      // The placeholder has no settings to edit.
      DialogConfigPIT editor(QStringLiteral("Edit"), DialogConfigPIT::Placeholder(rig.host), 1, rig.host);
      bool opened = false;
      // If an editor did open, this runs inside its event loop, notes it and closes it, so the
      // test would fail and not hang.
      QTimer::singleShot(0, [&opened] {
         if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
         }
      });
      editor.OnEditParameter();
      // With no dialog the timer is still pending. It has to run here, before the block ends,
      // because it refers to a local variable.
      QApplication::processEvents();
      EXPECT_FALSE(opened);
   }
}

TEST_F(LayoutDialogs, AParameterEditedOnTheWayIsSavedOnceByTheOutermostCaller)
{
   dialog::layout::GaugeEditors editors(host);
   Type kind = Type::GenT;
   PitLists lists = {{Ref(can::Id::OilTemperature)}};
   // The gauge's editor, then the reference editor, then the parameter's
   // own editor with a change: nothing is saved or restarted inside.
   uitest::WhenDialogOfTypeOpens<DialogConfig>([this](DialogConfig* config) {
      // Each watcher is set inside the dialog before it, just ahead of the row that opens the next
      // one. The levels therefore unwind from the inside out.
      uitest::WhenDialogOfTypeOpens<DialogConfigPIT>([this](DialogConfigPIT* editor) {
         uitest::WhenDialogOfTypeOpens<dialog::DialogParamEdit>([this](dialog::DialogParamEdit* edit) {
            auto* shown = FindRow<menu::MenuItemToggle>(*edit, QStringLiteral("Show (default only)"));
            ASSERT_NE(shown, nullptr);
            Choose(*edit, shown);
            // The second choice restores the value, yet the editor still counts as changed, and
            // rejecting it does not take that back.
            Choose(*edit, shown);
            EXPECT_TRUE(edit->IsChanged());
            edit->reject();
         });
         Choose(*editor, FindRow(*editor, QStringLiteral("Edit parameter")));
         EXPECT_TRUE(editor->IsParametersChanged());
         editor->reject();
      });
      Choose(*config, FindRow(*config, QStringLiteral("Top")));
      EXPECT_TRUE(rig.restarts.empty());
      config->reject();
   });
   // True although all three dialogs were rejected: the gauge is as before, but the caller has to
   // learn that a parameter was changed on the way.
   EXPECT_TRUE(editors.ConfigGauge(kind, lists, nullptr));
   EXPECT_TRUE(rig.restarts.empty());
   EXPECT_FALSE(rig.StoredParameters());
   // Only this call stores the parameters and asks for the restart. Doing it once at the outermost
   // level means the pilot is not asked at each level on the way out.
   editors.ParametersChanged();
   EXPECT_TRUE(rig.StoredParameters());
   EXPECT_EQ(rig.restarts, std::vector<QString>{QStringLiteral("Parameters were changed.")});
}

// The dual parameter choice.

TEST_F(LayoutDialogs, TheRightRowEditsOnlyTheRightReference)
{
   dialog::modern::DialogDualParam dual(QStringLiteral("Dual arc"), Ref(can::Id::EngineRPM), Ref(can::Id::RotorRPM),
                                        rig.host);
   EXPECT_EQ(Titles(dual), (std::vector<QString>{"Left parameter", "Right parameter"}));
   Pick(can::Id::OilTemperature);
   QString title;
   uitest::WhenDialogOfTypeOpens<DialogConfigPIT>([&title](DialogConfigPIT* editor) {
      title = editor->GetTitle();
      // No row for an index, a title or a removal, since the dual arc always needs both of its
      // references.
      EXPECT_EQ(Titles(*editor), (std::vector<QString>{"Select parameter", "Edit parameter"}));
      Choose(*editor, FindRow(*editor, QStringLiteral("Select parameter")));
      editor->accept();
   });
   Choose(dual, FindRow(dual, QStringLiteral("Right parameter")));
   EXPECT_EQ(title, QStringLiteral("Right parameter"));
   // Picking on the right must leave the left reference alone.
   EXPECT_EQ(dual.GetLeft(), Ref(can::Id::EngineRPM));
   EXPECT_EQ(dual.GetRight(), Ref(can::Id::OilTemperature));
   EXPECT_EQ(FindRow(dual, QStringLiteral("Right parameter"))->GetInfoBottom(),
             QString::fromStdString(rig.Find(can::Id::OilTemperature)->GetName(parameter::NameLength::Long)));
}

// The mini engine groups.

TEST_F(LayoutDialogs, MiniEngineGroupsArePaddedToFour)
{
   panel::minibar::GroupData two = {{QStringLiteral("ENG"), {Ref(can::Id::EngineRPM)}},
                                    {QStringLiteral("OIL"), {Ref(can::Id::OilTemperature)}}};
   dialog::DialogMiniEngineConfig config(two, rig.host);
   ASSERT_EQ(config.GetGroups().size(), 4u);
   // The given groups keep their places at the front and the padding goes behind them, in places 2
   // and 3.
   EXPECT_EQ(config.GetGroups()[0], two[0]);
   for (std::size_t i : {2u, 3u}) {
      EXPECT_EQ(config.GetGroups()[i].first, QStringLiteral("Group"));
      EXPECT_TRUE(config.GetGroups()[i].second.empty());
   }
   // The rows count from 1 and the groups from 0, so "Group 3" below is GetGroups()[2], the first
   // of the padded ones.
   EXPECT_EQ(FindRow(config, QStringLiteral("Group 1"))->GetInfoTop(), QStringLiteral("ENG"));
   // The same parameter added twice gives two equal references.
   Pick(can::Id::CoolantTemperature);
   uitest::WhenDialogOfTypeOpens<dialog::DialogMiniEngineGroupConfig>([](dialog::DialogMiniEngineGroupConfig* group) {
      Choose(*group, FindRow(*group, QStringLiteral("Add")));
      Choose(*group, FindRow(*group, QStringLiteral("Add")));
      EXPECT_EQ(Titles(*group).front(), QStringLiteral("Title")) << "still at the top";
      // The group dialog is closed by rejecting it, and the two additions are still there
      // afterwards. Its changes do not depend on being accepted.
      group->reject();
   });
   Choose(config, FindRow(config, QStringLiteral("Group 3")));
   ASSERT_EQ(config.GetGroups()[2].second.size(), 2u);
   // Unlike the bar column, which adds no single-value parameter twice, a group allows duplicates.
   EXPECT_EQ(config.GetGroups()[2].second[0], config.GetGroups()[2].second[1]);
   EXPECT_EQ(config.GetGroups()[2].second[0], Ref(can::Id::CoolantTemperature));
   // Removing the last reference leaves the group empty.
   uitest::WhenDialogOfTypeOpens<dialog::DialogMiniEngineGroupConfig>([](dialog::DialogMiniEngineGroupConfig* group) {
      // Set before HandleParameter, which opens the editor for the reference at position 0. A
      // group may lose its last reference, while a scale may not.
      uitest::WhenDialogOfTypeOpens<DialogConfigPIT>([](DialogConfigPIT* editor) {
         Choose(*editor, FindRow(*editor, QStringLiteral("Remove")));
      });
      group->HandleParameter(0);
      group->reject();
   });
   Choose(config, FindRow(config, QStringLiteral("Group 2")));
   EXPECT_TRUE(config.GetGroups()[1].second.empty());
   EXPECT_TRUE(FindRow(config, QStringLiteral("Group 2"))->GetInfoBottom().isEmpty());
   Choose(config, FindRow(config, QStringLiteral("Reset to default")));
   EXPECT_EQ(config.result(), QDialog::Accepted);
   // A reset leaves no groups at all. The padding to four is not applied to it, so the caller can
   // tell it from four empty groups.
   EXPECT_TRUE(config.GetGroups().empty());
}

} // namespace
