// The service menu, its codes and the settings backup on a model with its
// settings database, a file-backed boot environment and a folder standing
// for the USB stick; read back with the real peers (fw_printenv, tar,
// sqlite3).

#include "app/GuiWait.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/WaitNotice.h"
#include "app/tests/support/RecordedPopup.h"
#include "can/DirectNOD.h"
#include "can/oldservice/ApsRequester.h"
#include "can/oldservice/NodeServiceFrame.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/base/DialogReboot.h"
#include "dialogs/base/DialogWaitNotice.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/service/DialogPasswordList.h"
#include "dialogs/service/DialogSettingsService.h"
#include "foundation/time/MonotonicClock.h"
#include "dialogs/service/ServiceDialogs.h"
#include "dialogs/service/SettingsBackup.h"
#include "foundation/parallel/Wait.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "logger/Log2Logger.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"
#include "services/update/UBoot.h"
#include "tools/unitsim/Simulator.h"
#include "tools/unitsim/responders/RespondingUnits.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/RowTexts.h"
#include "ui/widget/ListWidget.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dialog::DialogLineEdit;
using dialog::DialogPasswordList;
using dialog::DialogSettingsService;
using uitest::Knob;

// Types the text into the next line-edit dialog and confirms it; then, once
// it closed, whatever waits for the entry after it (so that two waits never
// race for one dialog).
void Enter(const QString& text, bool masked = false, std::function<void()> then = {})
{
   uitest::WhenDialogOfTypeOpens<DialogLineEdit>([text, masked, then](DialogLineEdit* edit) {
      if (masked) {
         EXPECT_EQ(edit->GetEditBox()->echoMode(), QLineEdit::Password);
      }
      edit->GetEditBox()->setText(text);
      QTest::keyClick(edit->GetEditBox(), Qt::Key_Return);
      if (then) {
         then();
      }
   });
}

// Answers the next question with its button of that text; "" presses OK
// where the focus stands.
void Answer(const QString& button)
{
   auto* poll = new QTimer();
   uitest::ExpectDialogsWhileAlive(poll);
   QObject::connect(poll, &QTimer::timeout, [poll, button] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || modal->findChildren<QPushButton*>().size() < 2) {
         return;
      }
      poll->stop();
      poll->deleteLater();
      modal->activateWindow();
      QApplication::processEvents();
      if (button.isEmpty()) {
         Knob::Ok();
         return;
      }
      for (QPushButton* b : modal->findChildren<QPushButton*>()) {
         if (b->text() == button) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
         }
      }
   });
   poll->start(10);
}

// Chooses the file whose name holds the text in the next file dialog.
void Pick(const QString& part)
{
   uitest::WhenDialogOfTypeOpens<dialog::DialogFileSelect>([part](dialog::DialogFileSelect* files) {
      for (int i = 0; i < files->GetList()->count(); ++i) {
         if (files->GetList()->item(i)->text().contains(part)) {
            files->GetList()->setCurrentRow(i);
         }
      }
      QTest::keyClick(files->GetList(), Qt::Key_Return);
   });
}

class ServiceMenu : public dialogtest::DialogTest
{
protected:
   ServiceMenu() : ServiceMenu(nullptr) {}
   // With the display's CAN handler: its unit list is the one the restore
   // reads (none without it).
   explicit ServiceMenu(tarvo::CANHandler* handler)
   {
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      fs::create_directories(stick);
      fs::create_directories(root / "dev");
      zodarez::UBoot::CreateFileEnvironment(config, (root / "boot/uboot.env").string());
      board.emplace();
      filesystem.emplace(*board);
      // A small flight log of 200 pages, for the logger's service code.
      std::ofstream(root / "flightlog.raw", std::ios::binary) << std::string(102400, '\0');
      tarvo::Model::DataFolders folders;
      folders.flightLog = root / "flightlog.raw";
      testing::internal::CaptureStderr();
      model.Initialize(handler, folders);
      testing::internal::GetCapturedStderr();
      model.SetPopup(&recorded.popup);
      host.settings.options = &model.GetOptions();
      host.settings.save = [this] {
         ++saves;
         return model.SaveOptions();
      };
      host.settings.restart = [this](const QString& text) { restarts.push_back(text.toStdString()); };
      host.model = &model;
      host.filesystem = &*filesystem;
      host.board = &*board;
      host.temporary = root / "tmp";
      host.dataDevice = root / "dev/mmcblk0p4";
      host.loggerDevice = root / "dev/mmcblk0p3";
      host.ubootUpdate = root / "root/uboot_update";
      host.checkEntry = [](const QString& text) { return text == QStringLiteral("ABC"); };
      for (const auto& item : model.GetOptions().GetItems()) {
         item.block->SetDirty(true);
      }
      model.SaveOptions();
   }
   ~ServiceMenu() override
   {
      dialog::Registry::Get().Clear();
      model.SetPopup(nullptr);
      ::unsetenv("TARVO_ROOT");
   }

   std::string Messages() { return recorded.Messages(40); }
   // A boot variable as fw_printenv reads it from the file.
   std::string PrintEnv(const std::string& name) const
   {
      const auto out = peer::Run("fw_printenv", {"-c", QString::fromStdString(config), QString::fromStdString(name)},
                                 {});
      return out ? out->trimmed().toStdString() : "(fw_printenv failed)";
   }
   static std::vector<std::string> Titles(const menu::TreeMenu& tree)
   {
      std::vector<std::string> titles;
      for (int i = 0; i < tree.topLevelItemCount(); ++i) {
         const auto* row = menu::MenuItemBase::FromItem(tree.topLevelItem(i));
         titles.push_back(row->GetType() == menu::type::GroupHeader
                             ? "[" + tree.topLevelItem(i)->text(0).toStdString() + "]"
                             : row->GetTitle().toStdString());
         for (int c = 0; c < tree.topLevelItem(i)->childCount(); ++c) {
            titles.push_back(menu::MenuItemBase::FromItem(tree.topLevelItem(i)->child(c))->GetTitle().toStdString());
         }
      }
      return titles;
   }
   static menu::MenuItemBase* Row(const menu::TreeMenu& tree, const std::string& title)
   {
      for (QTreeWidgetItemIterator it(const_cast<menu::TreeMenu*>(&tree)); *it != nullptr; ++it) {
         auto* row = menu::MenuItemBase::FromItem(*it);
         if (row != nullptr && row->GetTitle().toStdString() == title) {
            return row;
         }
      }
      return nullptr;
   }
   void WriteScript(const std::string& body)
   {
      fs::create_directories(root / "root");
      std::ofstream(host.ubootUpdate) << "#!/bin/sh\n" << body << "\n";
      fs::permissions(host.ubootUpdate, fs::perms::owner_all);
   }

