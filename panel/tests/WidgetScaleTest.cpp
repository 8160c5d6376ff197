#include "panel/Commons.h"
#include "panel/tests/support/WindowApp.h"
#include "state/message/Message.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/DoubleSpinBox.h"
#include "ui/widget/Popup.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>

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

} // namespace
