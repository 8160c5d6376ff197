// A start on the ground as the pilot sees it on the X server: the start-up
// notice over the chart panel, accepted with the Return key, then the QNH
// quick editor, which must show its title, value and buttons over the map
// on the screen, not a black box. No unit has sent anything: the editor
// starts from the standard setting and shows no QFE.

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogSpinBox.h"
#include "panel/MainPanel.h"
#include "panel/PanelRole.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "panel/tests/support/WindowApp.h"
#include "program/InstallDialogs.h"
#include "program/tests/support/DialogModel.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/widget/DoubleSpinBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Counts the paints of the widget it filters.
class PaintCounter : public QObject
{
public:
   int count = 0;

protected:
   bool eventFilter(QObject* watched, QEvent* event) override
   {
      count += event->type() == QEvent::Paint ? 1 : 0;
      return QObject::eventFilter(watched, event);
   }
};

TEST(StartOnGround, TheNoticeAcceptedWithReturnLeavesTheQnhEditorDrawnOverTheMap)
{
   paneltest::StartWindowApp("start-on-ground");
   if (QApplication::instance() == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   pixmap::Pixmaps::SetPath(std::filesystem::path(TARVO_BINARY_DIR) / "images");
   const QSize screen(1024, 600);
   can::DirectNOD store;
   TarvoUnitCAN unit;
   tarvo::Model model(111, store);
   // Whatever ends the test, nothing installed over the model outlives it
   // (the next suite of the program would open its dialogs on a model gone).
   struct Uninstall
   {
      Uninstall() = default;
      Uninstall(const Uninstall&) = delete;
      Uninstall& operator=(const Uninstall&) = delete;
      ~Uninstall() { programtest::UninstallDialogs(); }
   } const uninstall;
   model.Initialize(nullptr);
   program::InstallDialogs(dialog::Registry::Get(), &model, {111, "(normal) - ok", [] { return std::string("September 24"); }});
   update::ModelData board;
   paneltest::FakeOptionServices options;
   auto window = paneltest::MakeModelWindow(model, screen, unit, board, options);
   window->ActivatePanel(panel::Role::Chart);
   window->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
   ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetFrameCount() >= 3; }, 20000));
   ASSERT_FALSE(model.IsFlying());

   // Each dialog as it comes up: the notice takes Return; the editor is
   // read off the screen once it has drawn and been up a while, then
   // cancelled. A while by the clock, not by polls: on a loaded machine 15
   // polls took longer than the editor's 5 s without input, and it closed
   // itself first.
   bool noticeAccepted = false;
   QElapsedTimer editorUp;
   QPointer<QWidget> editorSeen;
   PaintCounter editorPaints;
   QImage editorShot;
   QString editorTitle;
   double editorValue = 0.0;
   QString editorQfe = QStringLiteral("not read");
   QTimer poll;
   poll.setInterval(20);
   QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) {
         return;
      }
      if (!noticeAccepted && modal->property("startupNotice").toBool()) {
         noticeAccepted = true;
         QTest::keyClick(modal, Qt::Key_Return);
         return;
      }
      if (!noticeAccepted || !editorShot.isNull() || modal->property("startupNotice").toBool()) {
         return;
      }
      if (editorSeen != modal) {
         editorSeen = modal;
         editorUp.start();
         modal->installEventFilter(&editorPaints);
         if (const auto* qnh = dynamic_cast<const dialog::DialogSpinBoxQNH*>(modal)) {
            editorValue = qnh->GetSpinBox()->value();
            editorQfe = qnh->GetQFE()->text();
         }
         return;
      }
      if (editorPaints.count > 0 && editorUp.elapsed() >= 300) {
         editorTitle = modal->windowTitle();
         const QRect at(modal->mapToGlobal(QPoint(0, 0)), modal->size());
         editorShot = QGuiApplication::primaryScreen()
                         ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
         QTest::keyClick(modal, Qt::Key_Escape);
      }
   });
   poll.start();
   window->ShowStartupWindow();
   poll.stop();

   ASSERT_TRUE(noticeAccepted);
   ASSERT_FALSE(editorShot.isNull()) << "no QNH editor after the notice";
   EXPECT_EQ(editorTitle, QStringLiteral("Baro correction"));
   // Not the lower limit (850 hPa) offered as if read, nor a QFE from a
   // static pressure never measured.
   EXPECT_EQ(editorValue, 1013.0);
   EXPECT_EQ(editorQfe.toStdString(), "");
   // Drawn, in whatever style the application gives: a face and its
   // texts, not one colour (the black box seen before).
   int black = 0;
   int dark = 0;
   int light = 0;
   for (int y = 0; y < editorShot.height(); ++y) {
      for (int x = 0; x < editorShot.width(); ++x) {
         const QColor c = editorShot.pixelColor(x, y);
         black += c.red() < 16 && c.green() < 16 && c.blue() < 16 ? 1 : 0;
         dark += c.lightness() < 100 ? 1 : 0;
         light += c.lightness() > 150 ? 1 : 0;
      }
   }
   const int all = editorShot.width() * editorShot.height();
   EXPECT_LT(black, all / 2) << "a black box";
   EXPECT_GT(dark, 100) << "no dark face or text";
   EXPECT_GT(light, 100) << "no light face or text";

   // The window has the keys back and draws on.
   const std::uint64_t frames = window->GetFrameCount();
   EXPECT_TRUE(QTest::qWaitFor([&] { return window->GetFrameCount() > frames; }, 20000));

   window.reset();
}

} // namespace
