#include "panel/Commons.h"
#include "panel/tests/support/WindowApp.h"
#include "state/message/Message.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/DoubleSpinBox.h"
#include "ui/widget/Popup.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using vazu::message::Behavior;
using vazu::message::Category;
using vazu::message::Message;

class WidgetScale : public testing::Test
{
protected:
   void SetUp() override
   {
      paneltest::StartWindowApp("widgetscale");
      if (qobject_cast<QApplication*>(QApplication::instance()) == nullptr) {
         GTEST_SKIP() << "no X server";
      }
   }
   void TearDown() override { panel::Commons::SetScreenSize(QSize(800, 600)); }
};

// Rows of a column range that hold a pixel of the kind asked for.
template <typename Kind>
int Rows(const QImage& image, int top, int bottom, int left, int right, Kind&& kind)
{
   int rows = 0;
   for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
         if (kind(image.pixelColor(x, y))) {
            ++rows;
            break;
         }
      }
   }
   return rows;
}

// Opaque dark pixels: the pop-up's text.
int TextRows(const QImage& image, int top, int bottom, int left, int right)
{
   return Rows(image, top, bottom, left, right, [](QColor c) { return c.alpha() == 255 && c.lightness() < 60; });
}

// Light pixels: the azimuth editor's white text.
int LightRows(const QImage& image, int top, int bottom, int left, int right)
{
   return Rows(image, top, bottom, left, right, [](QColor c) { return c.lightness() > 160; });
}

// On a 1280 x 800 screen the pop-up, its title bar, its time pie and its
// fonts grow with the panels (scale 4/3), as they do on every screen.
TEST_F(WidgetScale, ThePopupGrowsWithTheScreen)
{
   panel::Commons::SetScreenSize(QSize(1280, 800));
   widget::Popup popup;
   EXPECT_EQ(popup.size(), QSize(533, 240));

   popup.GetMessages().Insert(
      Message(1, {}, "Message", Category::Information, Behavior::Popup, 60000, {}, {}));
   popup.ShowIfAny();
   QApplication::processEvents();
   const QImage image = popup.grab().toImage().convertToFormat(QImage::Format_ARGB32);
   ASSERT_EQ(image.size(), QSize(533, 240));

   // Title bar 47 rows from row 1: row 45 is still title, row 51 body.
   const int x = image.width() - 12;
   EXPECT_EQ(image.pixelColor(x, 45), image.pixelColor(x, 6));
   EXPECT_NE(image.pixelColor(x, 51), image.pixelColor(x, 6));

   // The pie, 32 px square, begins 15 px in from the corner: full at the
   // start, its lowest point reaches row 46.
   EXPECT_EQ(image.pixelColor(32, 44), QColor(Qt::cyan));

   // Title in the huge panel font (39 px), text in the large one (31 px).
   const int left = 60;
   const int right = image.width() - 60;
   EXPECT_GE(TextRows(image, 3, 46, left, right), 24) << "title";
   EXPECT_GE(TextRows(image, 50, image.height() - 5, left, right), 21) << "text";
   popup.hide();
}

// The menu lists' icons, their value column and the spin box's mark grow
// with the screen too.
TEST_F(WidgetScale, MenuIconsGrowWithTheScreen)
{
   panel::Commons::SetScreenSize(QSize(1280, 800));
   menu::TreeMenu tree(nullptr, nullptr);
   EXPECT_EQ(tree.iconSize(), QSize(43, 43));
   EXPECT_EQ(tree.header()->defaultSectionSize(), 73);
   // The spin box's mark keeps 10 design pixels from its edges.
   widget::DoubleSpinBox box(1);
   box.resize(200, 60);
   EXPECT_EQ(box.GetMarkRect(), QRect(153, 13, 34, 34));
}

// The azimuth editor writes its rose letters in the panels' medium font (19 px)
// and its value in their huge font (29 px), whatever the size of the rose.
TEST_F(WidgetScale, TheAzimuthRoseAndValueUseThePanelFonts)
{
   panel::Commons::SetScreenSize(QSize(800, 600));
   menu::WidgetAzimuth rose;
   rose.resize(200, 200);
   const auto draw = [&rose](auto&& what) {
      QImage image(200, 200, QImage::Format_RGB32);
      image.fill(Qt::black);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.translate(100, 100);
      what(painter);
      painter.end();
      return image;
   };
   // A rose of radius 90: "N" between the rim's ticks (down to y 21) and the centre.
   const QImage letters = draw([&rose](QPainter& p) { rose.DrawRose(p, 90); });
   EXPECT_GE(LightRows(letters, 24, 70, 94, 106), 11) << "rose letter";
   const QImage value = draw([&rose](QPainter& p) { rose.DrawValue(p); });
   EXPECT_GE(LightRows(value, 60, 140, 0, 199), 18) << "value";
}

} // namespace
