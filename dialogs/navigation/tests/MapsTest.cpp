// The maps and databases dialogs on folders of their own, with the installer
// and the pilot's messages recorded and downloads from a local HTTPS server
// (Python's http.server, certificates made by openssl).

#include "dialogs/navigation/maps/MapInfo.h"
#include "dialogs/navigation/maps/Maps.h"
#include "dialogs/navigation/maps/MapsDownload.h"

#include "app/ApplicationServices.h"
#include "app/tests/support/TlsServer.h"
#include "can/tests/support/TestFolder.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/navigation/tests/support/StickFiles.h"
#include "options/OptionMaps.h"
#include "services/update/ModelData.h"
#include "tools/chartgen/ChartGenerator.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemPaint.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;
using dialog::maps::Host;
using dialog::maps::Type;

// Titles of the top-level rows from top to bottom, so comparing them checks the order as well. The
// cast result is used unchecked, which requires every top-level row to be a MenuItemBase.
std::vector<QString> Titles(const menu::TreeMenu& tree)
{
   std::vector<QString> titles;
   for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      titles.push_back(menu::MenuItemBase::FromItem(tree.topLevelItem(i))->GetTitle());
   }
   return titles;
}

// The dialogs reach the outside through Host, so each callback here writes to a member that the
// tests compare: messages in posted, installer calls and formatting in installed, option writes in
// saves. The tests change Host before they build a dialog on it.
class MapsTest : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      for (const fs::path& f : {root / "map", root / "map" / "Info", root / "map" / "Raster", root / "map" / "Approach",
                                root / "db", root / "tmp"}) {
         fs::create_directories(f);
      }
      host.mapRoot = root / "map";
      host.info = root / "map" / "Info";
      host.raster = root / "map" / "Raster";
      host.approach = root / "map" / "Approach";
      host.database = root / "db";
      host.temporary = root / "tmp";
      host.disabled = &disabled;
      // Only the text is kept; the two numbers that come with it are not compared by these tests.
      host.post = [this](const std::string& text, unsigned, unsigned) { posted.push_back(text); };
      // The prefix tells a download from a copy off the stick, as in "usb " followed by the path.
      // The file has to exist during the call, so a dialog that deleted it before installing would
      // fail here.
      host.installZuk = [this](const QString& path, QWidget*, bool downloaded) {
         installed.push_back((downloaded ? "download " : "usb ") + path.toStdString());
         EXPECT_TRUE(QFile::exists(path));
      };
      // This callback is not told the source, so a chart from the stick and a downloaded one are
      // both recorded as "approach ".
      host.installApproach = [this](const QString& path) {
         installed.push_back("approach " + path.toStdString());
         return true;
      };
      host.formatMaps = [this] {
         installed.push_back("format");
         return true;
      };
      host.saveOptions = [this] { ++saves; };
      // Off the board a remount is only recorded.
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      // Built here and not with the fixture's members, so that TARVO_ROOT is already set when it
      // comes into being.
      filesystem.emplace(board);
      host.filesystem = &*filesystem;
   }
   // The environment belongs to the whole process, so the variable would otherwise reach the tests
   // that run after this one.
   void TearDown() override { ::unsetenv("TARVO_ROOT"); }
   // The map server: a folder served over HTTPS, its CA trusted here.
   void Serve()
   {
      ASSERT_TRUE(apptest::MakeTestCertificates(root));
      fs::create_directories(root / "www" / "Maps");
      // The sizes on disk, 5000 bytes here and 5 for "chart", are the ones the tests' lists give
      // for these files.
      std::ofstream(root / "www" / "Maps" / "alps.zuk") << std::string(5000, 'z');
      std::ofstream(root / "www" / "Maps" / "app.nam") << "chart";
      // This replaces the configuration's CA list, so requests made with tls accept the test
      // server's certificate through the CA made above.
      tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString((root / "ca.pem").string())));
      server.emplace(root / "www", root / "srv.pem", root / "srv.key");
      ASSERT_GT(server->Port(), 0);
      // The port is known only once the server runs, so the address is put together here, and a
      // dialog that uses it has to be built after Serve().
      host.serverUrl = QStringLiteral("https://127.0.0.1:%1/").arg(server->Port());
      host.request = [this](const QUrl& url) { return core::Download(network, url, false, tls); };
   }

   cantest::TestFolder folder{"maps-dialogs"};
   // Members are built in the order they are declared, and root reads folder, so folder has to
   // stay above it. Destruction runs the other way: the server goes before the folder it serves.
   fs::path root{folder.Path()};
   Host host;
   option::Maps disabled;
   std::vector<std::string> posted;
   std::vector<std::string> installed;
   int saves = 0;
   QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
   QNetworkAccessManager network;
   std::optional<apptest::TlsServer> server;
   update::ModelData board{zodarez::UBoot::Variables{}};
   std::optional<core::Filesystem> filesystem;
};