   // The stick pulled: its line leaves the mount table, its mount point
   // stays as a bare folder.
   void PullStick() const
   {
      std::ifstream in(root / "etc/mtab");
      std::string kept;
      for (std::string line; std::getline(in, line);) {
         if (line.find(" " + stick.string() + " ") == std::string::npos) {
            kept += line + '\n';
         }
      }
      in.close();
      std::ofstream(root / "etc/mtab", std::ios::trunc) << kept;
   }
   // Files in a folder, by name.
   static std::vector<std::string> Names(const fs::path& folder)
   {
      std::vector<std::string> names;
      std::error_code ec;
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
         names.push_back(entry.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      return names;
   }
   // Settings that take a while to copy and to pack (a fifth of a second or
   // more): the waits poll meanwhile.
   void GrowSettings()
   {
      std::vector<std::uint8_t> noise(6u << 20);
      std::uint32_t x = 12345;
      for (std::uint8_t& b : noise) {
         x = x * 1103515245u + 12345u;
         b = static_cast<std::uint8_t>(x >> 24);
      }
      ASSERT_TRUE(model.GetDatabase()->ImplSetBLOB(vazu::database::id::Routes, noise));
   }

   // A backup run in a process of its own (BackupKilledHalfWay...) works
   // on the folder of the test that started it.
   static fs::path RootOf(const scratch::Folder& own)
   {
      const char* given = std::getenv("TARVO_BACKUP_CHILD_ROOT");
      return given != nullptr ? fs::path(given) : own.Get();
   }

   scratch::Folder folder{"service-menu"};
   fs::path root = RootOf(folder);
   fs::path stick = root / "tmp/sda1";
   std::string config = (root / "etc/fw_env.config").string();
   std::optional<update::ModelData> board;
   std::optional<core::Filesystem> filesystem;
   can::DirectNOD nod;
   apptest::RecordedPopup recorded;
   bool madeDatabaseFolder = fs::create_directories(root / "db");
   tarvo::Model model{111, nod, root / "db/Tarvo.sqlite"};
   dialog::service::Host host;
   int saves = 0;
   std::vector<std::string> restarts;
};

TEST_F(ServiceMenu, RowsAndWhatClosingStores)
{
   {
      DialogSettingsService d(host);
      EXPECT_EQ(Titles(*d.GetTree()),
                (std::vector<std::string>{"Flap settings", "Propeller pitch", "[Special]", "Recorder", "Video input",
                                          "Serial ports", "Special", "Engine logbook", "Claim device",
                                          "Internal CO sensor", "Internal battery", "Service access password",
                                          "[Backup & restore]", "Backup", "Restore"}));
      auto* recorder = dynamic_cast<menu::MenuItemList<double>*>(Row(*d.GetTree(), "Recorder"));
      ASSERT_NE(recorder, nullptr);
      std::vector<std::string> choices;
      for (const menu::ListItem& item : recorder->GetItems()) {
         choices.push_back(item.text.toStdString());
      }
      EXPECT_EQ(choices, (std::vector<std::string>{"Disabled", "GDL90", "CAN NOD data", "Kalman"}));
   }
   EXPECT_TRUE(restarts.empty()) << "nothing changed, nothing stored";
   {
      DialogSettingsService d(host);
      auto* recorder = dynamic_cast<menu::MenuItemList<double>*>(Row(*d.GetTree(), "Recorder"));
      recorder->ValueChanged(QVariant(1.0)); // Kalman
      recorder->ValueChanged(QVariant(0.0)); // and back to Disabled
   }
   EXPECT_EQ(restarts, std::vector<std::string>{"Settings has changed!"});
   // A block another dialog left dirty is stored too.
   model.GetOptions().flap.SetRate(0.5f);
   {
      DialogSettingsService d(host);
   }
   EXPECT_EQ(restarts.size(), 2u);
   EXPECT_FALSE(model.GetOptions().flap.IsDirty());
   // A change that the model's save of the last known position stored
   // before the close still restarts.
   {
      DialogSettingsService d(host);
      auto* recorder = dynamic_cast<menu::MenuItemList<double>*>(Row(*d.GetTree(), "Recorder"));
      recorder->ValueChanged(QVariant(1.0)); // Kalman
      testing::internal::CaptureStderr();
      model.SaveLastKnownCoordinate();
      testing::internal::GetCapturedStderr();
      EXPECT_FALSE(model.GetOptions().IsDirty());
   }
   EXPECT_EQ(restarts.size(), 3u);
   {
      DialogSettingsService d(host);
      Enter(QStringLiteral("S3CRET"), true);
      dynamic_cast<menu::AbstractMenuItemEdit*>(Row(*d.GetTree(), "Service access password"))->Edit(0);
      testing::internal::CaptureStderr();
      model.SaveLastKnownCoordinate();
      testing::internal::GetCapturedStderr();
   }
   EXPECT_EQ(restarts.size(), 4u);
}

// At every screen the service rows show their titles whole ("Service
// access passw..." was cut).
TEST_F(ServiceMenu, TheRowsShowTheirTextsWholeOnEveryScreen)
{
   for (const QSize screen : {QSize(1024, 600), QSize(800, 600), QSize(600, 1024)}) {
      SCOPED_TRACE(screen.width());
      const dialogtest::BoardScreen board(screen, &services.main);
      DialogSettingsService d(host, &services.main);
      uitest::ShowAndFocus(d, d.GetTree());
      EXPECT_LE(d.width(), screen.width());
      EXPECT_EQ(uitest::CutRowTexts(*d.GetTree()), std::vector<std::string>{});
      d.hide();
   }
}

TEST_F(ServiceMenu, ServicePasswordIsShownMaskedAndTypedMasked)
{
   DialogSettingsService d(host);
   menu::MenuItemBase* row = Row(*d.GetTree(), "Service access password");
   ASSERT_NE(row, nullptr);
   EXPECT_EQ(row->GetInfoBottom(), QString());
   Enter(QStringLiteral("S3CRET"), true);
   dynamic_cast<menu::AbstractMenuItemEdit*>(row)->Edit(0);
   EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("********"));
   EXPECT_TRUE(model.GetOptions().tarvoMisc.CheckServicePassword("S3CRET"));
   // 26017 clears it again.
   DialogPasswordList::HandlePassword(host, &d, 26017);
   EXPECT_FALSE(model.GetOptions().tarvoMisc.HasServicePassword());
}

TEST_F(ServiceMenu, CloudClaimNeedsTheLink)
{
   std::vector<QString> claims;
   host.cloud.connected = [] { return true; };
   host.cloud.claim = [&claims](const QString& email) { claims.push_back(email); };
   // Serial 1000 is the last without a cloud link.
   ASSERT_TRUE(board->SetSerial(1000));
   {
      DialogSettingsService d(host);
      d.OnCloud();
   }
   EXPECT_NE(Messages().find("Cloud connection not available"), std::string::npos);
   EXPECT_TRUE(claims.empty());
   ASSERT_TRUE(board->SetSerial(1001));
   DialogSettingsService d(host);
   Enter(QStringLiteral("pilot@example.org"));
   d.OnCloud();
   EXPECT_EQ(claims, std::vector<QString>{QStringLiteral("pilot@example.org")});
}

TEST_F(ServiceMenu, BootVariablesByCodeNeedThePassword)
{
   if (std::system("command -v fw_printenv >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "fw_printenv not installed";
   }
   struct Case
   {
      std::uint32_t code;
      const char* variable;
      const char* expected;
      const char* message;
   };
   for (const Case& c :
        {Case{73851, "slave", "slave=true", "Slave mode set."}, Case{73850, "slave", "slave=false", "Master mode set."},
         Case{90574, "orientation", "orientation=90", "Portrait mode set. Please restart."},
         Case{90564, "orientation", "orientation=0", "Landscape mode set. Please restart."}}) {
      SCOPED_TRACE(c.code);
      DialogSettingsService d(host);
      // The code, then the password asked after it.
      Enter(QString::number(c.code), false, [] { Enter(QStringLiteral("ABC"), true); });
      d.OnSpecial();
      EXPECT_EQ(PrintEnv(c.variable), c.expected);
      EXPECT_NE(Messages().find(c.message), std::string::npos);
   }
   // A wrong entry changes nothing.
   DialogSettingsService d(host);
   Enter(QStringLiteral("wrong"), true);
   DialogPasswordList::HandlePassword(host, &d, 73851);
   EXPECT_EQ(PrintEnv("slave"), "slave=false");
   EXPECT_NE(Messages().find("Wrong password."), std::string::npos);
}

TEST_F(ServiceMenu, UnboundCodesDoNothingAndTheListCodeOpensTheList)
{
   const std::string before = Messages();
   for (const char* typed : {"0", "12345", "abc"}) {
      DialogSettingsService d(host);
      Enter(QString::fromLatin1(typed));
      d.OnSpecial();
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
   }
   EXPECT_EQ(Messages(), before);
   dialog::service::Install(dialog::Registry::Get(), host);
   DialogSettingsService d(host);
   int rows = 0;
   Enter(QStringLiteral("61490"));
   uitest::WhenDialogOfTypeOpens<DialogPasswordList>([&rows](DialogPasswordList* list) {
      rows = list->GetTree()->topLevelItemCount();
      EXPECT_EQ(list->GetTree()->topLevelItem(0)->text(0), QStringLiteral("73850"));
   });
   d.OnSpecial();
   EXPECT_EQ(rows, 13);
}

// The service list as an installer reads it from the manual: every default
// code with its text, in order, and the codes outside the list.
TEST_F(ServiceMenu, TheListOfCodesWhole)
{
   const std::pair<const char*, const char*> listed[] = {
      {"73850", "Set master mode"},
      {"73851", "Set slave mode"},
      {"38510", "Set Pemo mount matrix"},
      {"38025", "Reset Rilo flash"},
      {"18047", "Reset logger"},
      {"18054", "Delete database (options, params...)"},
      {"14970", "Copy logger and settings to USB"},
      {"17093", "Select second static sensor"},
      {"17082", "Select first static sensor"},
      {"60815", "Calibrate CO"},
      {"42519", "Toggle debug mode"},
      {"90574", "Set portrait orientation"},
      {"90564", "Set landscape orientation"},
   };
   const dialog::service::Host::Codes defaults;
   const std::pair<std::uint32_t, std::uint32_t> unlisted[] = {
      {defaults.list, 61490},
      {defaults.testMode, 93052},
      {defaults.ubootUpdate, 80427},
      {defaults.clearText, 26017},
   };
   for (const auto& [code, expected] : unlisted)
      EXPECT_EQ(code, expected);

   dialog::service::Install(dialog::Registry::Get(), host);
   DialogSettingsService d(host);
   std::vector<std::pair<QString, QString>> rows;
   Enter(QStringLiteral("61490"));
   uitest::WhenDialogOfTypeOpens<DialogPasswordList>([&rows](DialogPasswordList* list) {
      for (int i = 0; i < list->GetTree()->topLevelItemCount(); ++i) {
         const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(list->GetTree()->topLevelItem(i));
         rows.emplace_back(row->GetTitle(), row->GetInfoBottom());
      }
   });
   d.OnSpecial();
   ASSERT_EQ(rows.size(), std::size(listed));
   for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].first, QString::fromLatin1(listed[i].first)) << i;
      EXPECT_EQ(rows[i].second, QString::fromLatin1(listed[i].second)) << i;
   }
}

