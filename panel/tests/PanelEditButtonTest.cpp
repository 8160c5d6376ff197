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

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

TEST(PanelEditButton, InEditModeTheMenuImageFillsTheTopRightCorner)
{
   paneltest::StartWindowApp("paneleditbutton");
   if (QApplication::instance() == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   pixmap::Pixmaps::SetPath(std::filesystem::path(TARVO_BINARY_DIR) / "images");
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

   // The image: a grey frame (128) round a dark grey face (40), stretched
   // over the 45 x 45 corner.
   const QImage shot = paneltest::GrabAfterFrames(w, 2);
   const auto near = [](QColor c, int v) {
      return std::abs(c.red() - v) <= 6 && std::abs(c.green() - v) <= 6 && std::abs(c.blue() - v) <= 6;
   };
   const QRect button = basic->GetEditButton();
   EXPECT_EQ(button, QRect(979, 0, 45, 45));
   for (const QPoint& p : {QPoint(1001, 17), QPoint(1001, 22), QPoint(992, 30)}) {
      EXPECT_TRUE(near(shot.pixelColor(p), 40)) << p.x() << "," << p.y() << " " << shot.pixelColor(p).name().toStdString();
   }
   EXPECT_TRUE(near(shot.pixelColor(1001, 5), 128)) << shot.pixelColor(1001, 5).name().toStdString();
   w.hide();
   panel::Commons::SetScreenSize(QSize(800, 600));
}

} // namespace
