// The azimuth bug's rose: its knob and touches, its value in the display
// reference with the reference's glyph, the aircraft and bug drawn with the
// panels' shapes, and the row's edit through the installed dialogs.

#include "dialogs/base/DialogAzimuth.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "foundation/units/Unit.h"
#include "panel/Commons.h"
#include "state/format/ValueFormat.h"
#include "state/tests/support/TestModel.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using menu::DialogAzimuth;
using menu::MenuItemAzimuthBug;
using menu::WidgetAzimuth;
using uitest::Knob;

constexpr float Degree = std::numbers::pi_v<float> / 180.0f;

class Azimuth : public dialogtest::DialogTest
{
protected:
   Azimuth() { vazu::format::SetUnitFormatter(&m_formatter); }
   ~Azimuth() override { vazu::format::SetUnitFormatter(nullptr); }

   // What a drawing step paints on black, with the origin at (x, y).
   static QImage Draw(QSize size, QPoint origin, const std::function<void(QPainter&)>& what)
   {
      QImage image(size, QImage::Format_RGB32);
      image.fill(Qt::black);
      QPainter painter(&image);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
      painter.translate(origin);
      what(painter);
      painter.end();
      return image;
   }

   unit::FormatterUtf8 m_formatter;
   testmodel::Bench m_bench;
   testmodel::TestModel m_model{m_bench.store, m_bench.feed};
};

// Rows of a column range that hold a light pixel: white text.
int LightRows(const QImage& image, int top, int bottom, int left, int right)
{
   int rows = 0;
   for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
         if (image.pixelColor(x, y).lightness() > 160) {
            ++rows;
            break;
         }
      }
   }
   return rows;
}

// The columns that hold a light pixel, from the first to the last.
std::pair<int, int> LightColumns(const QImage& image)
{
   int first = image.width(), last = -1;
   for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
         if (image.pixelColor(x, y).lightness() > 160) {
            first = std::min(first, x);
            last = std::max(last, x);
         }
      }
   }
   return {first, last};
}

TEST_F(Azimuth, KnobTurnsTheBugByADegreeAndWraps)
{
   DialogAzimuth dialog(m_model, nullptr, 0.0f, 0);
   uitest::ShowAndFocus(dialog);
   Knob::Turn(false);
   EXPECT_NEAR(dialog.GetBug(), 6.2657f, 1e-4f);
   Knob::Turn(true, 2);
   EXPECT_NEAR(dialog.GetBug(), Degree, 1e-5f);
}

TEST_F(Azimuth, TouchInTheMiddleAcceptsElsewhereSetsTheBug)
{
   DialogAzimuth dialog(m_model, nullptr, 1.0f, 0);
   dialog.resize(400, 400);
   uitest::ShowAndFocus(dialog);
   WidgetAzimuth* rose = dialog.GetWidget();
   const QPoint centre((rose->width() - 1) / 2, (rose->height() - 1) / 2);
   const int e = std::min(rose->width(), rose->height());

   // Straight above the centre: the bug becomes the current azimuth (true).
   const vazu::AzimuthData data = m_model.GetAzimuthData();
   float trueAzimuth = data.azimuth;
   if (data.reference == vazu::AzimuthRef::MagneticNorth)
      trueAzimuth = menu::WrapAngle(trueAzimuth + data.declination);
   QTest::mouseClick(rose, Qt::LeftButton, {}, centre - QPoint(0, e / 4 + 2));
   EXPECT_TRUE(dialog.isVisible());
   EXPECT_NEAR(dialog.GetBug(), trueAzimuth, 1e-4f);
   // To the right: a quarter turn on.
   QTest::mouseClick(rose, Qt::LeftButton, {}, centre + QPoint(e / 3, 0));
   EXPECT_NEAR(dialog.GetBug(), menu::WrapAngle(trueAzimuth + 90.0f * Degree), 1e-3f);

   QTest::mouseClick(rose, Qt::LeftButton, {}, centre);
   EXPECT_EQ(dialog.result(), QDialog::Accepted);
   EXPECT_FALSE(dialog.isVisible());
}

// The value: three digits of the bug in the display reference (a magnetic
// one is the bug minus the declination, 0 is 360), then the reference's
// glyph of the panel font.
TEST_F(Azimuth, TheValueIsTheBugInTheDisplayReferenceWithItsGlyph)
{
   WidgetAzimuth rose;
   vazu::AzimuthData data;
   data.reference = vazu::AzimuthRef::MagneticNorth;
   data.declination = 3.0f * Degree;
   rose.SetAzimuthDataAndBug(data, 13.0f * Degree);
   EXPECT_EQ(rose.GetValueText(), QStringLiteral("010") + QChar(0xE002));
   data.reference = vazu::AzimuthRef::TrueNorth;
   rose.SetAzimuthDataAndBug(data, 0.0f);
   EXPECT_EQ(rose.GetValueText(), QStringLiteral("360") + QChar(0xE003));
}