// Every code typed into "Special" runs its own action and no other: the
// codes as the service list gives them, the actions told apart by what
// they do (questions are answered "No", so nothing is reset or updated).
TEST_F(ServiceMenu, EachCodeRunsItsOwnAction)
{
   int testModes = 0;
   host.enterTestMode = [&testModes] { ++testModes; };
   int coDialogs = 0;
   dialog::Registry::Get().Register(dialog::Id::COLevel, [&coDialogs](QWidget*) {
      ++coDialogs;
      auto d = std::make_unique<QDialog>();
      QTimer::singleShot(0, d.get(), &QDialog::reject);
      return d;
   });
   for (const char* device : {"dev/mmcblk0p4", "dev/mmcblk0p3"}) {
      std::ofstream(root / device) << "private";
   }
   // Every yes/no question is noted and answered "No".
   std::vector<std::string> questions;
   QTimer answerNo;
   uitest::ExpectDialogsWhileAlive(&answerNo);
   QObject::connect(&answerNo, &QTimer::timeout, [&questions] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) {
         return;
      }
      QPushButton* no = nullptr;
      bool yes = false;
      for (QPushButton* b : modal->findChildren<QPushButton*>()) {
         yes = yes || b->text() == QStringLiteral("Yes");
         no = b->text() == QStringLiteral("No") ? b : no;
      }
      if (!yes || no == nullptr) {
         return;
      }
      const QList<QLabel*> labels = modal->findChildren<QLabel*>();
      questions.push_back(labels.isEmpty() ? std::string("?") : labels.front()->text().toStdString());
      QTest::mouseClick(no, Qt::LeftButton);
   });
   answerNo.start(10);

   struct Case
   {
      std::uint32_t code;
      const char* action;  // what it did besides its notice
      const char* message; // its notice, "" for none
   };
   const Case cases[] = {
      {60815, "CO calibration", ""},
      {42519, "debug toggled", "Debug mode toggled."},
      {93052, "test mode", ""},
      {18047, "asked: Reset the flight logger? Every logged flight is lost.", ""},
      {14970, "", "Private data copied successfully."},
      {18054, "asked: Delete the settings database (options, params...)?", ""},
      {80427, "asked: Update the boot loader?", ""},
      {38025, "", "Rilo not detected."},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      const bool debug = model.GetOptions().tarvoMisc.debugMode;
      testModes = 0;
      coDialogs = 0;
      questions.clear();
      const std::string before = Messages();
      {
         DialogSettingsService d(host);
         Enter(QString::number(c.code));
         d.OnSpecial();
      }
      std::vector<std::string> did;
      if (coDialogs > 0) {
         did.push_back("CO calibration");
      }
      if (model.GetOptions().tarvoMisc.debugMode != debug) {
         did.push_back("debug toggled");
      }
      if (testModes > 0) {
         did.push_back("test mode");
      }
      for (const std::string& q : questions) {
         did.push_back("asked: " + q);
      }
      std::string joined;
      for (const std::string& d : did) {
         joined += (joined.empty() ? "" : " + ") + d;
      }
      EXPECT_EQ(joined, c.action);
      // One line a notice, shown or queued.
      const std::string after = Messages();
      const auto count = [](const std::string& text, const std::string& what) {
         long n = 0;
         for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
         }
         return n;
      };
      const bool notice = *c.message != '\0';
      EXPECT_EQ(count(after, "\n") - count(before, "\n"), notice ? 1 : 0) << after;
      if (notice) {
         EXPECT_EQ(count(after, c.message) - count(before, c.message), 1) << after;
      }
   }
   EXPECT_TRUE(restarts.empty());
}

TEST_F(ServiceMenu, LoggerResetAsksThenShowsItsNoticeAndRestartsWithoutAnother)
{
   Answer(QStringLiteral("Yes"));
   Enter(QStringLiteral("ABC"), true);
   QStringList notice;
   uitest::WhenDialogOfTypeOpens<dialog::DialogReboot>([&notice](dialog::DialogReboot* reboot) {
      for (const QLabel* label : reboot->findChildren<QLabel*>()) {
         notice << label->text();
      }
      reboot->accept();
   });
   DialogPasswordList::HandlePassword(host, nullptr, 18047);
   EXPECT_EQ(notice, (QStringList{"Logbook was reset.", "Instrument will restart."}));
   EXPECT_EQ(restarts, std::vector<std::string>{""});
   ASSERT_NE(model.GetLogger2(), nullptr);
   EXPECT_FALSE(model.GetLogger2()->IsResetting());
}

TEST_F(ServiceMenu, DeleteDatabaseAsksFirstWithFocusOnNo)
{
   DialogSettingsService d(host);
   Answer(QString()); // OK where the focus starts
   DialogPasswordList::HandlePassword(host, &d, 18054);
   EXPECT_TRUE(restarts.empty());
   Answer(QStringLiteral("Yes"));
   Enter(QStringLiteral("ABC"), true);
   DialogPasswordList::HandlePassword(host, &d, 18054);
   EXPECT_EQ(restarts, std::vector<std::string>{"Database was reset."});
   const auto count = peer::Run("sqlite3", {QString::fromStdString((root / "db/Tarvo.sqlite").string())},
                                "SELECT count(*) FROM tab_id_blob;");
   ASSERT_TRUE(count.has_value());
   EXPECT_EQ(count->trimmed().toStdString(), "0");
}

TEST_F(ServiceMenu, PrivateDataCopiesEveryByteOrSaysItFailed)
{
   QByteArray data(3 * 4096 + 123, '\0');
   for (int i = 0; i < data.size(); ++i) {
      data[i] = static_cast<char>(i * 7);
   }
   for (const char* device : {"dev/mmcblk0p4", "dev/mmcblk0p3"}) {
      QFile f(QString::fromStdString((root / device).string()));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(data);
   }
   DialogPasswordList::CopyLoggerAndSettingToUSB(host);
   for (const char* copy : {"MasterData.dat", "MasterLogger.dat"}) {
      QFile f(QString::fromStdString((stick / copy).string()));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), data) << copy;
   }
   EXPECT_NE(Messages().find("Private data copied successfully."), std::string::npos);
   fs::remove(root / "dev/mmcblk0p3");
   DialogPasswordList::CopyLoggerAndSettingToUSB(host);
   EXPECT_NE(Messages().find("Private data copy failed."), std::string::npos);
   EXPECT_EQ(filesystem->GetRemounts().back(), (core::Filesystem::Remount{core::Filesystem::Type::Usb, false}));
}

TEST_F(ServiceMenu, BootLoaderUpdateReportsByExitStatusAndTime)
{
   struct Case
   {
      const char* script;
      const char* message;
   };
   host.ubootLimitMs = 1500;
   for (const Case& c : {Case{"echo flashed; exit 0", "Uboot updated.flashed"},
                         Case{"echo bad image; exit 3", "Oops, something is wrong.bad image"},
                         Case{"echo started; sleep 5", "Oops, something is wrong.started"}}) {
      SCOPED_TRACE(c.script);
      WriteScript(c.script);
      Answer(QStringLiteral("Yes"));
      Enter(QStringLiteral("ABC"), true);
      DialogPasswordList::HandlePassword(host, nullptr, 80427);
      EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
   }
   // Answered "No": nothing runs.
   WriteScript("touch '" + (root / "ran").string() + "'");
   Answer(QStringLiteral("No"));
   DialogPasswordList::HandlePassword(host, nullptr, 80427);
   EXPECT_FALSE(fs::exists(root / "ran"));
}

TEST(BackupNames, BaseAndNumbering)
{
   EXPECT_EQ(dialog::service::backup::Base("Tarvo III", 1234), "TarvoIII.1234");
   struct Case
   {
      std::vector<const char*> present;
      const char* next;
   };
   const scratch::Folder folder("backup-names");
   for (const Case& c : {Case{{}, "TarvoIII.1234-001.tgz"},
                         Case{{"TarvoIII.1234-001.tgz", "TarvoIII.1234-007.tgz"}, "TarvoIII.1234-008.tgz"},
                         Case{{"TarvoIII.1234-999.tgz", "TarvoIII.1234-1000.tgz"}, "TarvoIII.1234-1001.tgz"},
                         Case{{"TarvoIV.1234-009.tgz", "TarvoIII.12345-004.tgz"}, "TarvoIII.1234-005.tgz"},
                         Case{{"TarvoIII.1234-x.tgz"}, "TarvoIII.1234-001.tgz"}}) {
      const fs::path dir = folder.Get() / std::to_string(std::rand());
      fs::create_directories(dir);
      for (const char* name : c.present) {
         std::ofstream(dir / name) << "x";
      }
      EXPECT_EQ(
         dialog::service::backup::Name("TarvoIII.1234", dialog::service::backup::NextNumber(dir, "TarvoIII.1234")),
         c.next);
   }
}