TEST_F(MapsTest, DatabaseVersion)
{
   // With no version file in the folder the result is empty.
   EXPECT_EQ(dialog::maps::GetDatabaseVersion(root / "db"), "");
   // The text before the first dot is read as two digits of year and two of month: "2409" gives
   // September 24. Three digits, a character that is no digit, or a month outside 1 to 12 leave
   // the text as it stands. Only the file's first line counts.
   const std::vector<std::pair<std::string, std::string>> cases{
      {"2409.1 cycle\nsecond line", "September 24"},
      {"2401.", "January 24"},
      {"241.", "241."},
      {"abc", "abc"},
      {"24-1.x", "24-1.x"},
      {"2413.x", "2413.x"}, // no month 13
      {"2412.x", "December 24"},
   };
   for (const auto& [line, shown] : cases) {
      // The temporary stream replaces the old content and closes at the end of this statement, so
      // the next line reads the finished file.
      std::ofstream(root / "db" / "VazuVersion.info") << line;
      EXPECT_EQ(dialog::maps::GetDatabaseVersion(root / "db"), shown) << line;
   }
}

TEST_F(MapsTest, DownloadDialogShowsTheServersTree)
{
   // Leftovers of earlier downloads. Building the dialog removes the .zuk and .nam files from the
   // temporary folder and leaves other kinds alone.
   std::ofstream(root / "tmp" / "old.zuk") << "x";
   std::ofstream(root / "tmp" / "old.nam") << "x";
   std::ofstream(root / "tmp" / "keep.txt") << "x";
   // Each line is path, description, size and date, separated by semicolons. The databases stand
   // in neither date order, so the order shown has to come from sorting, and the blank line ends
   // the list before "Late".
   const QByteArray list = "Database/Vazu2401.zuk;January;100;01.01.2024\n"
                           "Database/Vazu2409.zuk;September;100;01.09.2024\n"
                           "Database/Vazu2405.zuk;May;100;01.05.2024\n"
                           "Maps/alps.zuk;Alps;1000;01.02.2024\n"
                           "Maps/alps.zuk;;2000;\n"
                           "Maps/huge.zuk;;99999999999999;01.02.2024\n"
                           "\n"
                           "Late/ignored.zuk;;1;01.01.2024\n";
   dialog::maps::Download download(host, "https://maps.example/", list);
   EXPECT_FALSE(fs::exists(root / "tmp" / "old.zuk"));
   EXPECT_FALSE(fs::exists(root / "tmp" / "old.nam"));
   EXPECT_TRUE(fs::exists(root / "tmp" / "keep.txt"));
   EXPECT_GT(download.GetFreeSpace(), 0u);
   // The root: its folders, no "..", and nothing after the empty line.
   EXPECT_EQ(Titles(*download.GetTree()), (std::vector<QString>{"Database", "Maps"}));

   // Entering "Database" by the keys: newest first, marked "Latest".
   uitest::ShowAndFocus(download, download.GetTree());
   download.GetTree()->setCurrentItem(download.GetTree()->topLevelItem(0));
   QTest::keyClick(download.GetTree(), Qt::Key_Return);
   ASSERT_EQ(download.GetCurrent()->GetName(), "Database");
   EXPECT_EQ(Titles(*download.GetTree()),
             (std::vector<QString>{"..", "Vazu2409.zuk", "Vazu2405.zuk", "Vazu2401.zuk"}));
   // The shown files do not include the ".." row, so file 0 is tree row 1. The newest has "Latest"
   // in place of its own "September", while the next keeps "May".
   EXPECT_EQ(download.GetShownFiles().front().text, "Latest");
   EXPECT_EQ(download.GetShownFiles()[1].text, "May");

   // Up, then into "Maps": a later line's non-empty fields win.
   QTest::keyClick(download.GetTree(), Qt::Key_Return); // ".." is current
   ASSERT_EQ(download.GetCurrent(), &download.GetRoot());
   // The root has no ".." row, so "Maps" is row 1.
   download.GetTree()->setCurrentItem(download.GetTree()->topLevelItem(1));
   QTest::keyClick(download.GetTree(), Qt::Key_Return);
   ASSERT_EQ(download.GetCurrent()->GetName(), "Maps");
   const auto& files = download.GetShownFiles();
   // Three lines make two files, because the two for alps.zuk share a path and are merged. The
   // second has an empty description and date, so "Alps" stays, while its size of 2000 replaces
   // 1000.
   ASSERT_EQ(files.size(), 2u);
   EXPECT_EQ(files[0].text, "Alps");
   EXPECT_EQ(files[0].size, 2000u);
   // Above 4 GiB: too large, not wrapped into a small size.
   download.DownloadFile(&files[1]);
   // 99999999999999 cut to 32 bits would be 276447231, a size that looks quite ordinary. The check
   // therefore has to use the full number, and the downloader must not have been started.
   EXPECT_EQ(posted, std::vector<std::string>{"File is too large to download."});
   EXPECT_FALSE(download.GetDownloader().IsRunning());
}

