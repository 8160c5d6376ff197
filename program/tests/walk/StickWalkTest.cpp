// The USB stick as the pilot's hand meets it through the X server: Backup
// of the service settings pressed twice in quick succession, with the
// air-data unit (autopilot blocks), a servo and the engine unit on the
// simulated bus, and a screenshot asked while a backup runs. One action
// holds the stick at a time: a second one is told "USB stick is busy." and
// does nothing else; every archive is complete, the stick ends read-only,
// and the display keeps drawing while the backup waits.

#include "program/tests/walk/PilotWalk.h"

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/service/DialogSettingsService.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace walktest;
namespace fs = std::filesystem;

constexpr int Rounds = 10;
// Two backups, each with its bus reads and its archive: on a busy machine
// they can take longer than the walk's usual limit.
constexpr int RoundLimitMs = 3 * WaitMs;

class StickWalk : public PilotWalk
{
protected:
   void SetUp() override
   {
      PilotWalk::SetUp();
      if (IsSkipped()) {
         return;
      }
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      fs::create_directories(root / "tmp/sda1");
      filesystem = std::make_unique<core::Filesystem>(W().board);
      // Counted as posted: the pop-up shows a text again only after 5 s.
      filesystem->SetMessageSink([this](const std::string& text) {
         busyPosts += text == "USB stick is busy." ? 1 : 0;
         host.Post(text);
      });
      filesystem->SetRemountFunction([this](const core::Filesystem::Partition& p, bool readWrite) {
         if (p.type == core::Filesystem::Type::Usb) {
            OnStickStep(readWrite);
         }
         return true;
      });
      rig = std::make_unique<apptest::UnitBusRig>();
      rig->Add(230, 3, 3001);  // the air-data unit with the autopilot
      rig->Add(231, 6, 6001);  // a servo
      rig->Add(232, 2, 20001); // the engine unit
      for (const auto& [node, kind, serial] : {std::tuple{230, 3, 3001}, {231, 6, 6001}, {232, 2, 20001}}) {
         alive.push_back(
            std::make_unique<cantest::KeepAlive>(rig->display.GetUnitList(), static_cast<std::uint8_t>(node),
                                                 static_cast<std::uint8_t>(kind), static_cast<std::uint32_t>(serial)));
      }
      // The display's way: the stick waits as the bus does, drawing on.
      filesystem->SetWait(rig->handler.GetServiceHandler().GetWait());
      host.model = &rig->model;
      host.units = [this] { return &rig->display.GetUnitList(); };
      host.filesystem = filesystem.get();
      host.board = &W().board;
      host.temporary = root / "tmp";
      host.settings.options = &rig->model.GetOptions();
      host.settings.save = [this] { return rig->model.SaveOptions(); };
      host.settings.restart = [](const QString&) {};
      frameCounter = QObject::connect(&Window(), &QOpenGLWidget::frameSwapped, [this] { ++frames; });
   }
   void TearDown() override
   {
      QObject::disconnect(frameCounter);
      alive.clear();
      rig.reset();
      filesystem.reset();
      ::unsetenv("TARVO_ROOT");
      PilotWalk::TearDown();
   }