// A program this process starts is held between its fork and its exec, as
// on a board too busy to start it at once, until the test lets it go: the
// held child reads a byte from the pipe whose read end is set here.
int g_startHeldBy = -1;

void HoldTheStartInTheChild()
{
   if (g_startHeldBy >= 0) {
      char byte = 0;
      while (::read(g_startHeldBy, &byte, 1) < 0 && errno == EINTR) {
      }
   }
}

// The archive's tar slow to start: the step waits for it within its limit,
// the caller's wait polled meanwhile, rather than giving up after a start
// time of its own; one that never starts ends at the step's limit.
TEST(BackupArchive, AProgramSlowToStartIsWaitedForWithTheWaitPolled)
{
   uitest::EnsureApplication();
   if (!peer::Available(QStringLiteral("tar"))) {
      GTEST_SKIP() << "tar not installed";
   }
   static const int registered = ::pthread_atfork(nullptr, nullptr, HoldTheStartInTheChild);
   ASSERT_EQ(registered, 0);
   const scratch::Folder folder("backup-slow-start");
   fs::create_directories(folder.Get() / "Backup");
   std::ofstream(folder.Get() / "Backup/Tarvo.bak.sqlite") << "settings";
   const fs::path archive = folder.Get() / "TarvoIII.1-001.tgz";
   ASSERT_TRUE(peer::Run("tar",
                         {"-czf", QString::fromStdString(archive.string()), "-C",
                          QString::fromStdString(folder.Get().string()), "Backup"},
                         {}));
   int pipe[2];
   ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
   struct Release
   {
      int* ends;
      ~Release()
      {
         g_startHeldBy = -1;
         ::close(ends[0]);
         ::close(ends[1]);
      }
   } release{pipe};

   // Let go after a few polls made while it is held.
   g_startHeldBy = pipe[0];
   int polls = 0;
   common::WaitFunction wait([&] {
      if (++polls == 5) {
         ASSERT_EQ(::write(pipe[1], "x", 1), 1);
      }
   });
   const auto listed = dialog::service::backup::List(archive, wait);
   EXPECT_GE(polls, 5) << "the caller's wait was not polled while the program started";
   ASSERT_TRUE(listed.has_value()) << "a program slow to start failed the step";
   EXPECT_NE(listed->find("Backup/Tarvo.bak.sqlite"), std::string::npos) << *listed;

   // Never let go: the step's limit ends it.
   common::WaitFunction none;
   EXPECT_FALSE(dialog::service::backup::List(archive, none, 300).has_value());
}

TEST_F(ServiceMenu, BackupWritesAVerifiedArchiveAndRestoreRestarts)
{
   const std::string base = dialog::service::backup::Base(board->GetModelString(), board->GetSerial());
   std::ofstream(stick / (base + "-007.tgz")) << "older";
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   const fs::path archive = stick / (base + "-008.tgz");
   ASSERT_TRUE(fs::exists(archive)) << Messages();
   EXPECT_NE(Messages().find("Backup complete.\nFile: " + base + "-008.tgz"), std::string::npos);
   const auto listed = peer::Run("tar", {"-tzf", QString::fromStdString(archive.string())}, {});
   ASSERT_TRUE(listed.has_value());
   EXPECT_TRUE(listed->contains("Backup/Tarvo.bak.sqlite"));
   const fs::path check = root / "check";
   fs::create_directories(check);
   ASSERT_TRUE(peer::Run(
      "tar", {"-xzf", QString::fromStdString(archive.string()), "-C", QString::fromStdString(check.string())}, {}));
   const auto integrity = peer::Run("sqlite3", {QString::fromStdString((check / "Backup/Tarvo.bak.sqlite").string())},
                                    "PRAGMA integrity_check;");
   ASSERT_TRUE(integrity.has_value());
   EXPECT_EQ(integrity->trimmed().toStdString(), "ok");
   EXPECT_EQ(filesystem->GetRemounts().back(), (core::Filesystem::Remount{core::Filesystem::Type::Usb, false}));

   // Restored from the stick; the program restarts.
   DialogSettingsService d(host);
   Pick(QStringLiteral("-008"));
   d.Restore();
   EXPECT_EQ(restarts, std::vector<std::string>{"Backup restored successfuly."});
}

// A backup that holds the engine unit's configuration, restored where no
// engine unit is on the bus: there is nothing to offer it to, and the
// settings are restored as ever.
TEST_F(ServiceMenu, ARestoreWithoutTheUnitOnTheBusRestoresTheSettingsAsEver)
{
   ASSERT_TRUE(model.GetDatabase()->ImplSetBLOB(vazu::database::id::EngineUnitBackup, std::vector<std::uint8_t>{1, 2}));
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   const std::string base = dialog::service::backup::Base(board->GetModelString(), board->GetSerial());
   ASSERT_TRUE(fs::exists(stick / (base + "-001.tgz"))) << Messages();
   DialogSettingsService d(host);
   Pick(QStringLiteral("-001"));
   d.Restore();
   EXPECT_EQ(restarts, std::vector<std::string>{"Backup restored successfuly."}) << Messages();
}

// The display's side of an in-process bus: its unit list and CAN handler,
// made before the service menu's model, which reads the units through them.
struct DisplayBus
{
   QApplication& application = uitest::EnsureApplication(); // first: the unit list's timer needs it
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   can::DirectNOD values; // the bus's; the model reads its own (nothing flies here)
   TarvoUnitCAN display;
   can::oldservice::APS_A aps{&display};
   tarvo::CANHandler handler{&display, values, 111};
   can::LocalBusPort port{bus, [this](const can::Message& m) { handler.Receive(m); }};
};

// The service menu with the engine unit on the bus (the simulator's, node
// 230), answering its identity and configuration but stalling every data
// transfer (unitsim --stall-data-transfers 230); the display's waits are
// the program's (the GUI wait and its notice).
class StalledEngineUnit : protected DisplayBus, public ServiceMenu
{
protected:
   static constexpr std::uint8_t EngineNode = 230;
   // The simulator's steps as unitsim makes them: the time since the last,
   // at most MaxStepMs.
   static constexpr std::uint32_t StepMs = 100;
   static constexpr std::uint32_t MaxStepMs = 200;

   StalledEngineUnit() : ServiceMenu(&handler)
   {
      cantest::FixNodeId(handler.GetServiceHandler().GetAutoId());
      display.SetNodeId(200);
      tarvo::InitCAN(handler, display, aps, *board);
      display.SetPort(&port);
      port.StartLoopProcess();
      handler.StartUpdateLoop();
      dialog::DialogWaitNotice::Install();
      model.SetBlockingWait(tarvo::GuiWait::Get());
   }
   ~StalledEngineUnit() override
   {
      model.SetBlockingWait(common::Wait::None());
      tarvo::WaitNotice::Install({});
      stepping.reset();
      if (responders) {
         responders->Stop();
      }
      if (unitsPort) {
         unitsPort->StopLoopProcess();
      }
      uploads.StopLoopProcess();
      handler.StopUpdateLoop();
      port.StopLoopProcess();
      display.SetPort(nullptr);
      tarvo::ExitCAN(handler, display, *board);
   }