TEST_F(MapsTest, ADownloadedFileIsInstalledByItsKindAndDeleted)
{
   // Has to come first: the dialog below is given the server's address and loads through the
   // request callback set there.
   Serve();
   const QByteArray list = "Maps/alps.zuk;Alps;5000;01.02.2024\nMaps/app.nam;Chart;5;01.02.2024\n";
   dialog::maps::Download download(host, host.serverUrl, list);
   download.GetTree()->setCurrentItem(download.GetTree()->topLevelItem(0));
   uitest::ShowAndFocus(download, download.GetTree());
   QTest::keyClick(download.GetTree(), Qt::Key_Return);
   ASSERT_EQ(download.GetShownFiles().size(), 2u);
   download.DownloadFile(&download.GetShownFiles()[0]);
   // The first file has to be finished before the second is asked for. The changed mark stays set
   // after that, so the second wait counts installer calls instead.
   ASSERT_TRUE(uitest::WaitUntil([&download] { return download.IsChanged(); }));
   download.DownloadFile(&download.GetShownFiles()[1]);
   uitest::WaitUntil([this] { return installed.size() >= 2; });
   // This is where a timeout of the wait above shows up, and it protects the two indexed reads
   // that follow.
   ASSERT_EQ(installed.size(), 2u);
   EXPECT_EQ(installed[0], "download " + (root / "tmp" / "alps.zuk").string());
   EXPECT_EQ(installed[1], "approach " + (root / "tmp" / "app.nam").string());
   // Both were still there when needed, as the .zuk callback checks; the dialog removes them from
   // the temporary folder after installing.
   EXPECT_FALSE(fs::exists(root / "tmp" / "alps.zuk"));
   EXPECT_FALSE(fs::exists(root / "tmp" / "app.nam"));
}

