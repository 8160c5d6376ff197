// The file selection dialog over a USB folder below TARVO_ROOT: filters,
// folders first, sizes, what would not fit at the destination (against
// df), descending into folders and the empty folder.

#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "foundation/system/RootedPath.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/text/Strings.h"
#include "ui/widget/ListWidget.h"

#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Mode = dialog::DialogFileSelect::TextMode;
using uitest::Knob;

class FileSelect : public dialogtest::DialogTest
{
protected:
   FileSelect()
   {
      const char* old = std::getenv("TARVO_ROOT");
      m_oldRoot = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      ::setenv("TARVO_ROOT", root.Path().c_str(), 1);
      usb = common::RootedPath("/tmp/sda1");
      fs::create_directories(usb);
   }
   ~FileSelect() override
   {
      if (m_oldRoot)
         ::setenv("TARVO_ROOT", m_oldRoot->c_str(), 1);
      else
         ::unsetenv("TARVO_ROOT");
   }

   // A file of that apparent size, made as the installer's tests do: sparse,
   // by truncate.
   static void Truncate(const fs::path& file, long long bytes)
   {
      fs::create_directories(file.parent_path());
      ASSERT_EQ(QProcess::execute(QStringLiteral("truncate"),
                                  {QStringLiteral("-s"), QString::number(bytes), QString::fromStdString(file.string())}),
                0);
   }

