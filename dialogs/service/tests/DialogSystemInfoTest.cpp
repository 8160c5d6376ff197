// The system information rows and their refresh from a listed bus.

#include "app/Paths.h"
#include "app/tests/support/ScriptedQuestion.h"
#include "app/tests/support/UnitBusRig.h"
#include "can/unit/UnitInfoBase.h"
#include "dialogs/service/DialogSystemInfo.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/JulianDay.h"
#include "services/update/ModelData.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

namespace {

using dialog::DialogSystemInfo;

// Fixture holding a host and a board description that tests adjust before they make the dialog.
// The bus is the units vector, which List() refills to simulate units appearing and vanishing.
class SystemInfo : public uitest::UiTest
{
protected:
   SystemInfo()
   {
      host.model = &rig.model;
      // Each counter gives its own number plus 100.456, so a row's value shows which counter it
      // reads: counter 2 appears as 102.46.
      host.getHours = [](unsigned int c) { return 100.0f + static_cast<float>(c) + 0.456f; };
      board.model = QStringLiteral("Tarvo III");
      board.serial = 3051;
      board.screen = QSize(800, 480);
      board.databaseFree = 3 * 1024 * 1024;
      board.measuresSupply = true;
      // Built anew from units at each call, so a refresh sees the latest List(). The pointers are
      // borrowed and end with the next List().
      board.units = [this] {
         std::vector<const can::UnitInfoBase*> list;
         for (const auto& u : units) {
            list.push_back(u.get());
         }
         return list;
      };
      // A firmware file only for the air-data unit's kind.
      board.firmware = [](std::uint8_t id, std::uint8_t) -> std::optional<firmware::BinInfo> {
         // Kind 3 gets version 0x25 and build 812, shown as "A 2.5 (812)"; other kinds have no
         // file and show "N/A".
         if (id != 3) {
            return std::nullopt;
         }
         return firmware::BinInfo{0x25, 812, 0, 0};
      };
   }
   // Replaces the whole bus and destroys the former units. The first unit is of kind 3 and the
   // rest of kind 4, with serials counting up from 5000.
   void List(int count)
   {
      units.clear();
      for (int i = 0; i < count; ++i) {
         auto unit = std::make_unique<can::UnitInfoBase>(static_cast<std::uint8_t>(10 + i), i == 0 ? 3 : 4,
                                                         5000u + static_cast<std::uint32_t>(i),
                                                         common::JulianDay(2023, 2, 14));
         unit->SetVersion(0x1321); // software 1.3, hardware 2.1
         unit->SetBuild(700);
         units.push_back(std::move(unit));
      }
   }
   // Counts rows by their own hidden flag, which works although the dialog itself is never shown.
   static int Shown(const DialogSystemInfo& d)
   {
      int shown = 0;
      for (int i = 0; i < DialogSystemInfo::UnitRows; ++i) {
         shown += d.GetUnitRow(i)->isHidden() ? 0 : 1;
      }
      return shown;
   }
   // Returns a marker for a missing row, so that a failure tells it apart from a row with an empty
   // value.
   static QString Value(const DialogSystemInfo& d, const char* title)
   {
      menu::MenuItemBase* row = d.FindRow(QString::fromLatin1(title));
      return row != nullptr ? row->GetInfoBottom() : QStringLiteral("<none>");
   }

