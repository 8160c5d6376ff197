#include "ui/menu/SlideMenu.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/NavigationCore.h"
#include "state/tests/support/TestModel.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QLineEdit>
#include <QTest>
#include <QTimeLine>

#include <memory>

namespace {

using menu::ApplicationMenu;
using menu::MenuItemBase;
using menu::TreeMenu;
using uitest::Knob;

class SlideMenuTest : public uitest::UiTest
{
protected:
   SlideMenuTest()
   {
      m_window.resize(800, 600);
      m_other = new QLineEdit(&m_window);
      m_other->move(10, 10);
      uitest::ShowAndFocus(m_window, m_other);
   }

   QWidget m_window;
   QLineEdit* m_other;
};

TEST_F(SlideMenuTest, RisesFromTheBottomEdgeInTwoHundredMilliseconds)
{
   ApplicationMenu slide(240, &m_window);
   int fills = 0;
   slide.fill = [&fills](TreeMenu* tree) {
      ++fills;
      for (int i = 0; i < 3; ++i)
         tree->AddRow(QStringLiteral("Row"), QVariant(i), QIcon(), menu::type::EditValue);
      tree->setFixedHeight(240);
   };
   slide.Show();
   EXPECT_TRUE(slide.isVisible());
   EXPECT_EQ(slide.x(), 240);
   EXPECT_GE(slide.y(), 360);
   QTimeLine* line = slide.GetTimeLine();
   EXPECT_EQ(line->duration(), 200);
   EXPECT_EQ(line->easingCurve().type(), QEasingCurve::OutQuad);
   EXPECT_EQ(line->endFrame(), 240);
   EXPECT_EQ(line->frameForTime(100), 180); // ease-out: three quarters at half time
   EXPECT_TRUE(uitest::WaitUntil([line] { return line->state() == QTimeLine::NotRunning; }));
   EXPECT_EQ(slide.y(), 360);
   EXPECT_EQ(QApplication::focusWidget(), slide.GetTree());

   // Shown again while visible: nothing but the log line.
   MenuItemBase* first = slide.GetTree()->GetCurrentRow();
   slide.Show();
   EXPECT_EQ(fills, 1);
   EXPECT_EQ(slide.GetTree()->GetCurrentRow(), first);
   EXPECT_EQ(slide.y(), 360);
}

TEST_F(SlideMenuTest, CancelChoiceAndFocusLossHideIt)
{
   ApplicationMenu slide(0, &m_window);
   slide.fill = [](TreeMenu* tree) {
      tree->AddRow(QStringLiteral("A"), QVariant(1), QIcon(), menu::type::EditValue);
      tree->AddRow(QStringLiteral("B"), QVariant(2), QIcon(), menu::type::EditValue);
   };
   slide.Show();
   Knob::Turn(true);
   Knob::Cancel();
   EXPECT_FALSE(slide.isVisible());
   EXPECT_EQ(slide.GetLastIndex(), 1);

   slide.Show();
   ASSERT_TRUE(slide.isVisible());
   m_other->setFocus();
   QApplication::processEvents();
   EXPECT_FALSE(slide.isVisible());
}

// A row chosen by key closes the menu, and the keys go back to the window
// under it (not to the hidden list, where they would do nothing).
TEST_F(SlideMenuTest, AChoiceByKeyHandsTheKeysBackToTheWindow)
{
   m_window.setFocusPolicy(Qt::StrongFocus);
   ApplicationMenu slide(0, &m_window);
   slide.fill = [](TreeMenu* tree) {
      tree->AddRow(QStringLiteral("Options"), QVariant(1), QIcon(), menu::type::Command);
   };
   slide.Show();
   ASSERT_EQ(QApplication::focusWidget(), slide.GetTree());
   QTest::keyClick(slide.GetTree(), Qt::Key_Return);
   ASSERT_FALSE(slide.isVisible());
   EXPECT_EQ(QApplication::focusWidget(), &m_window);
}

// A row whose content came after the menu showed joins it where it is put,
// and the menu grows upwards: its bottom stays on the window's bottom edge.
TEST_F(SlideMenuTest, ARowAddedWhileShownGrowsTheMenuUpwards)
{
   ApplicationMenu slide(0, &m_window);
   slide.fill = [](TreeMenu* tree) {
      tree->AddRow(QStringLiteral("A"), QVariant(1), QIcon(), menu::type::EditValue);
      tree->AddRow(QStringLiteral("C"), QVariant(3), QIcon(), menu::type::EditValue);
   };
   slide.Show();
   ASSERT_TRUE(uitest::WaitUntil([&slide] { return slide.GetTimeLine()->state() == QTimeLine::NotRunning; }));
   const int before = slide.height();
   auto* row = new MenuItemBase();
   row->SetType(menu::type::EditValue);
   row->SetTitle(QStringLiteral("B"));
   slide.InsertRow(row, slide.GetTree()->topLevelItem(1));
   EXPECT_EQ(slide.GetTree()->indexOfTopLevelItem(row), 1);
   EXPECT_GT(slide.height(), before);
   EXPECT_EQ(slide.y() + slide.GetTree()->frameGeometry().height(), m_window.height());
   EXPECT_EQ(slide.GetTree()->GetCurrentRow()->GetTitle(), QStringLiteral("A"));
}

class AutopilotMenuTest : public SlideMenuTest
{
protected:
   testmodel::Bench m_bench;
   testmodel::TestModel m_model{m_bench.store, m_bench.feed};
};

TEST_F(AutopilotMenuTest, FirstRowDisconnectsWhileAnAxisIsEngaged)
{
   m_bench.feed.status.words[0] = 2u << 12; // vertical mode 2 only
   m_bench.feed.ms = m_bench.clock.Now();
   m_model.Update50ms();
   menu::MenuAutopilot slide(0, &m_window, m_model);
   slide.Show();
   MenuItemBase* first = slide.GetTree()->GetCurrentRow();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->GetTitle(), QStringLiteral("Disconnect"));
   Knob::Ok();
   EXPECT_FALSE(slide.isVisible());
   ASSERT_EQ(m_model.autopilotCommands.size(), 1u);
   EXPECT_EQ(m_model.autopilotCommands[0].second, vazu::autopilot::Operation::Disconnect);
}