   // Puts the engine unit on the bus, its signs of life going on, and
   // waits until the display knows it whole: from then on the display
   // starts its transfers with it, and each try waits out its time.
   bool EngineUnitKnown()
   {
      std::vector<unitsim::UnitIdentity> engine = unitsim::RespondingUnits::DefaultUnits();
      std::erase_if(engine, [](const unitsim::UnitIdentity& unit) { return unit.node != EngineNode; });
      const auto send = [this](const can::Message& m) { return unitsPort && unitsPort->Send(m); };
      unitsim::SimulatorOptions parked;
      parked.airData = false;
      parked.startS = 630; // on the ground, the engine stopped
      parked.parked = true;
      sim.emplace(send, parked);
      responders.emplace(send, engine);
      if (!responders->SetTransfers(EngineNode, unitsim::RespondingUnits::Transfers::StallData)) {
         return false;
      }
      unitsPort = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) {
         sim->Receive(m);
         responders->Receive(m);
      });
      unitsPort->StartLoopProcess();
      responders->Start();
      // The simulated flight follows the clock, however late its thread
      // runs: each step covers the time since the last.
      stepping = std::make_unique<cantest::PassLoop>(
         [this, last = common::GetTime()]() mutable {
            const std::uint32_t now = common::GetTime();
            if (const std::uint32_t dt = common::MsSince(last, now); dt >= StepMs) {
               sim->Step(std::min(dt, MaxStepMs));
               last = now;
            }
         },
         1000);
      uploads.StartLoopProcess();
      handler.GetServiceHandler().PostSignOfLife();
      return uitest::WaitUntil([this] {
         const auto* rilo = dynamic_cast<const can::UnitInfoRilo*>(display.GetUnitList().GetBaseRilo());
         return rilo != nullptr && rilo->GetData().channels.GetCount() > 0;
      });
   }

   // The wait's notice, shown.
   static QWidget* Notice()
   {
      for (QWidget* w : QApplication::topLevelWidgets()) {
         if (w->objectName() == QStringLiteral("WaitNotice") && w->isVisible()) {
            return w;
         }
      }
      return nullptr;
   }

   // A backup holding an engine-unit configuration, made while no engine
   // unit is on the bus (so nothing is read for it), on the stick.
   void BackUpAnEngineUnitConfiguration()
   {
      ASSERT_TRUE(
         model.GetDatabase()->ImplSetBLOB(vazu::database::id::EngineUnitBackup, std::vector<std::uint8_t>{1, 2}));
      {
         DialogSettingsService d(host);
         d.Backup();
      }
      ASSERT_NE(Messages().find("Backup complete."), std::string::npos) << Messages();
   }

   // Runs the service menu's step on an engine unit stalling its transfers,
   // and ends the display (as its power-off does) once the step's read shows
   // its notice.
   void EndAtTheReadsNotice(const std::function<void(DialogSettingsService&)>& step)
   {
      BackUpAnEngineUnitConfiguration();
      ASSERT_TRUE(EngineUnitKnown()) << "the display never knew the engine unit whole";
      const std::string base = dialog::service::backup::Base(board->GetModelString(), board->GetSerial());
      const uitest::ExpectDialog notice([](QWidget* w) { return w->objectName() == QStringLiteral("WaitNotice"); });
      const std::string before = Messages();
      int triesAtEnd = -1;
      QTimer end;
      QObject::connect(&end, &QTimer::timeout, [&] {
         if (Notice() != nullptr) {
            end.stop();
            triesAtEnd = uploadTries.load();
            tarvo::GuiWait::Get().LeaveAll(); // as the application's end does
         }
      });
      end.start(10);
      {
         DialogSettingsService d(host);
         step(d);
      }
      tarvo::GuiWait::Get().Resume();
      ASSERT_GE(triesAtEnd, 0) << "the read showed no notice";
      EXPECT_LE(uploadTries.load(), triesAtEnd + 1) << "the read went on after the end";
      EXPECT_EQ(Messages(), before) << "the step stopped by the end told the pilot something";
      EXPECT_TRUE(restarts.empty()) << restarts.front();
      EXPECT_FALSE(fs::exists(stick / (base + "-002.tgz"))) << "the backup stopped by the end wrote its archive";
   }

   // The display's upload requests to the engine unit: every try of an
   // upload is one.
   std::atomic<int> uploadTries{0};
   can::LocalBusPort uploads{bus, [this](const can::Message& m) {
                                if (m.GetId() == can::Id::ServiceRequest && m.GetDestination() == EngineNode
                                    && m.GetServiceCode()
                                          == static_cast<std::uint8_t>(can::oldservice::ServiceCode::DataUpload)) {
                                   ++uploadTries;
                                }
                             }};
   std::optional<unitsim::Simulator> sim;
   std::optional<unitsim::RespondingUnits> responders;
   std::unique_ptr<can::LocalBusPort> unitsPort;
   std::unique_ptr<cantest::PassLoop> stepping; // first to go: it steps the simulator
};

// The restore meets the engine unit stalling its transfers: its read shows
// the pilot what it waits for, Cancel there ends it at once (no further
// try), and the restore's last message names the unit not restored.
TEST_F(StalledEngineUnit, CancelOnTheReadsNoticeEndsItAndTheRestoreNamesTheUnit)
{
   BackUpAnEngineUnitConfiguration();
   ASSERT_TRUE(EngineUnitKnown()) << "the display never knew the engine unit whole";
   const uitest::ExpectDialog notice([](QWidget* w) { return w->objectName() == QStringLiteral("WaitNotice"); });
   std::string shown;
   int triesAtCancel = -1;
   QTimer pilot;
   QObject::connect(&pilot, &QTimer::timeout, [&] {
      QWidget* up = Notice();
      if (up == nullptr) {
         return;
      }
      pilot.stop();
      shown = up->findChild<QLabel*>()->text().toStdString();
      triesAtCancel = uploadTries.load();
      up->activateWindow();
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : up, Qt::Key_Escape);
   });
   pilot.start(10);
   {
      DialogSettingsService d(host);
      Pick(QStringLiteral("-001"));
      d.Restore();
   }
   const int triesAtEnd = uploadTries.load();
   EXPECT_EQ(shown, "Reading ENGINE UNIT ...");
   EXPECT_GT(triesAtCancel, 0) << "the notice showed before the read tried the unit";
   EXPECT_LE(triesAtEnd, triesAtCancel + 1) << "the read went on after Cancel on its notice";
   EXPECT_EQ(Notice(), nullptr);
   EXPECT_EQ(restarts, std::vector<std::string>{"Backup restored.\nNot restored: ENGINE UNIT."}) << Messages();
}

// Left alone, the read gives up after its tries: the restore goes on and
// its last message names the unit all the same.
TEST_F(StalledEngineUnit, AReadThatRunsOutOfTriesLeavesTheUnitNamedNotRestored)
{
   BackUpAnEngineUnitConfiguration();
   ASSERT_TRUE(EngineUnitKnown()) << "the display never knew the engine unit whole";
   const uitest::ExpectDialog notice([](QWidget* w) { return w->objectName() == QStringLiteral("WaitNotice"); });
   bool shown = false;
   QTimer watch;
   QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || Notice() != nullptr; });
   watch.start(10);
   {
      DialogSettingsService d(host);
      Pick(QStringLiteral("-001"));
      d.Restore();
   }
   EXPECT_TRUE(shown) << "the read did not show what it waits for";
   EXPECT_EQ(Notice(), nullptr);
   EXPECT_GT(uploadTries.load(), 3) << "the read gave up after its first upload's tries";
   EXPECT_EQ(restarts, std::vector<std::string>{"Backup restored.\nNot restored: ENGINE UNIT."}) << Messages();
}

// The backup meets the engine unit stalling its transfers, and the pilot
// leaves its read at the notice: the archive is written, and both its
// message and the archive say ENGINE UNIT was not saved. A second backup
// within the read's pause asks nothing of the unit and says the same; a
// restore of the first archive says it too.
TEST_F(StalledEngineUnit, ABackupThatDidNotSaveTheEngineUnitSaysSoAndSoDoesItsRestore)
{
   ASSERT_TRUE(EngineUnitKnown()) << "the display never knew the engine unit whole";
   const uitest::ExpectDialog notice([](QWidget* w) { return w->objectName() == QStringLiteral("WaitNotice"); });
   QTimer pilot;
   QObject::connect(&pilot, &QTimer::timeout, [&] {
      if (QWidget* up = Notice()) {
         pilot.stop();
         up->activateWindow();
         QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : up, Qt::Key_Escape);
      }
   });
   pilot.start(10);
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   pilot.stop();
   const std::string base = dialog::service::backup::Base(board->GetModelString(), board->GetSerial());
   const fs::path archive = stick / (base + "-001.tgz");
   ASSERT_TRUE(fs::exists(archive)) << Messages();
   EXPECT_NE(Messages().find("Backup written.\nFile: " + base + "-001.tgz\nNot saved: ENGINE UNIT."), std::string::npos)
      << Messages();
   EXPECT_EQ(Messages().find("Backup complete."), std::string::npos) << Messages();
   const auto note = peer::Run("tar", {"-xzOf", QString::fromStdString(archive.string()), "Backup/NotSaved.txt"}, {});
   ASSERT_TRUE(note.has_value()) << "the archive holds no note";
   EXPECT_EQ(note->toStdString(), "ENGINE UNIT\n");

   // Every request the read left sent counted.
   ASSERT_TRUE(uitest::WaitUntil([this] { return bus->IsIdle(); }));
   const int tries = uploadTries.load();
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   EXPECT_EQ(uploadTries.load(), tries) << "the second backup read the engine unit again";
   EXPECT_NE(Messages().find("Backup written.\nFile: " + base + "-002.tgz\nNot saved: ENGINE UNIT."), std::string::npos)
      << Messages();

   {
      DialogSettingsService d(host);
      Pick(QStringLiteral("-001"));
      d.Restore();
   }
   EXPECT_EQ(restarts, std::vector<std::string>{"Backup restored.\nNot saved in the backup: ENGINE UNIT."})
      << Messages();
}

// The display ends (the power key's countdown run out, SIGTERM, the supply
// lost) during the engine unit's read of a backup or a restore: the read is
// left at once, and the backup or the restore stops where it is: no
// archive, nothing told, no restart in place of the power-off.
TEST_F(StalledEngineUnit, TheDisplaysEndDuringTheBackupsReadStopsItWhereItIs)
{
   EndAtTheReadsNotice([](DialogSettingsService& d) { d.Backup(); });
}