   // Declared first and so destroyed last, because host keeps a pointer to the rig's model.
   apptest::UnitBusRig rig;
   dialog::service::StatusHost host;
   DialogSystemInfo::Board board;
   std::vector<std::unique_ptr<can::UnitInfoBase>> units;
};

TEST_F(SystemInfo, RowsShowTheBoardMaskedPasswordAndCounters)
{
   rig.model.GetOptions().tarvoMisc.SetServicePassword("");
   {
      DialogSystemInfo d(host, board);
      EXPECT_EQ(Value(d, "Model"), "Tarvo III");
      EXPECT_EQ(Value(d, "Screen"), "800 x 480");
      EXPECT_EQ(Value(d, "Version"), "4.1 SVN 23296");
      EXPECT_EQ(Value(d, "Qt Library"), QStringLiteral("Version in use ") + QString::fromLatin1(qVersion()));
      // The fixture sets a free size for the database disk only.
      EXPECT_EQ(Value(d, "Chart disk"), "N/A - Err");
      EXPECT_TRUE(Value(d, "Database disk").endsWith(" free"));
      EXPECT_EQ(Value(d, "Service pass"), "Not in use");
      // Nothing has been refreshed yet and no voltage function is set, so the row keeps its
      // initial text.
      EXPECT_EQ(Value(d, "Voltage"), "0");
      EXPECT_EQ(Value(d, "Engine total time"), "100.46");
      EXPECT_EQ(Value(d, "Power-on total time"), "102.46");
   }
   rig.model.GetOptions().tarvoMisc.SetServicePassword("4711");
   // The missing supply measurement and the slave model are set together, so the rows found absent
   // below are the joint result of both.
   board.measuresSupply = false;
   rig.model.SetSlave(true);
   DialogSystemInfo d(host, board);
   const QString pass = Value(d, "Service pass");
   EXPECT_FALSE(pass.contains(QStringLiteral("4711")));
   // The row shows the fixed mask, so not even the length of the password can be read from it.
   EXPECT_EQ(pass, QString::fromLatin1(option::TarvoMisc::PasswordMask.data()));
   EXPECT_EQ(d.FindRow(QStringLiteral("Voltage")), nullptr);
   EXPECT_EQ(d.FindRow(QStringLiteral("Internal temp.")), nullptr);
   EXPECT_EQ(d.FindRow(QStringLiteral("Counters [hours]")), nullptr);
   EXPECT_EQ(d.FindRow(QStringLiteral("Engine total time")), nullptr);
}

// The supply and temperature refreshed (numbers as the parameter functions
// format them); a board whose temperature sensor reads nothing has no
// temperature row.
TEST_F(SystemInfo, SupplyAndTemperatureAndNoRowWithoutASensor)
{
   board.voltage = [] { return std::optional<float>(12.5f); };
   board.temperature = [] { return std::optional<float>(41.0f); };
   {
      DialogSystemInfo d(host, board);
      // Called directly, so the test need not wait for the timer.
      d.OnUpdateMenu();
      EXPECT_EQ(Value(d, "Voltage"), QStringLiteral("12.5"));
      EXPECT_EQ(Value(d, "Internal temp."), QStringLiteral("41"));
   }
   // The temperature function is still set, so it is the flag alone that removes the row.
   board.measuresTemperature = false;
   DialogSystemInfo d(host, board);
   d.OnUpdateMenu();
   EXPECT_EQ(d.FindRow(QStringLiteral("Internal temp.")), nullptr);
   EXPECT_NE(d.FindRow(QStringLiteral("Voltage")), nullptr);
}

TEST_F(SystemInfo, DeclinationAndDiskSizeTexts)
{
   // The angle is in radians: -0.0698 is about -4.0 degrees. The sign becomes the letter, W for
   // negative, and zero counts as E.
   EXPECT_EQ(DialogSystemInfo::FormatDeclination(-0.0698f), QStringLiteral("4.0° W (from WWM 2025-30)"));
   EXPECT_EQ(DialogSystemInfo::FormatDeclination(0.0f), QStringLiteral("0.0° E (from WWM 2025-30)"));
   // A negative size stands for a failed reading.
   EXPECT_EQ(DialogSystemInfo::FormatDiskSize(-1), "N/A - Err");
}

TEST_F(SystemInfo, RefreshListsAtMost24UnitsAndHidesVanishedOnes)
{
   List(30);
   std::optional<float> volts;
   // Captured by reference and empty at first, so the test can supply a voltage later without
   // making a new dialog.
   board.voltage = [&volts] { return volts; };
   DialogSystemInfo d(host, board);
   EXPECT_EQ(d.GetTimer()->interval(), 800);
   EXPECT_TRUE(d.GetTimer()->isActive());
   EXPECT_EQ(Shown(d), 0); // until the first refresh
   // Waits for a real tick, which proves that the timer is connected to the refresh. The wait ends
   // after the signal's direct slots have run, so the rows are filled by then.
   QSignalSpy ticks(d.GetTimer(), &QTimer::timeout);
   ASSERT_TRUE(ticks.wait(5000));
   EXPECT_EQ(Shown(d), 24);
   const menu::MenuItemBase& first = *d.GetUnitRow(0);
   EXPECT_EQ(first.GetDescription(), "SN 5000/14.02.23");
   // Version 0x1321 splits into software 0x13, shown as 1.3, and hardware 0x21; 700 is the build.
   EXPECT_EQ(first.GetInfoTop(), "I 1.3 (700)");
   EXPECT_EQ(first.GetInfoBottom(), "A 2.5 (812)");
   EXPECT_EQ(first.GetUserData().toUInt(), 5000u);
   EXPECT_EQ(d.GetUnitRow(1)->GetInfoBottom(), "N/A"); // no firmware file for its kind
   // The last row holds the 24th unit, so bus order is kept and the units with serials 5024 to
   // 5029 are dropped.
   EXPECT_EQ(d.GetUnitRow(23)->GetUserData().toUInt(), 5023u);
   EXPECT_EQ(Value(d, "Voltage"), "0"); // no system management: kept

   // The units behind the rows are destroyed here; the next refresh has to read the new list and
   // hide rows 5 to 23.
   List(5);
   volts = 13.8f;
   d.OnUpdateMenu();
   EXPECT_EQ(Shown(d), 5);
   EXPECT_TRUE(d.GetUnitRow(5)->isHidden());
   EXPECT_TRUE(Value(d, "Voltage").startsWith(QStringLiteral("13.8")));
}

TEST_F(SystemInfo, RefreshIsNotReenteredFromWithinItself)
{
   // A firmware look-up that runs the event loop lets the timer's slot in
   // again while the outer refresh still walks the list it read.
   List(3);
   int reads = 0;
   // A copy of the fixture's function, since the assignment below replaces the original that it
   // wraps.
   const auto units = board.units;
   board.units = [&reads, units] {
      ++reads;
      return units();
   };
   // The firmware function must be in the board before the dialog exists, yet needs the dialog.
   // The pointer is filled right after construction, and no event loop runs in between to let the
   // timer use it early.
   DialogSystemInfo* dialog = nullptr;
   board.firmware = [&dialog](std::uint8_t, std::uint8_t) -> std::optional<firmware::BinInfo> {
      dialog->OnUpdateMenu();
      return std::nullopt;
   };
   DialogSystemInfo d(host, board);
   dialog = &d;
   d.OnUpdateMenu();
   // The inner calls made from the firmware look-up returned before reading the list, and the
   // outer refresh still filled all three rows.
   EXPECT_EQ(reads, 1);
   EXPECT_EQ(Shown(d), 3);
   d.OnUpdateMenu(); // and the guard is down again afterwards
   EXPECT_EQ(reads, 2);
}

TEST_F(SystemInfo, GnssRowOpensConstellationByItsId)
{
   int opened = 0;
   // Goes into the shared registry and refers to a local counter, so the registry must be cleared
   // before the test ends.
   dialog::Registry::Get().Register(dialog::Id::Constellation, [&opened](QWidget* parent) {
      ++opened;
      auto dialog = std::make_unique<QDialog>(parent);
      // Closes the dialog once its event loop starts; otherwise HandleOk() would wait for a user.
      QTimer::singleShot(0, dialog.get(), &QDialog::reject);
      return dialog;
   });
   List(1);
   // A unit row keeps its serial as user data, so this serial collides with the id of the GNSS
   // row.
   units[0]->SetSerial(DialogSystemInfo::GnssId);
   DialogSystemInfo d(host, board);
   d.OnUpdateMenu();
   for (menu::MenuItemBase* row : {d.FindRow(QStringLiteral("Version")), d.GetUnitRow(0)}) {
      d.GetTree()->SetCurrentItem(row);
      d.GetTree()->HandleOk();
   }
   EXPECT_EQ(opened, 0); // a unit whose serial is the row id opens nothing
   d.GetTree()->SetCurrentItem(d.FindRow(QStringLiteral("GNSS details")));
   d.GetTree()->HandleOk();
   EXPECT_EQ(opened, 1);
   dialog::Registry::Get().Clear();
}

TEST_F(SystemInfo, QtRowShowsLicenceTextsAndNamesAMissingOne)
{
   scratch::Folder folder{"system-info"};
   std::filesystem::create_directories(folder.Get() / "license");
   // The explicit length of 17 keeps the NUL and the 8 characters after it, which a plain literal
   // would lose. The temporary stream closes the file at the end of the statement.
   std::ofstream(folder.Get() / "license/QtLicense.txt", std::ios::binary) << std::string("GNU LGPL\0trailing", 17);
   board.productFolder = QString::fromStdString(folder.Get().string());
   std::vector<std::pair<QString, QString>> shown;
   board.showText = [&shown](const QString& title, const QString& text, QSize) { shown.emplace_back(title, text); };
   uitest::ScriptedDialogs dialogs;
   int choice = 1;
   std::vector<int> offered;
   QStringList texts;
   QString listTitle;
   // Stands in for the list dialog: records what is offered and answers with the current choice,
   // captured by reference so that it can change between calls.
   dialogs.listSelect = [&](const QString& title, std::span<const menu::ListItem> items, const QString&, QWidget*) {
      offered.clear();
      texts.clear();
      listTitle = title;
      for (const menu::ListItem& item : items) {
         offered.push_back(item.data.toInt());
         texts.push_back(item.text);
      }
      return menu::AbstractDialogs::ListResult{QDialog::Accepted, choice};
   };
   DialogSystemInfo d(host, board);
   d.GetTree()->SetCurrentItem(d.FindRow(QStringLiteral("Qt Library")));
   d.GetTree()->HandleOk();
   // The answer is an item's data and not its position: the ids come in the order 1, 5, 3.
   EXPECT_EQ(offered, (std::vector<int>{1, 5, 3}));
   EXPECT_EQ(texts, (QStringList{"View Qt license", "Obtain Qt source code", "Install Qt library"}));
   EXPECT_EQ(listTitle, QStringLiteral("Select"));
   ASSERT_EQ(shown.size(), 1u);
   EXPECT_EQ(shown[0].first, "Qt Licenses");
   EXPECT_EQ(shown[0].second, "GNU LGPL"); // up to the first NUL

   choice = 5; // the source offer's file is missing: a notice, no viewer
   d.ProcessQtLibrary();
   EXPECT_EQ(shown.size(), 1u);
   EXPECT_NE(rig.Messages().find("QtSourceAndTools.txt file was not found."), std::string::npos);
}

// The stick and the root partition under TARVO_ROOT, the mounts recorded;
// a bundle counts as signed when the test's accept hook names it.
class QtInstall : public SystemInfo
{
protected:
   void SetUp() override
   {
      // One folder per test, emptied first, so that leftovers of an earlier run cannot count as
      // installed files.
      root = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / "qt-install"
           / testing::UnitTest::GetInstance()->current_test_info()->name();
      std::filesystem::remove_all(root);
      std::filesystem::create_directories(root / "src");
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      testing::internal::CaptureStdout();
      // Created only now, since the folder root has to be in the environment first; hence the
      // optional.
      paths.emplace(core::Filesystem(modelData));
      testing::internal::GetCapturedStdout();
      core::Filesystem& fs = paths->GetFilesystem();
      // Messages of the file system and of the installer go into one list, so a test sees every
      // message from either.
      fs.SetMessageSink([this](const std::string& text) { posted.push_back(text); });
      // The root partition is mounted by the program here, so each change shows.
      fs.SetDevice(core::Filesystem::Type::Root, (root / "root.img").string());
      // Plays the mount: the type named by failing is refused and leaves the state alone, and a
      // change of the root partition is recorded in rootWritable.
      fs.SetRemountFunction([this](const core::Filesystem::Partition& p, bool readWrite) {
         if (p.type == failing) {
            return false;
         }
         if (p.type == core::Filesystem::Type::Root) {
            rootWritable = readWrite;
         }
         return true;
      });
      stick = fs.GetPartition(core::Filesystem::Type::Usb).mountPoint;
      std::filesystem::create_directories(stick);
      board.installer.paths = &*paths;
      board.installer.post = [this](const std::string& text) { posted.push_back(text); };
      // Fixed figures keep the disk space of the test machine out of the result.
      board.installer.space = [](core::Filesystem::Type) { return update::SpaceFigures{4096, 1u << 18, 0, 0}; };
      // Looks at the file name only, so a damaged file with the right name still counts as signed
      // and has to be caught by a later step.
      board.installer.accept = [this](const QString& path, update::BundleType) {
         return signedNames.count(QFileInfo(path).fileName().toStdString()) > 0;
      };
      host.restart = [this](const QString& text) { restarts.push_back(text); };
   }
   void TearDown() override { ::unsetenv("TARVO_ROOT"); }