// Drawn in a font without the panel font's glyphs, the value still shows
// which reference it is in: the degree sign carries a letter, M and T
// differ, and neither is a bare degree sign.
TEST_F(Azimuth, TheValueShowsItsReferenceInAFontWithoutTheGlyphs)
{
   WidgetAzimuth rose;
   const auto value = [&rose](vazu::AzimuthRef reference) {
      vazu::AzimuthData data;
      data.reference = reference;
      rose.SetAzimuthDataAndBug(data, 0.0f);
      return Draw(QSize(300, 100), QPoint(150, 50), [&rose](QPainter& p) { rose.DrawValue(p); });
   };
   const QImage magnetic = value(vazu::AzimuthRef::MagneticNorth);
   const QImage trueNorth = value(vazu::AzimuthRef::TrueNorth);
   const QImage bare = Draw(QSize(300, 100), QPoint(150, 50), [&rose](QPainter& p) {
      panel::Commons::UseFont(p, panel::FontSize::Huge, Qt::white, true);
      panel::Commons::DrawText(p, QPointF(0, 0), QStringLiteral("360\u00b0"), QPointF(0.5, 0.5));
   });
   const auto width = [](const QImage& image) {
      const auto [first, last] = LightColumns(image);
      return last - first;
   };
   EXPECT_GT(width(magnetic), width(bare) + 5);
   EXPECT_GT(width(trueNorth), width(bare) + 5);
   EXPECT_NE(magnetic, trueNorth);
}

// The own aircraft and the bug are the panels' shapes: an aircraft whose
// wings and tail reach 0.36 and 0.33 of the guides' size, and a bug whose
// halves are longest at their inner edges.
TEST_F(Azimuth, TheRoseDrawsThePanelsAircraftAndBug)
{
   WidgetAzimuth rose;
   const auto grey = [](QColor c) { return std::abs(c.red() - 0x80) < 12 && c.red() == c.green(); };
   const auto disc = [](QColor c) { return std::abs(c.red() - 0x40) < 12 && c.red() == c.green(); };
   // Guides of size 200 around (200, 200).
   const QImage guides = Draw(QSize(400, 400), QPoint(200, 200), [&rose](QPainter& p) { rose.DrawGuides(p, 200); });
   EXPECT_TRUE(grey(guides.pixelColor(200 + 65, 200))) << "right wing";
   EXPECT_TRUE(grey(guides.pixelColor(200 - 65, 200))) << "left wing";
   EXPECT_TRUE(grey(guides.pixelColor(200 + 18, 200 + 62))) << "tail";
   EXPECT_TRUE(disc(guides.pixelColor(200 + 80, 200))) << "beside the wing";
   EXPECT_TRUE(disc(guides.pixelColor(200 + 40, 200 + 62))) << "beside the tail";

   // A bug of size 200 around (220, 220): on the rim at the top.
   const auto orange = [](QColor c) { return c.red() > 220 && c.green() > 110 && c.green() < 190 && c.blue() < 60; };
   const QImage bug = Draw(QSize(440, 440), QPoint(220, 220), [&rose](QPainter& p) { rose.DrawBug(p, 200); });
   for (const int side : {1, -1}) {
      SCOPED_TRACE(side);
      EXPECT_TRUE(orange(bug.pixelColor(220 + side * 8, 220 - 195))) << "top";
      EXPECT_TRUE(orange(bug.pixelColor(220 + side * 5, 220 - 176))) << "inner edge";
      EXPECT_FALSE(orange(bug.pixelColor(220 + side * 12, 220 - 174))) << "outer edge";
   }
   EXPECT_FALSE(orange(bug.pixelColor(220, 220 - 190))) << "between the halves";
}

// The rose letters are in the panels' medium font (19 px) and the value in
// their huge font (29 px), whatever the size of the rose.
TEST_F(Azimuth, TheRoseAndValueUseThePanelFonts)
{
   const dialogtest::BoardScreen board(QSize(800, 600));
   WidgetAzimuth rose;
   rose.resize(200, 200);
   // A rose of radius 90: "N" between the rim's ticks (down to y 21) and the centre.
   const QImage letters = Draw(QSize(200, 200), QPoint(100, 100), [&rose](QPainter& p) { rose.DrawRose(p, 90); });
   EXPECT_GE(LightRows(letters, 24, 70, 94, 106), 11) << "rose letter";
   const QImage value = Draw(QSize(200, 200), QPoint(100, 100), [&rose](QPainter& p) { rose.DrawValue(p); });
   EXPECT_GE(LightRows(value, 60, 140, 0, 199), 18) << "value";
}

// The row's edit through the installed dialogs: its rose times out after
// the row's time-out without input and leaves the navigation core alone.
TEST_F(Azimuth, TheTimeOutRejectsAndLeavesTheNavigationAlone)
{
   dialog::InstallMenuDialogs();
   menu::TreeMenu tree;
   auto* row = new MenuItemAzimuthBug(QStringLiteral("Set track"), 1.0f, m_model);
   tree.AddRow(row);
   const float before = m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth;
   QString title;
   uitest::WhenDialogOpens([&title](QWidget* dialog) {
      if (auto* rose = dynamic_cast<DialogAzimuth*>(dialog))
         title = rose->GetTitle();
   });
   EXPECT_EQ(row->Edit(150), QDialog::Rejected);
   EXPECT_EQ(title, QStringLiteral("Set track"));
   EXPECT_TRUE(m_model.navigationChanges.empty());
   EXPECT_EQ(m_model.GetNavigation().GetCoreGuard().GetCore().bugAzimuth, before);
   menu::Dialogs::Install(nullptr);
   core::InstallQuestion(nullptr);
}

} // namespace
