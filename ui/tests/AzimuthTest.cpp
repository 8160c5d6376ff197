/*
 * Checks the angle wrapping and the azimuth-bug row against a test model. A scripted dialog stands
 * in for the rose, so the test decides both the result code and the bug returned, then compares
 * the row, the navigation core and the list of recorded changes.
 */
#include "state/tests/support/TestModel.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <cmath>
#include <numbers>

namespace {

using menu::MenuItemAzimuthBug;

constexpr float Degree = std::numbers::pi_v<float> / 180.0f;

class AzimuthTest : public uitest::UiTest
{
protected:
   // The model is built from the bench's store and feed, so the bench must be declared first.
   testmodel::Bench m_bench;
   testmodel::TestModel m_model{m_bench.store, m_bench.feed};
};

TEST_F(AzimuthTest, WrapKeepsAnglesInOneTurn)
{
   // Covers below, at and above one turn: -1 degree becomes 359, a full turn becomes exactly 0,
   // and 7 rad becomes about 0.717.
   EXPECT_FLOAT_EQ(menu::WrapAngle(-Degree), 359.0f * Degree);
   EXPECT_EQ(menu::WrapAngle(2.0f * std::numbers::pi_v<float>), 0.0f);
   EXPECT_FLOAT_EQ(menu::WrapAngle(7.0f), 7.0f - 2.0f * std::numbers::pi_v<float>);
}

// The row opens the rose over its tree with its own bug and time-out; only
// an accepted bug reaches the navigation core and the autopilot.
TEST_F(AzimuthTest, OnlyAnAcceptedBugGoesToTheNavigationAndTheAutopilot)
{
   menu::TreeMenu tree;
   auto* row = new MenuItemAzimuthBug(QStringLiteral("Set track"), 1.0f, m_model);
   tree.AddRow(row);
   uitest::ScriptedDialogs dialogs;
   int code = QDialog::Rejected;
   // The code is captured by reference, so the same script rejects first and accepts later,
   // offering 2 degrees both times.
   dialogs.azimuth = [&](menu::AbstractMenuItemEdit& edited, const vazu::ModelVisible& model, float bug, int ms,
                         QWidget* parent) {
      EXPECT_EQ(&edited, row);
      EXPECT_EQ(&model, &m_model);
      EXPECT_EQ(bug, 1.0f);
      EXPECT_EQ(ms, 5000);
      EXPECT_EQ(parent, &tree);
      return menu::Dialogs::AzimuthResult{code, 2.0f * Degree};
   };
   const float before = m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth;
   EXPECT_EQ(row->Edit(5000), QDialog::Rejected);
   EXPECT_TRUE(m_model.navigationChanges.empty());
   EXPECT_EQ(m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth, before);
   EXPECT_EQ(row->GetBug(), 1.0f);

   code = QDialog::Accepted;
   EXPECT_EQ(row->Edit(5000), QDialog::Accepted);
   // The near comparison leaves room for rounding between the dialog and the core.
   EXPECT_NEAR(row->GetBug(), 2.0f * Degree, 1e-5f);
   ASSERT_EQ(m_model.navigationChanges.size(), 1u);
   EXPECT_EQ(m_model.navigationChanges[0].first, vazu::navigation::Action::Local);
   EXPECT_EQ(m_model.navigationChanges[0].second, vazu::axis::Lateral);
   EXPECT_NEAR(m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth, 2.0f * Degree, 1e-5f);
}

} // namespace