TEST_F(AutopilotMenuTest, RemembersTheTrackAndAltitudeRows)
{
   menu::MenuAutopilot slide(0, &m_window, m_model);
   slide.makeAltitudeRow = [] {
      auto* row = new MenuItemBase();
      row->SetType(menu::type::EditValue);
      row->SetTitle(QStringLiteral("Altitude"));
      return row;
   };
   slide.Show();
   TreeMenu* tree = slide.GetTree();
   EXPECT_EQ(tree->GetCurrentRow()->GetTitle(), QStringLiteral("Level"));
   const auto titleAfter = [&](int detents) {
      slide.Show();
      slide.GetTree()->setCurrentItem(slide.GetTree()->topLevelItem(0));
      Knob::Turn(true, detents);
      slide.Hide();
      slide.Show();
      const QString title = slide.GetTree()->GetCurrentRow()->GetTitle();
      slide.Hide();
      return title;
   };
   slide.Hide();
   EXPECT_EQ(titleAfter(1), QStringLiteral("Set track"));
   EXPECT_EQ(titleAfter(2), QStringLiteral("Altitude"));
   EXPECT_EQ(titleAfter(3), QStringLiteral("Level")); // "Activate LNAV" is not kept

   // The track row's value in the widgets' font: a plain degree sign, no
   // private-use glyph of the panel font (a missing glyph box).
   slide.Show();
   const MenuItemBase* track = nullptr;
   for (int i = 0; i < slide.GetTree()->topLevelItemCount(); ++i) {
      const auto* row = dynamic_cast<const MenuItemBase*>(slide.GetTree()->topLevelItem(i));
      if (row != nullptr && row->GetTitle() == QStringLiteral("Set track")) {
         track = row;
      }
   }
   ASSERT_NE(track, nullptr);
   const QString info = track->GetInfoBottom();
   EXPECT_TRUE(info.contains(QChar(0x00B0))) << info.toStdString();
   for (const QChar c : info) {
      EXPECT_FALSE(c.category() == QChar::Other_PrivateUse) << info.toStdString();
   }
   slide.Hide();
}

// Level without a current track or altitude is refused, and the pilot is
// told why on the pop-up; with both current it levels and tells nothing.
TEST_F(AutopilotMenuTest, ARefusedLevelTellsThePilotWhy)
{
   testmodel::FakePopup popup;
   m_model.SetPopup(&popup);
   const auto chooseLevel = [this] {
      menu::MenuAutopilot slide(0, &m_window, m_model);
      slide.Show();
      ASSERT_EQ(slide.GetTree()->GetCurrentRow()->GetTitle(), QStringLiteral("Level"));
      Knob::Ok();
      EXPECT_FALSE(slide.isVisible());
   };
   chooseLevel();
   popup.ShowIfAny();
   EXPECT_EQ(popup.GetShown().GetText(), vazu::ModelVisible::LevelRefused);
   EXPECT_TRUE(m_model.navigationChanges.empty());

   popup.Close(vazu::message::Acknowledge::Explicit, 0);
   m_bench.Put(can::Id::YawTrackAngle, 1.0f);
   m_bench.Put(can::Id::BaroCorrectedAltitude, 900.0f);
   chooseLevel();
   popup.ShowIfAny();
   EXPECT_TRUE(popup.GetShown().IsEmpty());
   EXPECT_EQ(m_model.navigationChanges.size(), 1u);
   m_model.SetPopup(nullptr);
}

// The track row starts from the track flown: the bearing to the target
// while lateral navigation is on, the azimuth bug otherwise.
TEST_F(AutopilotMenuTest, TheTrackRowStartsFromTheDesiredTrack)
{
   const auto trackRowBug = [this] {
      menu::MenuAutopilot slide(0, &m_window, m_model);
      slide.Show();
      float bug = -1;
      for (int i = 0; i < slide.GetTree()->topLevelItemCount(); ++i) {
         if (const auto* row = dynamic_cast<const MenuItemAzimuthBug*>(slide.GetTree()->topLevelItem(i))) {
            bug = row->GetBug();
         }
      }
      slide.Hide();
      return bug;
   };
   vazu::navigation::Navigation& navigation = m_model.GetNavigation();
   const map::FlatEarth flat(0.25f, 0.8f);
   navigation.GetCoreGuard().SetBugAzimuth(1.5f);
   navigation.Update(flat.GetWGSFromFlat(0, 0), 50);
   EXPECT_FLOAT_EQ(trackRowBug(), 1.5f);

   // Direct to a point due east: the row starts at east, not at the bug.
   navigation.GetCoreGuard().SetDirectTo(vazu::navigation::Waypoint("E", {flat.GetWGSFromFlat(10000, 0), 300}));
   navigation.Update(flat.GetWGSFromFlat(0, 0), 50);
   ASSERT_EQ(navigation.GetResult().lMode, vazu::navigation::LMode::Navigation);
   EXPECT_NEAR(trackRowBug(), map::Pi / 2, 2e-3f);
}

} // namespace
