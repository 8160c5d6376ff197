// The active route on the map, read back from the screen: its legs in the
// pens of their situation and the times of arrival beside the waypoints.

#include "panel/chart/items/ActiveNavigation.h"
#include "navigation/core/NavigationCore.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/ChartItemSupport.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

namespace pc = panel::chart;

constexpr map::Coordinate3D NavHome{0.25f, 0.8f, 900};

map::Coordinate3D NavOffset(float eastMetres, float northMetres)
{
   constexpr float r = 6371000.0f;
   return {NavHome.longitude + eastMetres / (r * std::cos(NavHome.latitude)), NavHome.latitude + northMetres / r, 500};
}

bool IsCyan(const QColor& c)
{
   return c.red() < 100 && c.green() > 150 && c.blue() > 150;
}
bool IsMagenta(const QColor& c)
{
   return c.red() > 150 && c.green() < 100 && c.blue() > 150;
}
bool IsGray(const QColor& c)
{
   const int lo = std::min({c.red(), c.green(), c.blue()});
   const int hi = std::max({c.red(), c.green(), c.blue()});
   return lo > 110 && hi < 210 && hi - lo < 25;
}

// A north-up map of 400 x 300 pixels at the start height (about 211 m a
// pixel) with the aircraft at its centre, and a route 8 km north of it:
// W0 30 km west, W1 30 km east, W2 20 km north of W1; leg 1 (W0 to W1) is
// flown, the aircraft abeam its middle.
class ActiveNavigationFixture : public itemtest::PixelProbe
{
protected:
   ActiveNavigationFixture()
   {
      Width = 400;
      Height = 300;
   }

   void SetUp() override
   {
      itemtest::PixelProbe::SetUp();
      if (IsSkipped()) {
         return;
      }
      m_data.model->GetOptions().maps.orientation = 2;
      m_data.Place(NavHome);
      m_map = std::make_unique<pc::PanelItemMap>(panel::PanelHost{m_data.model.get(), nullptr});
      m_map->SetGeometry(QRect(0, 0, Width, Height));
      for (int i = 0; i < 4; ++i) {
         m_clock.Advance(100000); // the camera eases down onto the aircraft
         m_data.Place(NavHome);
         m_map->UpdateGeometry();
      }
      tarvo::Model& model = *m_data.model;
      model.SetNavigationRoute(
         vazu::navigation::Route(
            "T", {{"W0", NavOffset(-30000, 8000)}, {"W1", NavOffset(30000, 8000)}, {"W2", NavOffset(30000, 28000)}}),
         vazu::navigation::Action::Local, vazu::ActivateAP::No);
      model.SetNavigationRouteDirectTo(1, vazu::navigation::Action::Local, vazu::ActivateAP::No);
      model.GetNavigation().Update(NavHome, 50.0f);
      m_item = std::make_unique<pc::items::ActiveNavigation>(*m_map);
      m_item->SetGeometry(QRect(0, 0, Width, Height));
   }
   void TearDown() override
   {
      m_item.reset();
      testing::internal::CaptureStderr();
      m_map.reset();
      testing::internal::GetCapturedStderr();
      itemtest::PixelProbe::TearDown();
   }

   // Pixels of the kind within 4 px of the point.
   static int Near(const QImage& image, QPointF p, const std::function<bool(const QColor&)>& kind)
   {
      int n = 0;
      for (int y = -4; y <= 4; ++y) {
         for (int x = -4; x <= 4; ++x) {
            const QPoint q = p.toPoint() + QPoint(x, y);
            n += image.rect().contains(q) && kind(image.pixelColor(q)) ? 1 : 0;
         }
      }
      return n;
   }

   QPointF Mid(const map::Coordinate2D& a, const map::Coordinate2D& b) const
   {
      return (m_map->GetScreenCoordinate(a) + m_map->GetScreenCoordinate(b)) / 2;
   }

   common::FakeMonotonicClock m_clock;
   charttest::ItemModel m_data;
   std::unique_ptr<pc::PanelItemMap> m_map;
   std::unique_ptr<pc::items::ActiveNavigation> m_item;
};

TEST_F(ActiveNavigationFixture, LegsInTheirPensAndTheFirstTimeLabel)
{
   const vazu::navigation::CoreResult& result = m_data.model->GetNavigation().GetResult();
   ASSERT_EQ(result.leg, 1u);
   ASSERT_EQ(result.lMode, vazu::navigation::LMode::Navigation);
   ASSERT_GT(result.legs.at(1).time, 0);
   const map::Coordinate2D w0 = NavOffset(-30000, 8000);
   const map::Coordinate2D w1 = NavOffset(30000, 8000);
   const map::Coordinate2D w2 = NavOffset(30000, 28000);
   const map::Coordinate2D foot = NavOffset(0, 8000);
   const QPointF aircraft = m_map->GetScreenCoordinate(NavHome);
   ASSERT_NEAR(aircraft.x(), 200, 2);
   ASSERT_NEAR(aircraft.y(), 150, 2);

   const QImage on = Draw(*m_item);
   EXPECT_GT(Near(on, Mid(w0, foot), IsGray), 5); // flown part of the leg
   EXPECT_EQ(Near(on, Mid(w0, foot), IsMagenta), 0);
   EXPECT_GT(Near(on, Mid(foot, w1), IsMagenta), 5); // the rest of it
   EXPECT_GT(Near(on, Mid(w1, w2), IsMagenta), 5);   // the leg ahead
   EXPECT_GT(Near(on, Mid(NavHome, w1), IsCyan), 5); // the aircraft to W1
   // W1's time, the first one: black on white, its box ending left of and
   // above the waypoint.
   const QPointF p1 = m_map->GetScreenCoordinate(w1);
   const QRect box(static_cast<int>(p1.x()) - 48, static_cast<int>(p1.y()) - 18, 41, 13);
   EXPECT_GT(Count(on, box, itemtest::Shade::White), 250);
   EXPECT_GT(Count(on, box, itemtest::Shade::Empty), 15);

   // Navigation off: gray everywhere, no colour left.
   m_data.model->SetNavigationLMode(vazu::navigation::LMode::Heading, vazu::navigation::Action::Local,
                                    vazu::ActivateAP::No);
   m_data.model->GetNavigation().Update(NavHome, 50.0f);
   const QImage off = Draw(*m_item);
   EXPECT_GT(Near(off, Mid(foot, w1), IsGray), 5);
   EXPECT_GT(Near(off, Mid(NavHome, w1), IsGray), 5);
   int coloured = 0;
   for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
         const QColor c = off.pixelColor(x, y);
         coloured += IsCyan(c) || IsMagenta(c) ? 1 : 0;
      }
   }
   EXPECT_EQ(coloured, 0);
   EXPECT_FALSE(m_item->OnTouch(QPoint(200, 150)));
   EXPECT_FALSE(m_item->OnPan(QPoint(200, 150), QPoint(210, 150)));
}

} // namespace
