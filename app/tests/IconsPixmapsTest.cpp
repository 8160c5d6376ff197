#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "options/OptionAirspaceStyles.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

QApplication& App()
{
   static int argc = 1;
   static char name[] = "icons-test";
   static char* argv[] = {name, nullptr};
   ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
   // Kept to the end of the process: destroyed at exit, it would leave Qt's
   // font cache half torn down for the leak check to report.
   static QApplication* app = new QApplication(argc, argv);
   return *app;
}

class IconsPixmapsTest : public ::testing::Test
{
protected:
   void SetUp() override { App(); }
   void TearDown() override
   {
      pixmap::Pixmaps::SetPath({});
      icon::Icons::SetPath({});
   }
   // The images of the repository, as the build copied them.
   static std::filesystem::path Installed() { return std::filesystem::path(TARVO_BINARY_DIR) / "images"; }
};

TEST_F(IconsPixmapsTest, TablesHaveTheirRowsAndEveryFileIsInstalledAndReadable)
{
   EXPECT_EQ(pixmap::Count, 90u);
   EXPECT_EQ(icon::Count, 241u);
   EXPECT_EQ(pixmap::Pixmaps::GetFileName(pixmap::Id::UlvoTop), "UlvoII-Top.png");
   EXPECT_EQ(pixmap::Pixmaps::GetFileName(pixmap::Id{89}), "Status/Transponder.png");
   EXPECT_EQ(icon::Icons::GetFileName(icon::Id{29}), "Icons/34-New.svg");
   EXPECT_EQ(icon::Icons::GetFileName(icon::Id{240}), "Waypoint/Airfield/Military-G-64.png");
   EXPECT_TRUE(pixmap::Pixmaps::GetFileName(pixmap::Id{90}).isEmpty());

   pixmap::Pixmaps::SetPath(Installed());
   icon::Icons::SetPath(Installed());
   for (std::uint32_t i = 0; i < pixmap::Count; ++i) {
      EXPECT_FALSE(pixmap::Pixmaps::GetImage(pixmap::Id{i}).isNull()) << pixmap::Pixmaps::GetFilePath(pixmap::Id{i});
   }
   for (std::uint32_t i = 0; i < icon::Count; ++i) {
      EXPECT_FALSE(icon::Icons::GetImage(icon::Id{i}).isNull()) << icon::Icons::GetFilePath(icon::Id{i}).toStdString();
   }
   EXPECT_FALSE(icon::Icons::GetIcon(icon::Id::Compass).isNull()); // an SVG through Qt SVG
}

// Every icon is a picture of what its entry does: none is a word or its
// initials set in type, and none but the empty one is blank.
TEST_F(IconsPixmapsTest, EveryIconIsADrawingAndNoneIsText)
{
   icon::Icons::SetPath(Installed());
   for (std::uint32_t i = 0; i < icon::Count; ++i) {
      const QString name = icon::Icons::GetFileName(icon::Id{i});
      if (name.endsWith(".svg")) {
         QFile file(icon::Icons::GetFilePath(icon::Id{i}));
         ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
         EXPECT_FALSE(file.readAll().contains("<text")) << name.toStdString() << " is set in type";
      }
      if (name == "Empty-Null.png") {
         continue;
      }
      const QImage image = icon::Icons::GetIcon(icon::Id{i}).pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
      int opaque = 0;
      for (int y = 0; y < image.height(); ++y) {
         for (int x = 0; x < image.width(); ++x) {
            opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
         }
      }
      EXPECT_GT(opaque, 64) << name.toStdString() << " draws next to nothing";
   }
   // The stick grip and the input/output box are pictures of the units,
   // the box as large as the places its dialog writes the values at.
   pixmap::Pixmaps::SetPath(Installed());
   EXPECT_GE(pixmap::Pixmaps::GetImage(pixmap::Id::FikoBig).width(), 200);
   const QImage box = pixmap::Pixmaps::GetImage(pixmap::Id::UlvoTop);
   EXPECT_GE(box.width(), 360);
   EXPECT_GE(box.height(), 260);
}

TEST_F(IconsPixmapsTest, ScaledKeepsTheAspectRatio)
{
   QTemporaryDir dir;
   QImage wide(100, 50, QImage::Format_ARGB32);
   wide.fill(Qt::red);
   ASSERT_TRUE(wide.save(dir.filePath("Voice.png")));
   pixmap::Pixmaps::SetPath(dir.path().toStdString());
   EXPECT_EQ(pixmap::Pixmaps::GetScaled(pixmap::Id::Voice, QSize(40, 40)).size(), QSize(40, 20));
   EXPECT_EQ(pixmap::Pixmaps::GetScaledImage(pixmap::Id::Voice, QSize(40, 40)).size(), QSize(40, 20));
   EXPECT_EQ(pixmap::Pixmaps::GetScaled(pixmap::Id::Voice, QSize(100, 50)).size(), QSize(100, 50));
}