   // What df says an unprivileged user may still write there.
   static long long DfAvailable(const fs::path& where)
   {
      QProcess df;
      df.start(QStringLiteral("df"), {QStringLiteral("-B1"), QStringLiteral("--output=avail"),
                                      QString::fromStdString(where.string())});
      EXPECT_TRUE(df.waitForFinished(30000));
      const QStringList lines = QString::fromLocal8Bit(df.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
      return lines.size() >= 2 ? lines[1].trimmed().toLongLong() : -1;
   }

   static std::vector<QString> Rows(const dialog::DialogFileSelect& d)
   {
      std::vector<QString> rows;
      for (int i = 0; i < d.GetList()->count(); ++i)
         rows.push_back(d.GetList()->item(i)->text());
      return rows;
   }
   static bool IsRed(const dialog::DialogFileSelect& d, int row)
   {
      return d.GetList()->item(row)->foreground().color() == QColor(Qt::red);
   }

   scratch::Folder root{"fileselect"};
   fs::path usb;

private:
   std::optional<std::string> m_oldRoot;
};

TEST_F(FileSelect, FilterListsFoldersThenMatchingFilesWithSizes)
{
   Truncate(usb / "a.gpx", 2048);
   Truncate(usb / "b.txt", 10);
   Truncate(usb / "Z.gpx", 1);
   fs::create_directories(usb / "x");
   fs::create_directories(usb / "B");
   const QString size = QString::fromStdString(common::FormatBytesSize(2048));
   const QString one = QString::fromStdString(common::FormatBytesSize(1));
   struct Case
   {
      Mode mode;
      std::vector<QString> rows;
   };
   for (const Case& c :
        {Case{Mode::Name, {"B", "x", "Z.gpx", "a.gpx"}},
         Case{Mode::Size, {"B", "x", "Z.gpx [" + one + "]", "a.gpx [" + size + "]"}},
         Case{Mode::SizeFits, {"B", "x", "Z.gpx [" + one + "]", "a.gpx [" + size + "]"}}}) {
      dialog::DialogFileSelect d(QStringLiteral("Import"), nullptr, core::Filesystem::Type::Usb, c.mode,
                                 {QStringLiteral("*.gpx")});
      EXPECT_EQ(Rows(d), c.rows) << static_cast<int>(c.mode);
      EXPECT_EQ(d.GetSelectedItem(), c.rows[2]); // the first file
      EXPECT_EQ(d.GetSelectedData().toString(), QString::fromStdString((usb / "Z.gpx").string()));
      // No destination: no label, no timer, and nothing fits.
      EXPECT_EQ(d.GetFreeLabel(), nullptr);
      EXPECT_EQ(d.findChild<QTimer*>(), nullptr);
      EXPECT_EQ(d.GetDestinatonSpace(), 0u);
      EXPECT_EQ(IsRed(d, 3), c.mode == Mode::SizeFits);
      EXPECT_LE(d.height(), 420);
      EXPECT_GE(d.height(), 320);
   }
}

// Against what df reports for the destination's file system: a file larger
// than the space is red, one of half the space is not.
TEST_F(FileSelect, EntriesLargerThanTheDestinationsSpaceAreRed)
{
   const fs::path destination = root.Get() / "map";
   fs::create_directories(destination);
   const long long available = DfAvailable(destination);
   ASSERT_GT(available, 4 * 1024 * 1024);
   Truncate(usb / "big.zip", available + available / 10 + 1024 * 1024);
   Truncate(usb / "small.zip", available / 2);
   dialog::DialogFileSelect d(QStringLiteral("Copy"), nullptr, usb, Mode::SizeFits, {QStringLiteral("*.zip")},
                              destination);
   ASSERT_EQ(d.GetList()->count(), 2);
   EXPECT_TRUE(IsRed(d, 0));
   EXPECT_FALSE(IsRed(d, 1));
   const long long measured = static_cast<long long>(d.GetDestinatonSpace());
   EXPECT_NEAR(static_cast<double>(measured), static_cast<double>(available), available * 0.05);

   // The label stays empty until the first 2 s tick, then shows the space.
   ASSERT_NE(d.GetFreeLabel(), nullptr);
   EXPECT_TRUE(d.GetFreeLabel()->text().isEmpty());
   d.OnUpdateFree();
   EXPECT_TRUE(d.GetFreeLabel()->text().startsWith(QStringLiteral("Free memory: ")));

   // A destination whose space cannot be read (the medium gone) counts 0:
   // everything is marked, the label keeps its last text.
   const QString shown = d.GetFreeLabel()->text();
   dialog::DialogFileSelect gone(QStringLiteral("Copy"), nullptr, usb, Mode::SizeFits, {QStringLiteral("*.zip")},
                                 root.Get() / "no" / "such" / "place");
   EXPECT_EQ(gone.GetDestinatonSpace(), 0u);
   EXPECT_TRUE(IsRed(gone, 0));
   EXPECT_TRUE(IsRed(gone, 1));
   gone.OnUpdateFree();
   EXPECT_TRUE(gone.GetFreeLabel()->text().isEmpty());
}

// A folder is entered in the same dialog; a file closes it; OK in an empty
// folder keeps it open with nothing chosen.
TEST_F(FileSelect, FoldersAreEnteredFilesChosenAndAnEmptyFolderKeepsItOpen)
{
   Truncate(usb / "routes" / "alps" / "trip.gpx", 100);
   fs::create_directories(usb / "routes" / "empty");
   dialog::DialogFileSelect d(QStringLiteral("Routes"), nullptr, usb, Mode::Name, {QStringLiteral("*.gpx")});
   EXPECT_EQ(Rows(d), std::vector<QString>{"routes"});
   std::vector<QString> inRoutes;
   bool openInEmpty = false;
   dialogtest::WhenOpen([&](QWidget*) {
      Knob::Ok(); // into routes
      inRoutes = Rows(d);
      Knob::Turn(true); // "empty"
      Knob::Ok();
      EXPECT_EQ(d.GetList()->count(), 0);
      Knob::Ok(); // nothing to choose
      openInEmpty = d.isVisible();
      Knob::Cancel();
   });
   EXPECT_EQ(d.exec(), 0);
   EXPECT_EQ(inRoutes, (std::vector<QString>{"alps", "empty"}));
   EXPECT_TRUE(openInEmpty);
   EXPECT_FALSE(d.GetSelectedData().isValid());

   dialog::DialogFileSelect pick(QStringLiteral("Routes"), nullptr, usb / "routes" / "alps", Mode::Name,
                                 {QStringLiteral("*.gpx")});
   dialogtest::WhenOpen([](QWidget*) { Knob::Ok(); });
   EXPECT_EQ(pick.exec(), 1);
   EXPECT_EQ(pick.GetSelectedData().toString(),
             QString::fromStdString((usb / "routes" / "alps" / "trip.gpx").string()));

   // A folder that is not there lists nothing.
   dialog::DialogFileSelect missing(QStringLiteral("Routes"), nullptr, usb / "nothing", Mode::Name, {});
   EXPECT_EQ(missing.GetList()->count(), 0);
}

// Only what the stick holds is offered: a link to "/" would be a folder
// tree without end, a link to a device (or a FIFO, a socket) a file whose
// first read never returns; a link to a file elsewhere is not the stick's.
TEST_F(FileSelect, OnlyRegularFilesAndFoldersOfTheStickAreOffered)
{
   Truncate(usb / "a.gpx", 10);
   Truncate(usb / "sub" / "b.gpx", 10);
   const fs::path elsewhere = fs::path(root.Path()) / "elsewhere.gpx";
   Truncate(elsewhere, 10);
   fs::create_directory_symlink("/", usb / "root");
   fs::create_directory_symlink(usb / "sub", usb / "again");
   fs::create_symlink("/dev/zero", usb / "zero.gpx");
   fs::create_symlink(elsewhere, usb / "link.gpx");
   fs::create_symlink(usb / "gone.gpx", usb / "dangling.gpx");
   ASSERT_EQ(::mkfifo((usb / "pipe.gpx").c_str(), 0600), 0);
   for (const Mode mode : {Mode::Name, Mode::SizeFits}) {
      dialog::DialogFileSelect d(QStringLiteral("Routes"), nullptr, usb, mode, {QStringLiteral("*.gpx")});
      const std::vector<QString> rows = Rows(d);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0], "sub");
      EXPECT_TRUE(rows[1].startsWith("a.gpx")) << rows[1].toStdString();
   }

   // A file that became a link after it was listed is not taken.
   dialog::DialogFileSelect d(QStringLiteral("Routes"), nullptr, usb / "sub", Mode::Name, {QStringLiteral("*.gpx")});
   fs::remove(usb / "sub" / "b.gpx");
   fs::create_symlink("/dev/zero", usb / "sub" / "b.gpx");
   bool stillOpen = false;
   dialogtest::WhenOpen([&](QWidget*) {
      Knob::Ok();
      stillOpen = d.isVisible();
      Knob::Cancel();
   });
   EXPECT_EQ(d.exec(), 0);
   EXPECT_TRUE(stillOpen);
}

} // namespace