// "Copy from USB": each type offers the stick's files of its kind by its
// name filter, and the chosen one goes to the type's installer. A wrong
// filter would hide the stick's files from the pilot.
TEST_F(MapsTest, CopyFromUsbOffersEachTypesFilesOnTheStick)
{
   const fs::path stick = root / "tmp" / "sda1"; // the stick's mount point under TARVO_ROOT
   fs::create_directories(stick);
   // The names overlap on purpose: "Vazu2409.ras" begins like a database but is a raster map,
   // "Vazu2409.zuk" fits both .zuk filters, and "notes.txt" fits none.
   for (const char* name : {"Vazu2409.zuk", "alps.zuk", "europe.ras", "Vazu2409.ras", "LSZH.nam", "notes.txt"}) {
      std::ofstream(stick / name) << "x";
   }
   // One round of the dialog: the type's title and filter, the files it should offer, the one to
   // pick, and the prefix the recording installer puts before the path.
   struct Case
   {
      Type type;
      const char* title;
      QStringList filters;
      std::vector<std::string> offered;
      const char* pick;
      const char* installer;
   };
   const Case cases[] = {
      {Type::Database, "Vazu database", {"Vazu*.zuk"}, {"Vazu2409.zuk"}, "Vazu2409.zuk", "usb "},
      {Type::Vector, "Vector/terrain maps", {"*.zuk"}, {"Vazu2409.zuk", "alps.zuk"}, "alps.zuk", "usb "},
      {Type::Raster, "Raster maps", {"*.ras"}, {"Vazu2409.ras", "europe.ras"}, "europe.ras", "usb "},
      {Type::Approach, "Approach maps", {"*.nam"}, {"LSZH.nam"}, "LSZH.nam", "approach "},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      EXPECT_EQ(dialog::maps::Maps::GetTitle(c.type), c.title);
      EXPECT_EQ(dialog::maps::Maps::GetFileFilter(c.type), c.filters);

      // The record is shared by all rounds, and each compares it with exactly one entry.
      installed.clear();
      dialog::maps::Maps maps(host);
      std::vector<QString> rows;
      const auto offered = std::make_shared<std::vector<std::string>>();
      // The script captures the round's locals by reference. That holds because OnExternal() runs
      // the dialogs to their end before the round is over.
      uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([&](dialog::DialogListSelect* choice) {
         for (int i = 0; i < choice->GetList()->count(); ++i) {
            rows.push_back(choice->GetList()->item(i)->text());
            if (rows.back() == c.title) {
               choice->GetList()->setCurrentRow(i);
            }
         }
         // Prepared before the key below, since that key closes the type list and leads on to the
         // choice of files.
         navtest::ChooseOffered(c.pick, offered);
         QTest::keyClick(choice->GetList(), Qt::Key_Return);
      });
      maps.OnExternal();
      EXPECT_EQ(rows, (std::vector<QString>{"Vazu database", "Vector/terrain maps", "Raster maps", "Approach maps"}));
      EXPECT_EQ(*offered, c.offered);
      // For the vector round this is "usb " and the stick's path of alps.zuk: the picked file is
      // installed from where it lies, with the downloaded flag off.
      EXPECT_EQ(installed, std::vector<std::string>{c.installer + (stick / c.pick).string()});
      EXPECT_TRUE(maps.IsChanged());
   }
}

TEST_F(MapsTest, MapsDialogListAndFormatQuestion)
{
   Serve();
   // The list lies at the server's root and has to be there before the dialog is built, because
   // opening the dialog already asks for it.
   std::ofstream(root / "www" / "List") << "Maps/alps.zuk;Alps;5000;01.02.2024\n";
   host.networkAvailable = [] { return true; };
   dialog::maps::Maps maps(host);
   EXPECT_EQ(Titles(*maps.GetTree()), (std::vector<QString>{"Copy from USB", "Download", "Map info", "Format"}));
   // "Download" before the list came.
   maps.OnDownload();
   // The reply can only arrive while events are processed, and none have been since the dialog was
   // built, so the list is certain to be empty at this point.
   EXPECT_EQ(posted, std::vector<std::string>{"Maps are not available, try again."});
   // The list asked for as the dialog opened arrives.
   uitest::WaitUntil([&maps] { return !maps.GetFileList().isEmpty(); });
   // The list is kept as the bytes received, final line break included; splitting it into files is
   // the download dialog's work.
   EXPECT_EQ(maps.GetFileList(), QByteArray("Maps/alps.zuk;Alps;5000;01.02.2024\n"));

   // "No" to the format question changes nothing.
   uitest::WhenDialogOpens([](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      QTest::keyClick(dialog, Qt::Key_Return); // the focus starts on "No"
   });
   maps.OnFormat();
   EXPECT_TRUE(installed.empty());
   EXPECT_FALSE(maps.IsChanged());

   // The menu is put together when a dialog is built, so the network's state is changed first and
   // a new dialog made: without a network it has no "Download" row.
   host.networkAvailable = [] { return false; };
   dialog::maps::Maps offline(host);
   EXPECT_EQ(Titles(*offline.GetTree()), (std::vector<QString>{"Copy from USB", "Map info", "Format"}));
}

