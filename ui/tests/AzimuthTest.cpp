#include "state/tests/support/TestModel.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <cmath>
#include <numbers>

namespace {

using menu::DialogAzimuth;
using menu::MenuItemAzimuthBug;
using uitest::Knob;

constexpr float Degree = std::numbers::pi_v<float> / 180.0f;

class AzimuthTest : public uitest::UiTest
{
protected:
   testmodel::Bench m_bench;
   testmodel::TestModel m_model{m_bench.store, m_bench.feed};
};

TEST_F(AzimuthTest, WrapKeepsAnglesInOneTurn)
{
   EXPECT_FLOAT_EQ(menu::WrapAngle(-Degree), 359.0f * Degree);
   EXPECT_EQ(menu::WrapAngle(2.0f * std::numbers::pi_v<float>), 0.0f);
   EXPECT_FLOAT_EQ(menu::WrapAngle(7.0f), 7.0f - 2.0f * std::numbers::pi_v<float>);
}

TEST_F(AzimuthTest, KnobTurnsTheBugByADegreeAndWraps)
{
   DialogAzimuth dialog(m_model, nullptr, 0.0f, 0);
   uitest::ShowAndFocus(dialog);
   Knob::Turn(false);
   EXPECT_NEAR(dialog.GetBug(), 6.2657f, 1e-4f);
   Knob::Turn(true, 2);
   EXPECT_NEAR(dialog.GetBug(), Degree, 1e-5f);
}

TEST_F(AzimuthTest, TouchInTheMiddleAcceptsElsewhereSetsTheBug)
{
   DialogAzimuth dialog(m_model, nullptr, 1.0f, 0);
   dialog.resize(400, 400);
   uitest::ShowAndFocus(dialog);
   menu::WidgetAzimuth* rose = dialog.GetWidget();
   const QPoint centre((rose->width() - 1) / 2, (rose->height() - 1) / 2);
   const int e = std::min(rose->width(), rose->height());

   // Straight above the centre: the bug becomes the current azimuth (true).
   const vazu::AzimuthData data = m_model.GetAzimuthData();
   float trueAzimuth = data.azimuth;
   if (data.reference == vazu::AzimuthRef::MagneticNorth)
      trueAzimuth = menu::WrapAngle(trueAzimuth + data.declination);
   QTest::mouseClick(rose, Qt::LeftButton, {}, centre - QPoint(0, e / 4 + 2));
   EXPECT_TRUE(dialog.isVisible());
   EXPECT_NEAR(dialog.GetBug(), trueAzimuth, 1e-4f);
   // To the right: a quarter turn on.
   QTest::mouseClick(rose, Qt::LeftButton, {}, centre + QPoint(e / 3, 0));
   EXPECT_NEAR(dialog.GetBug(), menu::WrapAngle(trueAzimuth + 90.0f * Degree), 1e-3f);

   QTest::mouseClick(rose, Qt::LeftButton, {}, centre);
   EXPECT_EQ(dialog.result(), QDialog::Accepted);
   EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AzimuthTest, MagneticReferenceShowsTheBugMinusTheDeclination)
{
   menu::WidgetAzimuth rose;
   vazu::AzimuthData data;
   data.reference = vazu::AzimuthRef::MagneticNorth;
   data.declination = 3.0f * Degree;
   rose.SetAzimuthDataAndBug(data, 13.0f * Degree);
   EXPECT_TRUE(rose.GetValueText().startsWith(QStringLiteral("010")));
   data.reference = vazu::AzimuthRef::TrueNorth;
   rose.SetAzimuthDataAndBug(data, 0.0f);
   // A plain degree sign the widgets' font has, never the panel font's own
   // reference glyphs (a missing glyph there).
   EXPECT_EQ(rose.GetValueText(), QStringLiteral("360\u00b0T"));
   data.reference = vazu::AzimuthRef::MagneticNorth;
   data.declination = 0;
   rose.SetAzimuthDataAndBug(data, 10.0f * Degree);
   EXPECT_EQ(rose.GetValueText(), QStringLiteral("010\u00b0"));
   rose.resize(300, 300);
   EXPECT_FALSE(rose.grab().isNull()); // paints
}

TEST_F(AzimuthTest, TimeoutRejectsAndLeavesTheNavigationAlone)
{
   menu::TreeMenu tree;
   auto* row = new MenuItemAzimuthBug(QStringLiteral("Set track"), 1.0f, m_model);
   tree.AddRow(row);
   const float before = m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth;
   EXPECT_EQ(row->Edit(150), QDialog::Rejected);
   EXPECT_TRUE(m_model.navigationChanges.empty());
   EXPECT_EQ(m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth, before);
}

TEST_F(AzimuthTest, AcceptedBugGoesToTheNavigationAndTheAutopilot)
{
   menu::TreeMenu tree;
   auto* row = new MenuItemAzimuthBug(QStringLiteral("Set track"), 0.0f, m_model);
   tree.AddRow(row);
   uitest::WhenDialogOpens([](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      dialog->activateWindow();
      dialog->setFocus();
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), dialog);
      Knob::Turn(true, 2);
      Knob::Ok();
   });
   EXPECT_EQ(row->Edit(5000), QDialog::Accepted);
   EXPECT_NEAR(row->GetBug(), 2.0f * Degree, 1e-5f);
   ASSERT_EQ(m_model.navigationChanges.size(), 1u);
   EXPECT_EQ(m_model.navigationChanges[0].first, vazu::navigation::Action::Local);
   EXPECT_EQ(m_model.navigationChanges[0].second, vazu::axis::Lateral);
   EXPECT_NEAR(m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth, 2.0f * Degree, 1e-5f);
}

} // namespace