TEST_F(IconsPixmapsTest, MissingFileLogsItsFullPathAndGivesANullPicture)
{
   QTemporaryDir dir;
   pixmap::Pixmaps::SetPath(dir.path().toStdString());
   icon::Icons::SetPath(dir.path().toStdString());
   const std::string path = (std::filesystem::path(dir.path().toStdString()) / "Voice.png").string();
   testing::internal::CaptureStderr();
   const QPixmap p = pixmap::Pixmaps::Get(pixmap::Id::Voice);
   const QPixmap scaled = pixmap::Pixmaps::GetScaled(pixmap::Id::Voice, QSize(10, 10));
   const QIcon i = icon::Icons::GetIcon(icon::Id::Crew);
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_TRUE(p.isNull());
   EXPECT_TRUE(scaled.isNull());
   EXPECT_TRUE(i.isNull());
   EXPECT_NE(err.find("Failed to load pixmap: " + path + "\n"), std::string::npos) << err;
   EXPECT_NE(err.find("Failed to load icon: " + dir.path().toStdString() + "/Icons/04-Crew.svg"), std::string::npos)
      << err;
}

TEST_F(IconsPixmapsTest, IconsOfASubfolderArePngFilesOnly)
{
   QTemporaryDir dir;
   const std::filesystem::path sub = std::filesystem::path(dir.path().toStdString()) / "MapIcon";
   std::filesystem::create_directories(sub / "inner.png");
   QImage dot(8, 8, QImage::Format_ARGB32);
   dot.fill(Qt::blue);
   ASSERT_TRUE(dot.save(QString::fromStdString((sub / "a.png").string())));
   ASSERT_TRUE(dot.save(QString::fromStdString((sub / "b.PNG").string()), "PNG"));
   ASSERT_TRUE(dot.save(QString::fromStdString((sub / "c.jpg").string()), "PNG"));
   std::filesystem::create_symlink(sub / "a.png", sub / "link.png");
   icon::Icons::SetPath(dir.path().toStdString());
   std::set<std::string> names;
   for (const icon::IconPath& p : icon::Icons::GetIcons("MapIcon")) {
      names.insert(std::filesystem::path(p.path.toStdString()).filename().string());
      EXPECT_FALSE(p.icon.isNull());
   }
   EXPECT_EQ(names, (std::set<std::string>{"a.png", "link.png"}));
   EXPECT_TRUE(icon::Icons::GetIcons("Missing").empty());
}

QImage Picture(const QIcon& icon)
{
   return icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(IconsPixmapsTest, CirclesAreDrawnInTheirColours)
{
   // A space draws the circle alone: the middle has the fill colour.
   const QImage plain = Picture(icon::Icons::GetCircle(QChar(' '), Qt::red, Qt::green));
   EXPECT_EQ(plain.size(), QSize(64, 64));
   EXPECT_EQ(plain.pixelColor(32, 32), QColor(Qt::green));
   EXPECT_EQ(plain.pixelColor(5, 32).red(), 255); // the outline
   EXPECT_EQ(plain.pixelColor(0, 0).alpha(), 0);  // transparent corner
   EXPECT_EQ(Picture(icon::Icons::GetCircle(Qt::red, Qt::green)), plain);

   // A letter puts black into the middle.
   const QImage lettered = Picture(icon::Icons::GetCircle(QChar('C'), Qt::red, Qt::white));
   bool black = false;
   for (int y = 20; y < 44 && !black; ++y) {
      for (int x = 20; x < 44 && !black; ++x) {
         black = lettered.pixelColor(x, y).value() < 60;
      }
   }
   EXPECT_TRUE(black);

   // An airspace style without fill and band: a grey disc with the outline.
   option::AirspaceStyle style;
   style.outline.color = 0x800000FF; // alpha is dropped
   const QImage airspace = Picture(icon::Icons::GetCircle(QChar(' '), style));
   EXPECT_EQ(airspace.pixelColor(32, 32), QColor::fromRgb(0xC0C0C0));
   EXPECT_EQ(airspace.pixelColor(5, 32), QColor(Qt::blue));
   EXPECT_EQ(airspace.pixelColor(10, 32), QColor::fromRgb(0xC0C0C0));
   style.band = 0xFFFF0000;
   const QImage banded = Picture(icon::Icons::GetCircle(QChar(' '), style));
   EXPECT_EQ(banded.pixelColor(8, 32), QColor(Qt::red));
}

// The status bar tells the pilot each state by its picture: no two of its
// pictures may be the same drawing.
TEST_F(IconsPixmapsTest, EveryStatusBarPictureIsADrawingOfItsOwn)
{
   std::map<QByteArray, std::string> seen;
   for (const auto& file : std::filesystem::directory_iterator(Installed() / "Status")) {
      const QImage image(QString::fromStdString(file.path().string()));
      ASSERT_FALSE(image.isNull()) << file.path();
      const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
      const QByteArray pixels(reinterpret_cast<const char*>(argb.constBits()), static_cast<int>(argb.sizeInBytes()));
      const auto [at, added] = seen.emplace(pixels, file.path().filename().string());
      EXPECT_TRUE(added) << file.path().filename() << " draws the same as " << at->second;
   }
   EXPECT_EQ(seen.size(), 34u);
}

} // namespace
