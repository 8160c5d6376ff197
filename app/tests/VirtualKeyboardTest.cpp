// The on-screen keyboard lies along the bottom of the screen, every key of
// every page on it, at each screen the display is built for.

#include "app/input/VirtualKeyboard.h"
#include "can/tests/support/UnitRig.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(VirtualKeyboard, EveryKeyOfEveryPageLiesOnTheScreen)
{
   cantest::App();
   struct Case
   {
      int width;
      int height;
      int screenCode;
   };
   // The four known screens have row set B; any other size set A.
   const Case cases[] = {{1024, 600, 0}, {1280, 800, 1}, {800, 600, 2}, {600, 1024, 3}, {1920, 1080, 4}};
   for (const Case& c : cases) {
      core::VirtualKeyboard keyboard(nullptr, QRect(0, 0, c.width, c.height), c.screenCode);
      keyboard.show();
      auto* pages = keyboard.findChild<QStackedLayout*>();
      ASSERT_NE(pages, nullptr);
      for (int page = 0; page < pages->count(); ++page) {
         pages->setCurrentIndex(page);
         QWidget* shown = pages->widget(page);
         shown->layout()->activate();
         // The screen's bottom row moved up by the design height.
         const int design = c.screenCode == 4 ? 240 : 180;
         EXPECT_EQ(keyboard.geometry(), QRect(QPoint(0, c.height - 1 - design), QPoint(c.width - 1, c.height - 1)))
            << c.width << "x" << c.height << " page " << page;
         for (QPushButton* key : shown->findChildren<QPushButton*>()) {
            const QRect at(key->mapTo(&keyboard, QPoint(0, 0)), key->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), keyboard.size()).contains(at))
               << c.width << "x" << c.height << " page " << page << " key \"" << key->text().toStdString() << "\" at "
               << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
         }
      }
   }
}

TEST(VirtualKeyboard, TheUnitWidthIsTheFirstRowsWhereEveryRowFits)
{
   // The letters keep the first row's unit; the hexadecimal page of the
   // known screens ("12345//" under "ABCDEF") narrows it to fit.
   EXPECT_EQ(core::VirtualKeyboard::UnitWidth(core::VirtualKeyboard::Rows(false, 0), 1024), (1024 - 20) / 12 - 5);
   EXPECT_EQ(core::VirtualKeyboard::UnitWidth(core::VirtualKeyboard::Rows(true, 2), 1024), (1024 - 20) / 7 - 5);
   EXPECT_EQ(core::VirtualKeyboard::UnitWidth(core::VirtualKeyboard::Rows(false, 2), 1024), (1024 - 20 - 25) * 2 / 13);
}

} // namespace
