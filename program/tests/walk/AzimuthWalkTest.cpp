// The azimuth bug's rose as the pilot opens it from the autopilot menu
// ("Set track"), read back from the X server: a dialog with the row's title
// in its title bar and a close cross that a tap closes, leaving the bug as
// it was, at a landscape and a portrait screen.

#include "dialogs/base/DialogAzimuth.h"
#include "navigation/core/NavigationCore.h"
#include "program/tests/walk/PilotWalk.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/SlideMenu.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace walktest;

class AzimuthWalk : public PilotWalk
{
protected:
   static menu::MenuAutopilot* AutopilotMenu()
   {
      for (QWidget* child : Window().findChildren<QWidget*>()) {
         if (auto* autopilot = dynamic_cast<menu::MenuAutopilot*>(child)) {
            return autopilot;
         }
      }
      return nullptr;
   }
   static menu::DialogAzimuth* Rose() { return dynamic_cast<menu::DialogAzimuth*>(TopModal()); }

   // The autopilot menu opened, its "Set track" row current and the menu
   // holding the keys; false when a step failed.
   static bool OpenOnTrackRow()
   {
      Gui([] { Window().ToggleAutopilotMenu(); });
      if (!WaitFor([] { return AutopilotMenu() != nullptr && AutopilotMenu()->isVisible(); })) {
         return false;
      }
      const bool found = Gui([] {
         menu::TreeMenu* tree = AutopilotMenu()->GetTree();
         for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (dynamic_cast<menu::MenuItemAzimuthBug*>(tree->topLevelItem(i)) != nullptr) {
               tree->setCurrentItem(tree->topLevelItem(i));
               return true;
            }
         }
         return false;
      });
      return found && WaitFor([] { return QApplication::focusWidget() == AutopilotMenu()->GetTree(); });
   }

   static float Bug()
   {
      return Gui([] { return W().model->GetNavigation().GetCoreGuard().GetCore().bugAzimuth; });
   }
};

// Close to a colour, each channel within a few steps (antialiased edges,
// the server's depth).
bool Near(std::uint32_t pixel, std::uint32_t colour)
{
   for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>((pixel >> shift) & 0xff);
      const int b = static_cast<int>((colour >> shift) & 0xff);
      if (std::abs(a - b) > 24) {
         return false;
      }
   }
   return true;
}

TEST_F(AzimuthWalk, TheRoseIsADialogWithTheRowsTitleAndACloseCross)
{
   for (const QSize& size : {ScreenSizes[0], ScreenSizes[3]}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
      Pilot([size] {
         UseSize(size);
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         ASSERT_TRUE(OpenOnTrackRow()) << "no autopilot menu with its track row";
         const float before = Bug();
         Key(XK_Return);
         // The rose's own time-out goes off as soon as it shows: nothing but
         // the pilot closes it (and the pointer held here stays good).
         menu::DialogAzimuth* rose = nullptr;
         ASSERT_TRUE(WaitFor([&rose] {
            rose = Rose();
            if (rose != nullptr) {
               for (QTimer* timer : rose->findChildren<QTimer*>()) {
                  if (timer->isSingleShot()) {
                     timer->stop();
                     timer->setInterval(0);
                  }
               }
            }
            return rose != nullptr;
         })) << "OK on the track row opened no rose";
         ASSERT_TRUE(WaitXFocus(rose)) << "the rose opened without the keys";
         EXPECT_EQ(Gui([rose] { return rose->GetTitle(); }), QStringLiteral("Set track"));

         // The title bar as the screen shows it: the title's text in the
         // band, the cross at its right end.
         struct Look
         {
            QRect rect;
            int title = 0;
            std::uint32_t text = 0, cross = 0;
         };
         const Look look = Gui([rose] {
            const QPalette& pal = rose->palette();
            return Look{QRect(rose->mapToGlobal(QPoint(0, 0)), rose->size()), rose->GetTitleHeight(),
                        pal.color(QPalette::ButtonText).rgb() & 0xffffffu,
                        pal.color(QPalette::Light).rgb() & 0xffffffu};
         });
         const int t = look.title;
         ASSERT_GT(t, 20);
         const QPoint cross(look.rect.right() - (t + 10) / 2, look.rect.top() + (t + 6) / 2);
         EXPECT_TRUE(Poll([&] {
            const XClient::Picture band = W().x->Grab(look.rect.x(), look.rect.y(), look.rect.width(), t + 4);
            if (band.IsEmpty()) {
               return false;
            }
            int text = 0;
            for (int y = look.rect.y() + 4; y < look.rect.y() + t; ++y) {
               for (int x = look.rect.x() + 4; x < look.rect.right() - t - 4; ++x) {
                  text += Near(band.At(x, y), look.text) ? 1 : 0;
               }
            }
            return text > 20 && Near(band.At(cross.x(), cross.y()), look.cross);
         })) << "no title bar with its title and cross on the screen";

         // A tap on the cross closes the rose and leaves the bug.
         TapAndWait(cross);
         EXPECT_TRUE(WaitFor([] { return TopModal() == nullptr; })) << "the cross did not close the rose";
         EXPECT_EQ(Bug(), before);
      });
   }
   Pilot([] { UseSize(ScreenSizes.front()); });
}

} // namespace
