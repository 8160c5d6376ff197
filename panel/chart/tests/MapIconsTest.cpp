// The buttons over the map: the picture and what each does when touched.

#include "panel/AbstractPanel.h"
#include "panel/chart/items/ChartIcons.h"
#include "panel/chart/items/Icon.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/ChartItemSupport.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

namespace {

namespace pc = panel::chart;

class IconPixels : public itemtest::PixelProbe
{
protected:
   IconPixels()
   {
      Width = 100;
      Height = 100;
   }
};

// The item is the picture with the margin above and below; the picture
// shows there and the margins stay clear. A plain button takes touch
// starts, long touches and drags, so the map below never sees them, but
// leaves the tap.
TEST_F(IconPixels, PictureBetweenTheMarginsAndTheTouchesItTakes)
{
   pc::items::Icon icon(pixmap::Id::ChartHome, 8);
   EXPECT_EQ(icon.GetGeometry(), QRect(0, 0, 80, 96));
   EXPECT_EQ(icon.GetIconRect(), QRectF(0, 8, 80, 80));
   EXPECT_EQ(icon.GetName(), QStringLiteral("icon"));

   const QImage image = Draw(icon);
   EXPECT_GT(icon.GetImageId(), 0);
   EXPECT_GT(Count(image, QRect(0, 8, 80, 80), itemtest::Shade::Any), 400);
   EXPECT_EQ(Count(image, QRect(0, 0, 80, 8), itemtest::Shade::Any), 0);
   EXPECT_EQ(Count(image, QRect(0, 88, 100, 12), itemtest::Shade::Any), 0);

   EXPECT_TRUE(icon.OnTouchStart(QPoint(5, 5)));
   EXPECT_TRUE(icon.OnLongTouch(QPoint(5, 5)));
   EXPECT_TRUE(icon.OnPan(QPoint(5, 5), QPoint(60, 5)));
   EXPECT_FALSE(icon.OnTouch(QPoint(5, 5)));
}

TEST(IconCallbackTest, TapRunsTheFunctionAndAnEmptyOneIsTheOwnersMistake)
{
   pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
   int calls = 0;
   pc::items::IconCallback button(pixmap::Id::ChartButton, [&calls] { ++calls; });
   EXPECT_EQ(button.GetIconRect(), QRectF(0, 0, 64, 64));
   EXPECT_TRUE(button.OnTouch(QPoint(1, 1)));
   EXPECT_TRUE(button.OnTouch(QPoint(1, 1)));
   EXPECT_EQ(calls, 2);

   pc::items::IconCallback empty(pixmap::Id::ChartButton, {});
   EXPECT_THROW(empty.OnTouch(QPoint(1, 1)), std::bad_function_call);
}

// The round buttons stacked beside the map (chart panel: pan, orientation,
// layers, distance; route editor: fly the route, layers) each carry a
// picture of their own: any two, scaled to one size, differ in a good part
// of their pixels.
TEST(ChartButtonPictures, EveryButtonBesideAnotherLooksDifferent)
{
   pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
   const pixmap::Id buttons[] = {pixmap::Id::ChartHome, pixmap::Id::ChartButton, pixmap::Id::ChartLayers,
                                 pixmap::Id::ChartZoom, pixmap::Id::ChartButtonFly};
   const QSize side(64, 64);
   for (std::size_t i = 0; i < std::size(buttons); ++i) {
      const QImage a = pixmap::Pixmaps::GetScaledImage(buttons[i], side).convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(a.size(), side) << pixmap::Pixmaps::GetFileName(buttons[i]).toStdString();
      for (std::size_t j = i + 1; j < std::size(buttons); ++j) {
         const QImage b = pixmap::Pixmaps::GetScaledImage(buttons[j], side).convertToFormat(QImage::Format_ARGB32);
         int differing = 0;
         for (int y = 0; y < side.height(); ++y) {
            for (int x = 0; x < side.width(); ++x) {
               const QColor p = a.pixelColor(x, y);
               const QColor q = b.pixelColor(x, y);
               differing += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                             + std::abs(p.blue() - q.blue()) + std::abs(p.alpha() - q.alpha())
                          > 96;
            }
         }
         EXPECT_GT(differing, side.width() * side.height() / 20)
            << pixmap::Pixmaps::GetFileName(buttons[i]).toStdString() << " and "
            << pixmap::Pixmaps::GetFileName(buttons[j]).toStdString();
      }
   }
}

// A panel that records its notifications.
class IconPanel : public panel::AbstractPanel
{
public:
   IconPanel() : AbstractPanel(panel::Role::RoutePlan, QSize(800, 600)) {}
   void Notify(unsigned int code) override
   {
      codes.push_back(code);
      AbstractPanel::Notify(code);
   }
   std::vector<unsigned int> codes;
};

// A chart map over a model, on a clock the test turns.
class MapIconFixture : public IconPixels
{
protected:
   void SetUp() override
   {
      IconPixels::SetUp();
      if (IsSkipped()) {
         return;
      }
      m_data.Place({0.25f, 0.8f, 900});
      m_map = std::make_unique<pc::PanelItemMap>(panel::PanelHost{m_data.model.get(), &m_window});
      m_map->SetGeometry(QRect(0, 0, 800, 600));
   }
   void TearDown() override
   {
      testing::internal::CaptureStderr();
      m_map.reset();
      testing::internal::GetCapturedStderr();
      IconPixels::TearDown();
   }

