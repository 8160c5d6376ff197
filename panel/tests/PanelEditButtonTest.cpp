// The edit-menu button a page shows in its top-right corner in edit mode,
// grabbed from the real window.

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/PanelBasic.h"
#include "services/update/ModelData.h"

#include "panel/tests/support/GrabWindow.h"
#include "panel/tests/support/WindowApp.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// A 1024 x 600 window showing a classic page in edit mode, with the
// pictures of the given folder, grabbed once drawn.
QImage GrabEditMode(const std::filesystem::path& images, QRect& button)
{
   pixmap::Pixmaps::SetPath(images);
   const QSize screen(1024, 600);
   panel::Commons::SetScreenSize(screen);
   can::DirectNOD store;
   tarvo::Model model(111, store);
   model.Initialize(nullptr);
   TarvoUnitCAN unit;
   update::ModelData board;
   panel::MainPanel::Environment env;
   env.model = &model;
   env.displayUnit = &unit;
   env.board = &board;
   panel::MainPanel w(screen, std::move(env));
   w.SetTicking(false);
   auto page = std::make_unique<panel::PanelBasic>(panel::Role::Classic, screen);
   panel::PanelBasic* basic = page.get();
   w.AppendPanel(std::move(page));
   w.ActivatePanel(panel::Role::Classic);
   basic->SetEditMode(true);
   w.show();
   const QImage shot = paneltest::GrabAfterFrames(w, 2);
   button = basic->GetEditButton();
   w.hide();
   panel::Commons::SetScreenSize(QSize(800, 600));
   return shot;
}

bool Near(QColor c, int v)
{
   return std::abs(c.red() - v) <= 6 && std::abs(c.green() - v) <= 6 && std::abs(c.blue() - v) <= 6;
}

TEST(PanelEditButton, InEditModeTheMenuImageFillsTheTopRightCorner)
{
   paneltest::StartWindowApp("paneleditbutton");
   if (QApplication::instance() == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   QRect button;
   const QImage shot = GrabEditMode(std::filesystem::path(TARVO_BINARY_DIR) / "images", button);
   // The image: a grey frame (128) round a dark grey face (40), stretched
   // over the 45 x 45 corner.
   EXPECT_EQ(button, QRect(979, 0, 45, 45));
   for (const QPoint& p : {QPoint(1001, 17), QPoint(1001, 22), QPoint(992, 30)}) {
      EXPECT_TRUE(Near(shot.pixelColor(p), 40))
         << p.x() << "," << p.y() << " " << shot.pixelColor(p).name().toStdString();
   }
   EXPECT_TRUE(Near(shot.pixelColor(1001, 5), 128)) << shot.pixelColor(1001, 5).name().toStdString();
}

// Without its picture the button draws nothing of its own: the corner looks
// like the page beside it.
TEST(PanelEditButton, WithoutItsImageTheCornerShowsThePage)
{
   paneltest::StartWindowApp("paneleditbutton");
   if (QApplication::instance() == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   const QTemporaryDir empty;
   ASSERT_TRUE(empty.isValid());
   QRect button;
   const QImage shot = GrabEditMode(empty.path().toStdString(), button);
   for (const int y : {5, 17, 22, 30}) {
      EXPECT_EQ(shot.pixelColor(1001, y).name(), shot.pixelColor(900, y).name()) << y;
   }
}

} // namespace