   // A bundle on the stick carrying lib/libQt5Core.so.5.
   std::filesystem::path Bundle(const std::string& name)
   {
      std::ofstream(root / "src" / "core.so", std::ios::binary) << "ELF-Qt5Core";
      const std::filesystem::path out = stick / name;
      // The generator runs from the test's root, so that the relative src/core.so is found; the
      // quotes keep paths with spaces whole.
      const std::string command = "cd '" + root.string() + "' && python3 " + TARVO_SOURCE_DIR
                                + "/tools/bundlegen/bundlegen.py zuk '" + out.string()
                                + "' --type 120 lib/libQt5Core.so.5=src/core.so";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      return out;
   }
   std::filesystem::path Installed() const { return paths->Get(core::Path::Program) / "lib" / "libQt5Core.so.5"; }
   // Runs one installation with the question answered as given. Each run makes a new dialog, so
   // changes a test made to the board are seen.
   void Run(bool answer = true)
   {
      const apptest::ScriptedQuestion question([this, answer](const QString& text) {
         asked = text;
         return answer;
      });
      DialogSystemInfo d(host, board);
      testing::internal::CaptureStdout();
      d.InstallQtLibrary();
      testing::internal::GetCapturedStdout();
   }

   std::filesystem::path root;
   std::filesystem::path stick;
   update::ModelData modelData{zodarez::UBoot::Variables{}};
   std::optional<core::Paths> paths;
   core::Filesystem::Type failing = core::Filesystem::Type::None;
   bool rootWritable = false;
   std::set<std::string> signedNames{"libQt5-signed.zuk"};
   std::vector<std::string> posted;
   std::vector<QString> restarts;
   QString asked;
};

TEST_F(QtInstall, SignedBundleGoesInUnderAScopedMountThenRestarts)
{
   const std::size_t calls = paths->GetFilesystem().GetMountCalls().size();
   Run(false); // the question first; "No" touches nothing
   EXPECT_EQ(asked, "Installing new libraries is risky.\nThe instrument may become inoperative.\nDo you want to "
                    "continue?");
   EXPECT_EQ(paths->GetFilesystem().GetMountCalls().size(), calls);

   Bundle("libQt5-signed.zuk");
   Run();
   // The message operand is evaluated only when the check fails, so front() is never called on an
   // empty list.
   EXPECT_TRUE(posted.empty()) << posted.front();
   std::ifstream in(Installed(), std::ios::binary);
   EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ELF-Qt5Core");
   const auto& remounts = paths->GetFilesystem().GetRemounts();
   EXPECT_NE(std::find(remounts.begin(), remounts.end(),
                       core::Filesystem::Remount{core::Filesystem::Type::Root, true}),
             remounts.end());
   // Together with the recorded read/write remount, this shows that the root was opened for the
   // copy and closed again.
   EXPECT_FALSE(rootWritable);
   EXPECT_EQ(restarts, std::vector<QString>{"Qt libraries installed."});
}

TEST_F(QtInstall, AnythingNotSignedAndIntactIsRefused)
{
   // Stage prepares the stick, the mounts or the board, and message is the single text the refused
   // run must post.
   struct Case
   {
      const char* name;
      std::function<void()> stage;
      const char* message;
   };
   const std::vector<Case> cases{
      {"no stick", [this] { failing = core::Filesystem::Type::Usb; }, "Device read only mount failed."},
      {"root stays read-only",
       [this] {
          Bundle("libQt5-signed.zuk");
          // Only the partition that holds the program folder refuses the remount, so the bundle is
          // found before the step fails.
          failing = paths->GetFileSystemType(core::Path::Program);
       },
       "Device read/write mount failed."},
      {"nothing on the stick", [] {}, "No Qt library bundle found."},
      {"loose libraries",
       [this] { std::ofstream(stick / "libQt5Core.so", std::ios::binary) << "ELF"; },
       "Unsigned Qt library files are not installed."},
      {"unsigned bundle", [this] { Bundle("libQt5-other.zuk"); }, "File 'libQt5-other.zuk' is not signed."},
      {"no signature check at all",
       [this] {
          Bundle("libQt5-signed.zuk");
          // Without a check function even an accepted name is refused, so a missing check never
          // means acceptance.
          board.installer.accept = nullptr;
       },
       "File 'libQt5-signed.zuk' is not signed."},
      {"two bundles",
       [this] {
          Bundle("libQt5-signed.zuk");
          // This second name is not a signed one, yet the message is about the number, so bundles
          // are counted before signatures are looked at.
          Bundle("libQt5-second.zuk");
       },
       "More than one Qt library bundle found."},
      {"corrupted bundle",
       [this] {
          const std::filesystem::path bundle = Bundle("libQt5-signed.zuk");
          std::fstream f(bundle, std::ios::binary | std::ios::in | std::ios::out);
          // Overwrites the third byte from the end in place; opening for both reading and writing
          // keeps the rest of the file.
          f.seekp(-3, std::ios::end);
          f.put('#');
       },
       "Verify: Invalid MD5 signature"},
      {"not a bundle",
       [this] { std::ofstream(stick / "libQt5-signed.zuk", std::ios::binary) << "ELF, not a bundle"; },
       "Unrecognised file format."},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // A bundle left from the case before would change the outcome of the next one.
      std::filesystem::remove_all(stick);
      std::filesystem::create_directories(stick);
      posted.clear();
      failing = core::Filesystem::Type::None;
      // Saved because one case removes the function, which the following cases need again.
      const auto accept = board.installer.accept;
      c.stage();
      Run();
      board.installer.accept = accept;
      EXPECT_EQ(posted, std::vector<std::string>{c.message});
      EXPECT_FALSE(std::filesystem::exists(Installed()));
      // No refusal may leave the root partition writable, whether it came before or after the
      // remount.
      EXPECT_FALSE(rootWritable);
      EXPECT_TRUE(restarts.empty());
   }
}

} // namespace
