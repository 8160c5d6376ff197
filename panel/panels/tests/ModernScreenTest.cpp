// The modern AHRS panel at 1280 x 800 as a pilot sees it, on the unit
// simulator's values: the window is grabbed and the vertical speed pointer
// and the slip ball are found at their table rows; when the simulator stops,
// both are crossed.

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/Position.h"
#include "panel/gauges/modern/SideSlip.h"
#include "panel/gauges/modern/VerticalSpeed.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/modern/ModernBase.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "services/update/ModelData.h"
#include "state/parameter/ParameterContainer.h"
#include "tools/unitsim/Simulator.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include "panel/tests/support/GrabWindow.h"
#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace modernscreentest {

namespace {

bool IsDark(const QColor& c)
{
   return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

bool IsCrossRed(const QColor& c)
{
   return c.red() > 180 && c.green() < 80 && c.blue() < 80;
}

class ModernScreenTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { paneltest::StartWindowApp("modernscreen"); }
   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
   }

   static QImage Grab(panel::MainPanel& w, std::uint64_t frames) { return paneltest::GrabAfterFrames(w, frames); }

   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   paneltest::FakeOptionServices options;
};

TEST_F(ModernScreenTest, VerticalSpeedAndSlipBallOnTheSimulatorsValuesCrossedWhenItStops)
{
   common::FakeMonotonicClock clock(0x400000);
   const QSize size(1280, 800);
   panel::Commons::SetScreenSize(size);
   panel::MainPanel::Environment env;
   env.model = model.get();
   env.displayUnit = &unit;
   env.board = &board;
   panel::MainPanel w(size, env);
   w.SetTicking(false);
   panel::InitializePanels(w, size, false, options);
   panel::AbstractPanel* active = w.ActivatePanel(panel::Role::ModernAhrs);
   ASSERT_NE(active, nullptr);
   auto* group = dynamic_cast<panel::modern::ModernBase*>(active->FindItem(QStringLiteral("Modern-base")));
   ASSERT_NE(group, nullptr);
   panel::modern::VerticalSpeed* vs = group->GetVerticalSpeed();
   panel::modern::SideSlip* slip = group->GetSlipBall();
   ASSERT_NE(vs, nullptr);
   ASSERT_NE(slip, nullptr);

   // The simulator's frames go into the value store as the CAN link puts
   // them, stamped on arrival; it flies until it climbs.
   unitsim::Simulator sim([this](const can::Message& m) {
      const auto id = can::ToU16(m.GetId());
      if (id >= 300 && id <= 1799) {
         store.Store(m.GetValueKey(), can::StampedRegister(m.GetRegister(), common::GetTime()));
      }
      return true;
   });
   for (int i = 0; i < 20000 && !(sim.GetPhase() == unitsim::FlightScript::Phase::Climb && sim.GetTimeMs() > 90000);
        ++i) {
      sim.Step(50);
      clock.Advance(50);
   }
   ASSERT_EQ(sim.GetPhase(), unitsim::FlightScript::Phase::Climb);
   ASSERT_GT(sim.GetState().verticalSpeed, 1.0);

   w.show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
   const QImage live = Grab(w, 5);
   ASSERT_EQ(live.size(), size);

   // Where the group puts them on the screen (the group fills the centre
   // below the status bar's space).
   const QPoint origin = group->GetGeometry().topLeft();
   const QRect vsRect = vs->GetGeometry().translated(origin);
   const QRect slipRect = slip->GetGeometry().translated(origin);
   EXPECT_EQ(vs->GetGeometry(), panel::modern::GetRect(panel::modern::Id::VerticalSpeed, panel::modern::Variant::Full,
                                                       panel::Screen::Screen1280x800, group->GetSize(), 0));
   EXPECT_EQ(slip->GetGeometry(), panel::modern::GetRect(panel::modern::Id::SlipBall, panel::modern::Variant::Full,
                                                         panel::Screen::Screen1280x800, group->GetSize(), 0));

   // The pointer: a dark band across the scale, centred where the climb
   // puts it (its tail, right of the scale's labels and the pointer text).
   const float climb = model->GetParameters().Find(can::Id::VerticalSpeed)->GetValueUser(0);
   const float expected = static_cast<float>(vsRect.top()) + vs->GetPointerCentre(vs->MakeScale(), climb).first;
   const QRectF scale = vs->GetScaleRect().translated(vsRect.topLeft());
   const int column = vsRect.left() + vsRect.width() * 9 / 10;
   int first = -1;
   int last = -1;
   for (int y = static_cast<int>(scale.top()) + 1; y < static_cast<int>(scale.bottom()); ++y) {
      if (IsDark(live.pixelColor(column, y))) {
         first = first < 0 ? y : first;
         last = y;
      }
   }
   ASSERT_GE(first, 0) << "no pointer in column " << column;
   EXPECT_NEAR((first + last) / 2.0f, expected, 3.0f) << climb;
   EXPECT_LT(expected, static_cast<float>(vsRect.top() + vs->GetPointerRow())) << "a climb points above the zero row";
   // The ball: white at its centre for the simulator's zero slip.
   const QRect ball = slip->GetBallRect().translated(slipRect.topLeft() + QPoint(slip->GetBallOffset(0.0f), 0));
   const QColor centre = live.pixelColor(ball.center());
   EXPECT_TRUE(centre.red() > 200 && centre.green() > 200 && centre.blue() > 200) << centre.name().toStdString();
   const auto redIn = [](const QImage& image, const QRect& r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
         for (int x = r.left(); x <= r.right(); ++x) {
            n += IsCrossRed(image.pixelColor(x, y)) ? 1 : 0;
         }
      }
      return n;
   };
   EXPECT_EQ(redIn(live, slipRect), 0);
   EXPECT_EQ(redIn(live, vsRect.adjusted(0, static_cast<int>(scale.top() - vsRect.top()), 0, 0)
                            .intersected(QRect(vsRect.left(), static_cast<int>(expected) - 12, vsRect.width(), 24))),
             0);

   // The simulator stops: nothing arrives for longer than the stale limit.
   clock.Advance(3000);
   const QImage stopped = Grab(w, 5);
   EXPECT_GT(redIn(stopped, slipRect), 10);
   EXPECT_GT(redIn(stopped, QRect(vsRect.left(), static_cast<int>(expected) - 12, vsRect.width(), 24)), 10);
   w.hide();
}

} // namespace

} // namespace modernscreentest