   // Yellow pixels of the ring around the point.
   int CountRing(const QImage& image, int x, int y)
   {
      return Count(image, QRect(x - 4, y - 4, 9, 9), itemtest::Shade::Yellow);
   }

   common::FakeMonotonicClock m_clock;
   charttest::ItemModel m_data;
   charttest::RecordingWindow m_window;
   std::unique_ptr<pc::PanelItemMap> m_map;
};

// The pan button shows only while the map pans; its ring starts full and
// runs down clockwise from the top with the time left; a touch ends the pan.
TEST_F(MapIconFixture, PanButtonRingFollowsTheTimeLeft)
{
   pc::items::ChartPanIcon icon(m_map.get(), 8);
   EXPECT_FALSE(icon.IsVisible());
   EXPECT_FALSE(icon.OnTouch(QPoint(40, 48)));

   m_map->GetPan().SetActive(0.012f);
   ASSERT_TRUE(icon.IsVisible());
   // Ring of radius 24 around (40, 48).
   const QImage full = Draw(icon);
   for (const QPoint& p : {QPoint(40, 24), QPoint(64, 48), QPoint(40, 72), QPoint(16, 48)}) {
      EXPECT_GT(CountRing(full, p.x(), p.y()), 5) << p.x() << "," << p.y();
   }

   m_clock.Advance(30000);
   ASSERT_FLOAT_EQ(m_map->GetPan().GetTimeoutFactor(), 0.5f);
   const QImage half = Draw(icon);
   EXPECT_GT(CountRing(half, 64, 48), 5); // right: left to run
   EXPECT_EQ(CountRing(half, 16, 48), 0); // left: run down
   EXPECT_EQ(CountRing(half, 40 - 17, 48 - 17), 0);

   EXPECT_TRUE(icon.OnTouch(QPoint(40, 48)));
   EXPECT_FALSE(m_map->GetPan().IsActive());
   EXPECT_FALSE(icon.IsVisible());

   // In flight the pan ends by itself when the ring is empty.
   m_map->GetPan().SetActive(0.012f);
   m_clock.Advance(60000);
   EXPECT_FALSE(icon.IsVisible());
}

TEST(ChartOrientIconTest, NextOrientationAndLetters)
{
   using O = panel::chart::MapOrientation;
   struct Case
   {
      O current;
      bool fresh;
      O next;
   };
   for (const Case& c : {Case{O::HeadingUp, true, O::TrackingUp}, Case{O::TrackingUp, true, O::NorthUp},
                         Case{O::NorthUp, true, O::HeadingUp}, Case{O::NorthUp, false, O::TrackingUp},
                         Case{O::Course, true, O::TrackingUp}, Case{O::Course, false, O::TrackingUp}}) {
      EXPECT_EQ(pc::items::ChartOrientIcon::GetNext(c.current, c.fresh), c.next)
         << static_cast<int>(c.current) << (c.fresh ? " fresh" : " stale");
   }
   EXPECT_STREQ(pc::items::ChartOrientIcon::GetLetter(O::HeadingUp), "H");
   EXPECT_STREQ(pc::items::ChartOrientIcon::GetLetter(O::TrackingUp), "T");
   EXPECT_STREQ(pc::items::ChartOrientIcon::GetLetter(O::NorthUp), "N");
   EXPECT_STREQ(pc::items::ChartOrientIcon::GetLetter(O::Course), "C");
   EXPECT_STREQ(pc::items::ChartOrientIcon::GetLetter(static_cast<O>(7)), "");
}

// Three touches from heading up come back to it while the heading is fresh;
// with a stale one north up is followed by tracking up. The stored option
// never changes. A stored 3 shows "C" until the first touch.
TEST_F(MapIconFixture, OrientationButtonCyclesTheMapAndShowsItsLetter)
{
   option::Maps& maps = m_data.model->GetOptions().maps;
   maps.orientation = 3;
   pc::items::ChartOrientIcon icon(m_map.get(), 8);
   EXPECT_EQ(m_map->GetOrientation(), panel::chart::MapOrientation::Course);
   const QImage course = Draw(icon);

   maps.orientation = 0;
   EXPECT_EQ(m_map->GetOrientation(), panel::chart::MapOrientation::HeadingUp);
   const auto touch = [&] {
      m_clock.Advance(1000); // past the parameters' read cache
      m_data.Put(can::Id::MagneticHeading, can::Register::FromFloat(1.0f));
      EXPECT_TRUE(icon.OnTouch(QPoint(10, 10)));
      return m_map->GetOrientation();
   };
   EXPECT_EQ(touch(), panel::chart::MapOrientation::TrackingUp);
   EXPECT_EQ(touch(), panel::chart::MapOrientation::NorthUp);
   const QImage north = Draw(icon);
   EXPECT_EQ(touch(), panel::chart::MapOrientation::HeadingUp);
   EXPECT_EQ(touch(), panel::chart::MapOrientation::TrackingUp);
   EXPECT_EQ(touch(), panel::chart::MapOrientation::NorthUp);
   m_clock.Advance(2501); // past the freshness limit
   EXPECT_TRUE(icon.OnTouch(QPoint(10, 10)));
   EXPECT_EQ(m_map->GetOrientation(), panel::chart::MapOrientation::TrackingUp);
   EXPECT_EQ(maps.orientation, 0);

   // The letters differ where they stand (the upper middle of the button).
   const QRect letter(20, 25, 24, 22);
   int differing = 0;
   for (int y = letter.top(); y <= letter.bottom(); ++y) {
      for (int x = letter.left(); x <= letter.right(); ++x) {
         differing += course.pixel(x, y) != north.pixel(x, y) ? 1 : 0;
      }
   }
   EXPECT_GT(differing, 20);
}

// The zoom button returns the map to the default height; its scale bar
// follows the zoom and is gone above 2000 m a pixel.
TEST_F(MapIconFixture, DistanceButtonReturnsToTheDefaultZoom)
{
   pc::items::ChartDistanceIcon icon(m_map.get(), 8);
   m_map->SetAltitude(2.0f);
   ASSERT_GT(m_map->GetPixelLength(), 2000.0f);
   const QImage none = Draw(icon);

   EXPECT_TRUE(icon.OnTouch(QPoint(40, 48)));
   EXPECT_FLOAT_EQ(m_map->GetTargetCamera().altitude, 0.006f);
   const QImage bar = Draw(icon);
   // The bar lies 0.65 down the button, within 0.8 of its width.
   const QRect place(8, 50, 64, 20);
   EXPECT_GT(Count(bar, place, itemtest::Shade::White), Count(none, place, itemtest::Shade::White) + 30);
}

TEST_F(MapIconFixture, LayersAndRouteActivateButtonsCallTheirOwners)
{
   pc::items::ChartLayerIcon layers(m_map.get(), 8);
   EXPECT_TRUE(layers.OnTouch(QPoint(1, 1)));
   EXPECT_EQ(m_window.layerDialogs, 1);

   IconPanel panel;
   pc::items::ChartRouteActivateIcon fly(&panel, 8);
   EXPECT_EQ(fly.GetIconRect(), QRectF(0, 8, 64, 64));
   EXPECT_TRUE(fly.OnTouch(QPoint(1, 1)));
   EXPECT_EQ(panel.codes, (std::vector<unsigned int>{14u}));
}

} // namespace