TEST_F(StalledEngineUnit, TheDisplaysEndDuringTheRestoresReadStopsItWhereItIs)
{
   EndAtTheReadsNotice([](DialogSettingsService& d) {
      Pick(QStringLiteral("-001"));
      d.Restore();
   });
}

// The restore's steps run while the display goes on: its 50 ms ticks keep
// coming while the archive is unpacked (tar held here until the walk has
// counted forty ticks, two seconds of the display), and the pilot sees a
// progress window saying that a restore runs until it has ended.
TEST_F(ServiceMenu, ARestoreShowsItRunsWhileTheDisplaysTicksGoOn)
{
   const auto ShownProgress = []() -> const dialog::DialogProgress* {
      for (QWidget* w : QApplication::topLevelWidgets()) {
         if (auto* progress = dynamic_cast<const dialog::DialogProgress*>(w); progress != nullptr && w->isVisible()) {
            return progress;
         }
      }
      return nullptr;
   };
   const QString tar = QStandardPaths::findExecutable(QStringLiteral("tar"));
   if (tar.isEmpty()) {
      GTEST_SKIP() << "tar not installed";
   }
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   ASSERT_NE(Messages().find("Backup complete."), std::string::npos) << Messages();
   // From now on the unpacking tar waits for the test once started.
   const fs::path bin = root / "bin";
   fs::create_directories(bin);
   std::ofstream(bin / "tar") << "#!/bin/sh\n"
                              << "if [ \"$1\" = -xzf ]; then\n"
                              << "  touch '" << (root / "tar-started").string() << "'\n"
                              << "  while [ ! -e '" << (root / "tar-release").string() << "' ]; do sleep 0.01; done\n"
                              << "fi\n"
                              << "exec '" << tar.toStdString() << "' \"$@\"\n";
   fs::permissions(bin / "tar", fs::perms::owner_all);
   const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
   ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

   // The display's tick, while the restore holds its thread: counted from
   // the start of the unpacking; with forty counted, tar goes on.
   int ticks = -1;
   bool shown = true;
   QTimer tick;
   QObject::connect(&tick, &QTimer::timeout, [&] {
      if (ticks < 0 && fs::exists(root / "tar-started")) {
         ticks = 0;
      }
      if (ticks < 0 || ticks >= 40) {
         return;
      }
      const dialog::DialogProgress* progress = ShownProgress();
      shown = shown && progress != nullptr
           && progress->findChild<QLabel*>()->text().toStdString() == DialogSettingsService::RestoreRunning;
      if (++ticks == 40) {
         std::ofstream(root / "tar-release").put('\n');
      }
   });
   tick.start(50);
   model.SetBlockingWait(tarvo::GuiWait::Get());
   {
      DialogSettingsService d(host);
      Pick(QStringLiteral(".tgz"));
      d.Restore();
   }
   model.SetBlockingWait(common::Wait::None());
   ::setenv("PATH", path.c_str(), 1);
   EXPECT_EQ(ticks, 40) << "the display's ticks stopped while the archive was unpacked";
   EXPECT_TRUE(shown) << "no progress window told the pilot that a restore runs";
   EXPECT_EQ(ShownProgress(), nullptr) << "the progress window outlived the restore";
   EXPECT_EQ(restarts, std::vector<std::string>{"Backup restored successfuly."}) << Messages();
}

// A restore ends in a restart: never in flight or with an engine running,
// also when the flight begins while the archive is chosen.
TEST_F(ServiceMenu, ARestoreIsRefusedInFlight)
{
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   ASSERT_NE(Messages().find("Backup complete."), std::string::npos) << Messages();
   const auto fly = [this] {
      nod.Store(can::Id::FlyingStatus, 0, can::StampedRegister(can::Register::FromU32(1), common::GetTime()));
   };
   for (const bool before : {true, false}) {
      SCOPED_TRACE(before ? "flying before" : "taking off while the archive is chosen");
      nod.Store(can::Id::FlyingStatus, 0, can::StampedRegister(can::Register::FromU32(0), common::GetTime()));
      recorded.lines.clear();
      bool chosen = false;
      // A file choice offered in flight is closed, so a restore that is not
      // refused fails here instead of waiting for a pilot.
      QTimer offered;
      if (before) {
         fly();
         QObject::connect(&offered, &QTimer::timeout, [&chosen] {
            auto* files = dynamic_cast<dialog::DialogFileSelect*>(QApplication::activeModalWidget());
            if (files != nullptr && files->isVisible()) {
               chosen = true;
               files->reject();
            }
         });
         offered.start(10);
      } else {
         uitest::WhenDialogOfTypeOpens<dialog::DialogFileSelect>([&](dialog::DialogFileSelect* files) {
            chosen = true;
            fly();
            QTest::keyClick(files->GetList(), Qt::Key_Return);
         });
      }
      DialogSettingsService d(host);
      d.Restore();
      EXPECT_EQ(chosen, !before);
      EXPECT_NE(Messages().find("Aircraft must not fly.\nEngine must not run."), std::string::npos) << Messages();
      EXPECT_EQ(Messages().find("Restore FAILED."), std::string::npos) << Messages();
      EXPECT_TRUE(restarts.empty());
      EXPECT_FALSE(model.GetDatabase()->Restored());
   }
}

// Past its limit a restore is asked to stop, and rolling it back takes a
// while: the pilot is told it is being stopped until it has ended, and sees
// how it ended at once.
TEST_F(ServiceMenu, TheNoticeOfARestoreStillEndingGoesWithItsEnd)
{
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   ASSERT_NE(Messages().find("Backup complete."), std::string::npos) << Messages();
   for (recorded.popup.ShowIfAny(); !recorded.popup.GetShown().IsEmpty(); recorded.popup.ShowIfAny()) {
      recorded.popup.Hide(tarvo::ConsolePopup::Event::Confirm);
   }
   // Another program holds the settings file: the restore's copy cannot
   // write into it, and its limit passes.
   model.GetDatabase()->SetRestoreLimit(std::chrono::milliseconds(1));
   sqlite3* holder = nullptr;
   ASSERT_EQ(sqlite3_open((root / "db/Tarvo.sqlite").c_str(), &holder), SQLITE_OK);
   ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
   const std::string notice = "Restore is taking too long and is being stopped.\nThe settings stay as they were.";
   bool noticed = false;
   // The main window's ticks go on while the restore runs.
   common::WaitFunction ticks([&] {
      recorded.popup.ShowIfAny();
      noticed = noticed || recorded.popup.GetShown().GetText() == notice;
   });
   model.SetBlockingWait(ticks);
   {
      DialogSettingsService d(host);
      Pick(QStringLiteral(".tgz"));
      d.Restore();
   }
   model.SetBlockingWait(common::Wait::None());
   sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
   sqlite3_close(holder);
   EXPECT_TRUE(noticed) << Messages();
   recorded.popup.ShowIfAny();
   EXPECT_EQ(recorded.popup.GetShown().GetText(), "Restore FAILED.") << Messages();
   EXPECT_TRUE(restarts.empty());
   EXPECT_FALSE(model.GetDatabase()->Restored());
}

TEST_F(ServiceMenu, ASecondBackupPressDuringTheFirstSaysBusyOnceAndTheFirstCompletes)
{
   // The first press's mount waits until the second press has been made
   // from the events its wait processes.
   std::atomic<bool> secondDone{false};
   bool firstStep = true;
   filesystem->SetRemountFunction([&](const core::Filesystem::Partition&, bool) {
      if (std::exchange(firstStep, false)) {
         while (!secondDone.load()) {
            std::this_thread::yield();
         }
      }
      return true;
   });
   std::vector<std::string> stickMessages;
   filesystem->SetMessageSink([&](const std::string& text) { stickMessages.push_back(text); });
   common::WaitFunction wait([&] {
      if (!secondDone.load()) {
         DialogSettingsService second(host);
         second.Backup();
         secondDone.store(true);
      }
   });
   filesystem->SetWait(wait);
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   EXPECT_EQ(stickMessages, std::vector<std::string>{"USB stick is busy."});
   EXPECT_EQ(Messages().find("USB memory stick not detected/writable."), std::string::npos) << Messages();
   EXPECT_NE(Messages().find("Backup complete."), std::string::npos) << Messages();
   EXPECT_EQ(filesystem->GetRemounts().back(), (core::Filesystem::Remount{core::Filesystem::Type::Usb, false}));
}