TEST_F(MapsTest, InstalledVectorMapsAndDisabledCharts)
{
   // The first line gives the row's information, with outer blanks removed and inner runs reduced
   // to one: "  Europe   2024 " becomes "Europe 2024". The second line is not shown.
   std::ofstream(root / "map" / "Info" / "b_europe.info") << "  Europe   2024 \nmore";
   std::ofstream(root / "map" / "Info" / "a_alps.info") << "Alps 2023\n";
   std::ofstream(root / "map" / "Info" / "notes.txt") << "x";
   {
      // The inner block closes the dialog before saves is read, because options are stored at
      // closing.
      dialog::maps::MapInfo info(Type::Vector, host);
      // Sorted by name although b_europe was written first. The title is the file name without its
      // ending, and notes.txt makes no row.
      EXPECT_EQ(Titles(*info.GetTree()), (std::vector<QString>{"a_alps", "b_europe"}));
      const menu::MenuItemBase* europe = menu::MenuItemBase::FromItem(info.GetTree()->topLevelItem(1));
      EXPECT_EQ(europe->GetDescription(), "b_europe.zuk");
      EXPECT_EQ(europe->GetInfoTop(), "Europe 2024");
      // A vector package is never removed from here.
      Q_EMIT info.GetTree()->ItemClicked(menu::MenuItemBase::FromItem(info.GetTree()->topLevelItem(0)));
      EXPECT_EQ(posted, std::vector<std::string>{
                           "These maps cannot be deleted.\nUse the Format command to clear all of them."});
      EXPECT_TRUE(fs::exists(root / "map" / "Info" / "a_alps.info"));
      // A path that does not exist is reported as not deleted.
      EXPECT_FALSE(info.OnDelete(QString::fromStdString((root / "none.ra").string())));
   }
   EXPECT_EQ(saves, 0); // nothing toggled, nothing stored
}

// A vector package's long description line (as the map generator writes
// it) keeps to the room its title leaves, cut there, and the title shows
// whole inside the row at every screen (it was covered and the line ran
// out at the row's left).
TEST_F(MapsTest, AVectorMapsLongDescriptionLeavesItsTitleOnEveryScreen)
{
   std::ofstream(root / "map" / "Info" / "Unitsim.info")
      << "Vector map 13.80,45.60,15.20,46.90, levels 4-12, 18342 tiles\n";
   dialogtest::FakeServices services;
   // The services are registered globally but live in this function, so the registration is taken
   // back at its end.
   widget::Services::Install(&services);
   for (const QSize screen : {QSize(1024, 600), QSize(800, 600), QSize(600, 1024)}) {
      SCOPED_TRACE(screen.width());
      const dialogtest::BoardScreen board(screen, &services.main);
      dialog::maps::MapInfo info(Type::Vector, host, &services.main);
      // The row's rectangle is read only after the dialog is shown on this screen, since it
      // depends on the finished layout.
      uitest::ShowAndFocus(info, info.GetTree());
      QTreeWidgetItem* item = info.GetTree()->topLevelItem(0);
      ASSERT_NE(item, nullptr);
      const QRect rect = info.GetTree()->visualItemRect(item);
      const auto texts = menu::DefaultMenuItemPainter::PlaceTexts(menu::MenuItemBase::FromItem(item), rect,
                                                                  info.GetTree()->font());
      // Title, description and information text. The count is asserted because entries 0 and 2 are
      // read by index below.
      ASSERT_EQ(texts.size(), 3u);
      for (const auto& t : texts) {
         SCOPED_TRACE(t.whole.toStdString());
         EXPECT_TRUE(rect.contains(t.box));
         // Only the information text may be shortened; for the others the text shown has to equal
         // the whole.
         if (t.part != menu::DefaultMenuItemPainter::PlacedText::Part::InfoTop) {
            EXPECT_EQ(t.shown, t.whole);
         }
      }
      EXPECT_FALSE(texts[0].box.intersects(texts[2].box));
      info.hide();
   }
   widget::Services::Install(nullptr);
}

