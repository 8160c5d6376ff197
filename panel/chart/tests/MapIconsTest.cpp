// The buttons over the map: the picture and what each does when touched.

#include "panel/chart/items/Icon.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include <functional>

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
   pc::Icon icon(pixmap::Id::ChartHome, 8);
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
   int calls = 0;
   pc::IconCallback button(pixmap::Id::ChartButton, [&calls] { ++calls; });
   EXPECT_EQ(button.GetIconRect(), QRectF(0, 0, 64, 64));
   EXPECT_TRUE(button.OnTouch(QPoint(1, 1)));
   EXPECT_TRUE(button.OnTouch(QPoint(1, 1)));
   EXPECT_EQ(calls, 2);

   pc::IconCallback empty(pixmap::Id::ChartButton, {});
   EXPECT_THROW(empty.OnTouch(QPoint(1, 1)), std::bad_function_call);
}

} // namespace