// At start, what a killed backup left on the stick goes: the unfinished
// archives only, and the stick is read-only after it.
TEST_F(ServiceMenu, AtStartOnlyUnfinishedBackupArchivesAreRemoved)
{
   testing::internal::CaptureStdout();
   ASSERT_TRUE(filesystem->TryMountRW(core::Filesystem::Type::Usb));
   for (const char* file : {"Backup-1.tgz.part", "Backup-2.tgz.part", "notes.part", ".tgz.part", "Backup-1.tgz"}) {
      std::ofstream(stick / file) << "x";
   }
   fs::create_directories(stick / "old.tgz.part");
   EXPECT_EQ(dialog::service::backup::RemoveLeftovers(*filesystem, root / "tmp"), 2u);
   testing::internal::GetCapturedStdout();
   std::vector<std::string> left;
   for (const fs::directory_entry& entry : fs::directory_iterator(stick)) {
      left.push_back(entry.path().filename().string());
   }
   std::sort(left.begin(), left.end());
   EXPECT_EQ(left, (std::vector<std::string>{".tgz.part", "Backup-1.tgz", "notes.part", "old.tgz.part"}));
   EXPECT_EQ(filesystem->GetRemounts().back(), (core::Filesystem::Remount{core::Filesystem::Type::Usb, false}));
   EXPECT_FALSE(core::StickAction::IsTaken(*filesystem));

   // No stick: the bare mount point is the display's own disk, and an
   // archive a stick pulled at the wrong moment left there goes too.
   PullStick();
   std::ofstream(stick / "Backup-3.tgz.part") << "the settings";
   testing::internal::CaptureStdout();
   EXPECT_EQ(dialog::service::backup::RemoveLeftovers(*filesystem, root / "tmp"), 1u);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(Names(stick), (std::vector<std::string>{".tgz.part", "Backup-1.tgz", "notes.part", "old.tgz.part"}));
}

// A start with a stick mounted (a tmpfs here, in a mount namespace of the
// run's own) over the empty archive a backup killed without a stick left on
// the display's own disk; run by the test below.
TEST_F(ServiceMenu, LeftoversBelowAMountedStickRun)
{
   if (std::getenv("TARVO_BELOW_STICK_RUN") == nullptr) {
      GTEST_SKIP() << "run by AtStartWhatAKilledBackupLeftBelowAMountedStickGoes";
   }
   std::ofstream(stick / "Backup-1.tgz.part").flush();
   ASSERT_EQ(::mount("stick", stick.c_str(), "tmpfs", 0, nullptr), 0) << std::strerror(errno);
   std::ofstream(stick / "Backup-2.tgz.part") << "x";
   std::ofstream(stick / "Backup-2.tgz") << "x";
   ASSERT_TRUE(filesystem->TryMountRO(core::Filesystem::Type::Usb));
   testing::internal::CaptureStdout();
   EXPECT_EQ(dialog::service::backup::RemoveLeftovers(*filesystem, root / "tmp"), 2u);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(Names(stick), std::vector<std::string>{"Backup-2.tgz"});
   ASSERT_EQ(::umount(stick.c_str()), 0) << std::strerror(errno);
   EXPECT_EQ(Names(stick), std::vector<std::string>{}) << "left below the stick";
}

TEST_F(ServiceMenu, AtStartWhatAKilledBackupLeftBelowAMountedStickGoes)
{
   QProcess probe;
   probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
   if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
      GTEST_SKIP() << "no right to mount here";
   }
   QProcess run;
   QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
   env.insert(QStringLiteral("TARVO_BELOW_STICK_RUN"), QStringLiteral("1"));
   env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
   run.setProcessEnvironment(env);
   run.setProcessChannelMode(QProcess::MergedChannels);
   run.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                         QCoreApplication::applicationFilePath(),
                                         QStringLiteral("--gtest_filter=ServiceMenu.LeftoversBelowAMountedStickRun")});
   ASSERT_TRUE(run.waitForFinished(120000));
   const std::string output = run.readAll().toStdString();
   EXPECT_EQ(run.exitCode(), 0) << output;
   EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The stick pulled right after the check before the archive is written:
// the archive is the file opened while the stick was there, so it goes
// with the stick and nothing is written into the bare mount point (here
// the stick's files move away and an empty folder stays, as a pull leaves
// them). The pilot hears the backup was not completed.
TEST_F(ServiceMenu, AStickPulledRightAfterItsCheckGetsNothingWrittenOnTheDisplay)
{
   const fs::path staged = root / "staged";
   fs::create_directories(staged / "Backup");
   {
      std::ofstream out(staged / "Backup/Tarvo.bak.sqlite", std::ios::binary);
      std::uint32_t x = 777;
      for (int i = 0; i < (2 << 20); ++i) {
         x = x * 1103515245u + 12345u;
         out.put(static_cast<char>(x >> 24));
      }
   }
   ASSERT_TRUE(filesystem->TryMountRW(core::Filesystem::Type::Usb));
   const fs::path away = root / "pulled";
   bool pulled = false;
   const auto stillThere = [&](bool) {
      const bool there = filesystem->IsMountOfDevice(core::Filesystem::Type::Usb);
      if (!pulled) {
         PullStick();
         fs::rename(stick, away);
         fs::create_directories(stick);
         pulled = true;
      }
      return there;
   };
   std::vector<std::string> seen;
   common::WaitFunction wait([&] {
      for (const std::string& name : Names(stick)) {
         if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
            seen.push_back(name);
         }
      }
   });
   EXPECT_FALSE(dialog::service::backup::Write(staged, stick / "TarvoIII.1-001.tgz", wait, stillThere));
   EXPECT_TRUE(pulled);
   EXPECT_EQ(seen, std::vector<std::string>{}) << "written into the bare mount point";
   EXPECT_EQ(Names(stick), std::vector<std::string>{});
}

// The program's start and one press of Backup, in a process of its own
// (run by the test below); nothing without it.
TEST_F(ServiceMenu, BackupChildRun)
{
   if (std::getenv("TARVO_BACKUP_CHILD_ROOT") == nullptr) {
      GTEST_SKIP() << "run by BackupKilledHalfWayLeavesNothingForTheNext";
   }
   dialog::service::backup::RemoveLeftovers(*filesystem, root / "tmp");
   DialogSettingsService d(host);
   d.Backup();
   std::printf("messages: %s\n", Messages().c_str());
}

// Whether the process has ended (gone, or a zombie nobody reaps).
bool Ended(pid_t pid)
{
   std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
   std::string line;
   if (!std::getline(stat, line)) {
      return true;
   }
   const std::size_t close = line.rfind(')');
   return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// kill -9 of the program while its archiver writes the archive, then a
// restart and a second backup: the archiver went with the program, the
// unfinished archive is gone, the stick is read-only, and the second archive
// holds the one database copy, not what the killed backup left in the
// staging folder.
TEST_F(ServiceMenu, BackupKilledHalfWayLeavesNothingForTheNext)
{
   if (!peer::Available("tar") || !peer::Available("gzip")) {
      GTEST_SKIP() << "tar or gzip not installed";
   }
   // The killed run's gzip: it tells its process id and compresses nothing
   // until the program is gone.
   const fs::path tools = root / "tools";
   fs::create_directories(tools);
   const fs::path pidFile = root / "gzip.pid";
   std::ofstream(tools / "gzip") << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".new'\nmv '" << pidFile.string()
                                 << ".new' '" << pidFile.string() << "'\nwhile :; do sleep 1; done\n";
   fs::permissions(tools / "gzip", fs::perms::owner_all);
   const auto run = [this](const QString& path, QProcess& child) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("TARVO_BACKUP_CHILD_ROOT"), QString::fromStdString(root.string()));
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      env.insert(QStringLiteral("PATH"), path);
      child.setProcessEnvironment(env);
      child.setProcessChannelMode(QProcess::MergedChannels);
      child.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=ServiceMenu.BackupChildRun")});
      return child.waitForStarted(10000);
   };
   const QString path = qEnvironmentVariable("PATH");
   QProcess killed;
   ASSERT_TRUE(run(QString::fromStdString(tools.string()) + ':' + path, killed));
   ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(pidFile) || killed.state() == QProcess::NotRunning; }, 120000));
   ASSERT_TRUE(fs::exists(pidFile)) << killed.readAll().toStdString();
   pid_t gzip = 0;
   std::ifstream(pidFile) >> gzip;
   ASSERT_GT(gzip, 0);
   ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
   ASSERT_TRUE(killed.waitForFinished(20000));
   EXPECT_TRUE(QTest::qWaitFor([gzip] { return Ended(gzip); }, 20000)) << "the archiver outlived the program";
   std::vector<std::string> parts;
   for (const fs::directory_entry& entry : fs::directory_iterator(stick)) {
      if (entry.path().extension() == ".part") {
         parts.push_back(entry.path().filename().string());
      }
   }
   ASSERT_EQ(parts.size(), 1u) << "killed while the archive was written";
   // A copy of the database the killed run had begun, as a copy cut short leaves it.
   std::ofstream(root / "tmp/Backup/Tarvo.bak.sqlite.Xy12Zq") << std::string(4096, 'p');

   QProcess restarted;
   ASSERT_TRUE(run(path, restarted));
   ASSERT_TRUE(restarted.waitForFinished(120000));
   const std::string output = restarted.readAll().toStdString();
   ASSERT_EQ(restarted.exitCode(), 0) << output;
   EXPECT_NE(output.find("Backup complete."), std::string::npos) << output;
   std::vector<fs::path> archives;
   for (const fs::directory_entry& entry : fs::directory_iterator(stick)) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
      if (entry.path().extension() == ".tgz") {
         archives.push_back(entry.path());
      }
   }
   ASSERT_EQ(archives.size(), 1u);
   EXPECT_TRUE(peer::Run("gzip", {"-t", QString::fromStdString(archives.front().string())}, {}).has_value());
   const auto listed = peer::Run("tar", {"-tzf", QString::fromStdString(archives.front().string())}, {});
   ASSERT_TRUE(listed.has_value());
   EXPECT_EQ(listed->toStdString(), "Backup/Tarvo.bak.sqlite\n");
   std::ifstream mtab(root / "etc/mtab");
   const std::string mounts((std::istreambuf_iterator<char>(mtab)), std::istreambuf_iterator<char>());
   EXPECT_NE(mounts.find(stick.string() + " vfat ro"), std::string::npos) << mounts;
}