TEST_F(MapsTest, RasterChartsDisabledAndApproachChartsRemoved)
{
   // Same version and area, but revisions 1 and 2, to show both forms of the title: "Alps 3 [1]"
   // and "Tatra 3".
   for (const auto& [name, revision] : std::vector<std::pair<std::string, int>>{{"Alps", 1}, {"Tatra", 2}}) {
      chartgen::RasterChart chart;
      chart.name = name;
      chart.version = 3;
      chart.revision = revision;
      chart.SetArea(0.1f, 0.8f, 0.11f, 0.81f, 64, 64);
      chart.levels.push_back({chartgen::MakeTestImage(64, 64)});
      ASSERT_TRUE(chartgen::WriteRasterChart(chart, (root / "map" / "Raster" / (name + ".ra")).string()));
   }
   {
      dialog::maps::MapInfo info(Type::Raster, host);
      // A revision above 1 is not shown in brackets.
      EXPECT_EQ(Titles(*info.GetTree()), (std::vector<QString>{"Alps 3 [1]", "Tatra 3"}));
      // A chart is disabled by the number stored in its row, not by its position or title. The
      // title changes with the toggle, so it could not serve as the key.
      const auto identity = menu::MenuItemBase::FromItem(info.GetTree()->topLevelItem(0))->GetUserData2().value<std::uint32_t>();
      info.OnToggleDisable(identity);
      EXPECT_EQ(Titles(*info.GetTree()), (std::vector<QString>{"Alps 3 [1] (disabled)", "Tatra 3"}));
      // The dialog works on the option object that Host points to, so the change is visible here
      // before anything is stored.
      EXPECT_TRUE(disabled.IsDisabled(option::Maps::Type::Raster, identity));
   }
   EXPECT_EQ(saves, 1); // stored as the dialog closed

   chartgen::ApproachChartFile approach;
   approach.SetQuad(0.29, 0.86, 0.294, 0.864);
   approach.image = chartgen::MakeTestImage(32, 32);
   const fs::path nam = root / "map" / "Approach" / "lktb.nam";
   ASSERT_TRUE(chartgen::WriteApproachChart(approach, nam.string()));
   dialog::maps::MapInfo info(Type::Approach, host);
   EXPECT_EQ(Titles(*info.GetTree()), std::vector<QString>{"LKTB"});
   // "No" keeps it; "Yes" removes it, on a partition writable meanwhile.
   uitest::WhenDialogOpens([](QWidget* dialog) {
      // The focus starts on "Yes" in this question, so "No" is found by its text and clicked.
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
         if (button->text() == QStringLiteral("No")) {
            QTest::mouseClick(button, Qt::LeftButton);
         }
      }
   });
   EXPECT_FALSE(info.OnDelete(QString::fromStdString(nam.string())));
   EXPECT_TRUE(fs::exists(nam));
   // A refused deletion must not mark the dialog as changed; only the removal below does.
   EXPECT_FALSE(info.IsChanged());
   uitest::WhenDialogOpens([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); }); // focus on Yes
   EXPECT_TRUE(info.OnDelete(QString::fromStdString(nam.string())));
   EXPECT_FALSE(fs::exists(nam));
   EXPECT_TRUE(info.IsChanged());
   const auto& remounts = filesystem->GetRemounts();
   // At least two remounts: one to make the partition writable and one to bring it back. The last
   // has to be read-only, or the partition would stay writable after the deletion.
   ASSERT_GE(remounts.size(), 2u);
   EXPECT_FALSE(remounts.back().readWrite);
}

} // namespace