   // On the stick's worker, while the GUI thread waits for its step.
   void OnStickStep(bool readWrite)
   {
      {
         const std::lock_guard lock(mutex);
         steps.push_back(readWrite);
      }
      if (!readWrite) {
         return;
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      // The display keeps drawing while the backup waits for the stick.
      if (!framesSeen.exchange(true)) {
         const int start = frames;
         while (frames < start + 3 && std::chrono::steady_clock::now() < end) {
            QMetaObject::invokeMethod(
               &Window(), [] { Window().RequestFrame(); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
         }
         framesDuringWait = frames - start;
      }
      // A screenshot asked meanwhile, as its key does, on the display's thread.
      if (screenshotWanted.exchange(false)) {
         QMetaObject::invokeMethod(
            qApp,
            [this] {
               const long before = busyPosts;
               screenshotFile = screenshotWindow->SaveScreenshot().toStdString();
               screenshotBusy = busyPosts - before;
               screenshotDone = true;
            },
            Qt::QueuedConnection);
         while (!screenshotDone && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
      }
   }
   std::vector<bool> Steps()
   {
      const std::lock_guard lock(mutex);
      return steps;
   }
   std::string Messages() { return rig->Messages(); }
   static long Count(const std::string& text, const std::string& what)
   {
      long n = 0;
      for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
         ++n;
      }
      return n;
   }
   std::string StickMode() const
   {
      std::ifstream mtab(root / "etc/mtab");
      const std::string mounts((std::istreambuf_iterator<char>(mtab)), std::istreambuf_iterator<char>());
      const std::string line = (root / "tmp/sda1").string() + " vfat ";
      const std::size_t at = mounts.find(line);
      return at == std::string::npos ? std::string() : mounts.substr(at + line.size(), 2);
   }
   // The service settings over the main window, on their Backup row, with the keys.
   void OpenOnBackup()
   {
      Gui([this] {
         QTimer::singleShot(0, [this] {
            dialog::DialogSettingsService d(host, &Window());
            d.exec();
         });
      });
      ASSERT_TRUE(WaitFor([] { return MenuDialog() != nullptr; })) << "no service settings";
      ASSERT_TRUE(WaitFor([] {
         menu::TreeMenu* tree = MenuDialog()->GetTree();
         for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(*it);
            if (row != nullptr && row->GetTitle() == QStringLiteral("Backup")) {
               tree->setCurrentItem(*it);
               return true;
            }
         }
         return false;
      })) << "no Backup row";
      ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << "the service settings opened without the keys";
   }

   scratch::Folder folder{"stick-walk"};
   fs::path root = folder.Get();
   std::unique_ptr<core::Filesystem> filesystem;
   std::unique_ptr<apptest::UnitBusRig> rig;
   std::vector<std::unique_ptr<cantest::KeepAlive>> alive;
   dialog::service::Host host;
   std::unique_ptr<panel::MainPanel> screenshotWindow;
   QMetaObject::Connection frameCounter;
   std::mutex mutex;
   std::vector<bool> steps; // the stick's steps in order: true read-write
   std::atomic<int> frames{0};
   std::atomic<bool> framesSeen{false};
   std::atomic<int> framesDuringWait{0};
   std::atomic<bool> screenshotWanted{false};
   std::atomic<bool> screenshotDone{false};
   std::string screenshotFile;
   long screenshotBusy = 0;
   long busyPosts = 0; // on the display's thread
};

TEST_F(StickWalk, TwoQuickPressesOnBackupNeverNestAndEveryArchiveIsComplete)
{
   if (!peer::Available("tar") || !peer::Available("gzip")) {
      GTEST_SKIP() << "tar or gzip not installed";
   }
   // The screenshot's window: the display's panels, saving to this stick.
   screenshotWindow = paneltest::MakeModelWindow(*W().model, Window().size(), *W().unit, W().board, W().options,
                                                 filesystem.get());
   screenshotWanted = true;
   Pilot([this] {
      // However the walk ends, the dialog goes: the display's thread waits
      // in its loop for the test to go on.
      struct Closer
      {
         ~Closer()
         {
            Gui([] {
               if (auto* dialog = MenuDialog()) {
                  dialog->reject();
               }
            });
         }
      } closer;
      Quiet();
      OpenOnBackup();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      for (int round = 1; round <= Rounds; ++round) {
         SCOPED_TRACE("round " + std::to_string(round));
         Key(XK_Return);
         std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the pilot's second press
         Key(XK_Return);
         // Each press ends in a backup or in the one busy notice.
         ASSERT_TRUE(WaitFor(
            [this, round] {
               const std::string all = Messages();
               return screenshotDone && Count(all, "Backup complete.") + busyPosts >= 2L * round + screenshotBusy;
            },
            RoundLimitMs))
            << Gui([this] { return Messages(); });
      }
      ASSERT_TRUE(WaitFor([this] { return !core::StickAction::IsTaken(*filesystem); }));
   });
   const std::string all = Messages();
   const long complete = Count(all, "Backup complete.");
   const long busy = busyPosts;
   // Twenty presses: one notice each, never a wrong one. The screenshot
   // asked during the first backup: busy, or saved once the stick was free.
   EXPECT_EQ(complete + busy, 2L * Rounds + screenshotBusy) << all;
   EXPECT_EQ(screenshotBusy + (screenshotFile.empty() ? 0 : 1), 1) << screenshotFile;
   for (const char* wrong : {"not detected", "Backup copy failed.", "Internal backup failed."}) {
      EXPECT_EQ(all.find(wrong), std::string::npos) << wrong << "\n" << all;
   }
   // Never a step of one action inside another's: read-write, read-only, in turn.
   const std::vector<bool> asked = Steps();
   ASSERT_FALSE(asked.empty());
   for (std::size_t i = 0; i < asked.size(); ++i) {
      EXPECT_EQ(asked[i], i % 2 == 0) << "stick step " << i;
   }
   EXPECT_EQ(StickMode(), "ro");
   // Every archive whole: gzip's own check, and the one database copy in it.
   std::vector<fs::path> archives;
   for (const fs::directory_entry& entry : fs::directory_iterator(root / "tmp/sda1")) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
      if (entry.path().extension() == ".tgz") {
         archives.push_back(entry.path());
      }
   }
   EXPECT_EQ(static_cast<long>(archives.size()), complete);
   for (const fs::path& archive : archives) {
      SCOPED_TRACE(archive.filename().string());
      EXPECT_TRUE(peer::Run("gzip", {"-t", QString::fromStdString(archive.string())}, {}).has_value());
      const auto listed = peer::Run("tar", {"-tzf", QString::fromStdString(archive.string())}, {});
      ASSERT_TRUE(listed.has_value());
      EXPECT_EQ(listed->toStdString(), "Backup/Tarvo.bak.sqlite\n");
   }
   EXPECT_GE(framesDuringWait, 3) << "the display stopped drawing while the backup waited";
   EXPECT_TRUE(screenshotDone);
   screenshotWindow.reset();
}

} // namespace