TEST_F(ServiceMenu, WriteProtectedStickAndHostileArchives)
{
   filesystem->SetRemountFunction([](const core::Filesystem::Partition& p, bool readWrite) {
      return !(readWrite && p.type == core::Filesystem::Type::Usb);
   });
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   EXPECT_NE(Messages().find("USB memory stick not detected/writable."), std::string::npos);
   EXPECT_EQ(filesystem->GetRemounts().back(), (core::Filesystem::Remount{core::Filesystem::Type::Usb, false}));

   // An archive with a member outside "Backup/", under a name the shell
   // would run: refused, nothing runs, nothing lands outside.
   const fs::path made = root / "made";
   fs::create_directories(made / "Backup");
   std::ofstream(made / "Backup/Tarvo.bak.sqlite") << "not a database";
   std::ofstream(made / "evil") << "x";
   const fs::path hostile = stick / "a;touch pwned;.tgz";
   ASSERT_TRUE(peer::Run(
      "tar",
      {"-czf", QString::fromStdString(hostile.string()), "-C", QString::fromStdString(made.string()), "Backup", "evil"},
      {}));
   const fs::path into = root / "into";
   fs::create_directories(into);
   EXPECT_FALSE(dialog::service::backup::Extract(hostile, into, common::Wait::None()).has_value());
   EXPECT_FALSE(fs::exists(into / "evil"));
   EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
   // A well-formed archive whose database is no database: the restore fails.
   const fs::path broken = stick / "broken.tgz";
   ASSERT_TRUE(peer::Run(
      "tar", {"-czf", QString::fromStdString(broken.string()), "-C", QString::fromStdString(made.string()), "Backup"},
      {}));
   DialogSettingsService d(host);
   Pick(QStringLiteral("broken"));
   d.Restore();
   EXPECT_NE(Messages().find("Restore FAILED."), std::string::npos);
   EXPECT_TRUE(restarts.empty());
}

// The stick pulled after the bus reads, while the settings are copied, or
// while the archive is packed: nothing is left on the display's own disk
// (the bare mount point, the staging folder) and the pilot is told.
TEST_F(ServiceMenu, AStickPulledDuringABackupLeavesNothingOnTheDisplay)
{
   GrowSettings();
   const std::string part = ".part";
   struct Moment
   {
      const char* name;
      std::function<bool(const fs::path&)> now; // given the stick's folder
   };
   const auto copying = [](const fs::path&) { return true; };
   const auto packing = [part](const fs::path& folder) {
      const std::vector<std::string> names = Names(folder);
      return std::any_of(names.begin(), names.end(), [&part](const std::string& name) { return name.ends_with(part); });
   };
   for (const Moment& moment : {Moment{"copy", copying}, Moment{"archive", packing}}) {
      SCOPED_TRACE(moment.name);
      std::vector<std::string> stickMessages;
      filesystem->SetMessageSink([&](const std::string& text) { stickMessages.push_back(text); });
      bool pulled = false;
      common::WaitFunction wait([&] {
         if (!pulled && moment.now(stick)) {
            PullStick();
            pulled = true;
         }
      });
      model.SetBlockingWait(wait);
      Messages();
      recorded.lines.clear();
      {
         DialogSettingsService d(host);
         d.Backup();
      }
      model.SetBlockingWait(common::Wait::None());
      EXPECT_TRUE(pulled);
      EXPECT_EQ(Names(stick), std::vector<std::string>{});
      EXPECT_EQ(Names(root / "tmp"), std::vector<std::string>{"sda1"});
      const std::string_view told = std::string(moment.name) == "copy"
                                       ? core::StickAction::StickRemoved
                                       : dialog::service::backup::StickRemovedUnfinished;
      EXPECT_EQ(stickMessages, std::vector<std::string>{std::string(told)});
      EXPECT_EQ(Messages().find("Backup"), std::string::npos) << Messages();
      EXPECT_FALSE(core::StickAction::IsTaken(*filesystem));
   }
}

// The program's start and one restore, in a process of its own (run by the
// test below); nothing without it.
TEST_F(ServiceMenu, RestoreChildRun)
{
   if (std::getenv("TARVO_BACKUP_CHILD_ROOT") == nullptr) {
      GTEST_SKIP() << "run by ARestoreKilledAtEachStepLeavesNoCopyAfterTheNextStart";
   }
   DialogSettingsService d(host);
   Pick(QStringLiteral(".tgz"));
   d.Restore();
   std::printf("messages: %s\n", Messages().c_str());
}

// kill -9 of the program while its restore unpacks the archive, and while
// its database step reads the unpacked copy: the copy of the settings is in
// its staging folder, which the next start removes.
TEST_F(ServiceMenu, ARestoreKilledAtEachStepLeavesNoCopyAfterTheNextStart)
{
   if (!peer::Available("tar") || !peer::Available("gzip") || !peer::Available("sqlite3")) {
      GTEST_SKIP() << "tar, gzip or sqlite3 not installed";
   }
   {
      DialogSettingsService d(host);
      d.Backup();
   }
   ASSERT_NE(Messages().find("Backup complete."), std::string::npos) << Messages();
   const fs::path tools = root / "tools";
   fs::create_directories(tools);
   const fs::path marker = root / "step.pid";
   const std::string tar = QStandardPaths::findExecutable(QStringLiteral("tar")).toStdString();
   // Unpacks, then tells its process id and waits to be killed.
   const std::string unpacking = "\"" + tar + "\" \"$@\"\necho $$ > '" + marker.string() + ".new'\nmv '"
                               + marker.string() + ".new' '" + marker.string() + "'\nwhile :; do sleep 1; done\n";
   // Unpacks, holds the unpacked database locked (the restore's database
   // step waits for it), then tells the locker's process id and ends.
   const std::string database = "\"" + tar + "\" \"$@\"\n(echo 'BEGIN EXCLUSIVE;'; sleep 30) | sqlite3 \"$4/Backup/"
                              + "Tarvo.bak.sqlite\" &\nsleep 0.2\necho $! > '" + marker.string() + ".new'\nmv '"
                              + marker.string() + ".new' '" + marker.string() + "'\n";
   for (const auto& [step, body] : {std::pair{"unpacking", unpacking}, std::pair{"database", database}}) {
      SCOPED_TRACE(step);
      fs::remove(marker);
      std::ofstream(tools / "tar") << "#!/bin/sh\ncase \"$1\" in -x*) ;; *) exec \"" << tar << "\" \"$@\" ;; esac\n"
                                   << body;
      fs::permissions(tools / "tar", fs::perms::owner_all);
      QProcess child;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("TARVO_BACKUP_CHILD_ROOT"), QString::fromStdString(root.string()));
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      env.insert(QStringLiteral("PATH"), QString::fromStdString(tools.string()) + ':' + qEnvironmentVariable("PATH"));
      child.setProcessEnvironment(env);
      child.setProcessChannelMode(QProcess::MergedChannels);
      child.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=ServiceMenu.RestoreChildRun")});
      ASSERT_TRUE(child.waitForStarted(10000));
      ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker) || child.state() == QProcess::NotRunning; }, 120000));
      ASSERT_TRUE(fs::exists(marker)) << child.readAll().toStdString();
      pid_t held = 0;
      std::ifstream(marker) >> held;
      ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
      ASSERT_TRUE(child.waitForFinished(20000));
      if (held > 0) {
         ::kill(held, SIGKILL); // the stand-in tar or the locker
      }
      // What the killed restore left: its staging folder with the copy.
      std::vector<std::string> left = Names(root / "tmp");
      std::erase(left, "sda1");
      ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
      EXPECT_TRUE(fs::exists(root / "tmp" / left.front() / "Backup/Tarvo.bak.sqlite")) << left.front();
      EXPECT_EQ(fs::status(root / "tmp" / left.front()).permissions() & fs::perms::all, fs::perms::owner_all);
      // The next start.
      dialog::service::backup::RemoveLeftovers(*filesystem, root / "tmp");
      EXPECT_EQ(Names(root / "tmp"), std::vector<std::string>{"sda1"});
   }
}

} // namespace
