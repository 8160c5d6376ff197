#pragma once

// The USB stick walks' fixture: the display's model on a simulated bus, its
// settings database in a file, the stick in a folder of the walk's own, and
// the service settings over the main window. What the service settings and
// the stick tell the pilot shows on the main window's message pop-up, as
// the program shows it (the model posts to it; the walk's 50 ms tick is the
// model's), so the walk meets the input road's gate on "Backup complete."
// and the other notices. The pop-up's shows and hides are logged with
// their times; the archiver can be held (a gzip that waits for the walk).

#include "program/tests/walk/PilotWalk.h"

#include "app/GuiWait.h"
#include "app/tests/support/UnitBusRig.h"
#include "dialogs/service/DialogSettingsService.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "options/database/Database.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace walktest {

namespace fs = std::filesystem;

// Every show and hide of the message pop-up, with its text and the
// monotonic time (display thread).
class PopupLog final : public QObject
{
public:
   struct Shown
   {
      std::string text;
      unsigned displayMs = 0;
      std::uint32_t shownAt = 0;
      std::uint32_t hiddenAt = 0; // 0 while up
      bool taken = false;         // the walk has acknowledged it
      // Ended well before its display time ran out (a coarse timer may end
      // it a little early): a key or a tap ended it.
      bool Dismissed() const { return hiddenAt != 0 && hiddenAt - shownAt < displayMs * 9 / 10; }
   };

   bool eventFilter(QObject* watched, QEvent* event) override
   {
      auto* popup = dynamic_cast<widget::Popup*>(watched);
      if (popup != nullptr && event->type() == QEvent::Show) {
         if (shown.empty() || shown.back().hiddenAt != 0) {
            shown.push_back({popup->GetShown().GetText(), popup->GetShown().GetDisplayMs(), common::GetTime(), 0});
         }
      } else if (popup != nullptr && event->type() == QEvent::Hide && !shown.empty() && shown.back().hiddenAt == 0
                 && popup->GetShown().IsEmpty()) {
         // Ended: a message hidden while it stands (a window opening over it
         // hides it) shows again at the pop-up's next call.
         shown.back().hiddenAt = common::GetTime();
      }
      return false;
   }
   // How many shows had a text beginning so.
   long Count(const std::string& start) const
   {
      long n = 0;
      for (const Shown& s : shown) {
         n += s.text.rfind(start, 0) == 0 ? 1 : 0;
      }
      return n;
   }
   std::string Text() const
   {
      std::string all;
      for (const Shown& s : shown) {
         all += "[" + s.text + "] shown " + std::to_string(s.shownAt) + ", hidden "
              + (s.hiddenAt != 0 ? std::to_string(s.hiddenAt) : std::string("-")) + "\n";
      }
      return all;
   }

   std::vector<Shown> shown;
};

class StickWalk : public PilotWalk
{
protected:
   // Time enough for a key made through the X server to reach the display
   // on a loaded machine.
   static constexpr int KeyMarginMs = 3000;

   void SetUp() override
   {
      PilotWalk::SetUp();
      if (IsSkipped()) {
         return;
      }
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      fs::create_directories(root / "tmp/sda1");
      filesystem = std::make_unique<core::Filesystem>(W().board);
      rig = std::make_unique<apptest::UnitBusRig>();
      // The settings database in a file, as the program has it.
      database = std::make_unique<vazu::database::Database>(root / "Tarvo.sqlite");
      rig->model.SetDatabase(database.get());
      // What the model posts shows on the main window's pop-up.
      rig->model.SetPopup(&Popup());
      Popup().installEventFilter(&popupLog);
      // As the program does: the stick's refusals reach the pilot through
      // the model.
      filesystem->SetMessageSink([this](const std::string& text) {
         busyPosts += text == "USB stick is busy." ? 1 : 0;
         rig->model.PostInfoMsg(std::string(text), 6000, 5000, vazu::message::Behavior::Popup);
      });
      filesystem->SetRemountFunction([this](const core::Filesystem::Partition& p, bool readWrite) {
         if (p.type == core::Filesystem::Type::Usb) {
            OnStickStep(readWrite);
         }
         return true;
      });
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
   }
   void TearDown() override
   {
      if (rig != nullptr) {
         // The messages of this model go with it.
         while (!Popup().GetShown().IsEmpty()) {
            Popup().HandleOk();
         }
         while (!Popup().GetMessages().IsEmpty()) {
            Popup().GetMessages().GetNext();
         }
         Popup().removeEventFilter(&popupLog);
      }
      alive.clear();
      rig.reset();
      database.reset();
      filesystem.reset();
      if (!path.empty()) {
         ::setenv("PATH", path.c_str(), 1);
      }
      ::unsetenv("TARVO_ROOT");
      PilotWalk::TearDown();
   }

   // A unit on the bus that answers, kept listed.
   void AddUnit(std::uint8_t node, std::uint8_t kind, std::uint32_t serial)
   {
      rig->Add(node, kind, serial);
      alive.push_back(std::make_unique<cantest::KeepAlive>(rig->display.GetUnitList(), node, kind, serial));
   }
   // A unit kept listed that never answers: every transfer with it waits
   // its whole time.
   void AddSilentUnit(std::uint8_t node, std::uint8_t kind, std::uint32_t serial)
   {
      rig->List(node, kind, serial);
      alive.push_back(std::make_unique<cantest::KeepAlive>(rig->display.GetUnitList(), node, kind, serial));
   }

   // On the stick's worker, while the display waits for its step.
   virtual void OnStickStep(bool readWrite)
   {
      const std::lock_guard lock(mutex);
      steps.push_back(readWrite);
   }
   std::vector<bool> Steps()
   {
      const std::lock_guard lock(mutex);
      return steps;
   }

   // From now on the backup's gzip (compressing) waits, once started, until
   // the walk releases it; each start is a line of root/"gzip-runs".
   bool HoldGzip()
   {
      const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
      if (gzip.isEmpty()) {
         return false;
      }
      const fs::path bin = root / "bin";
      fs::create_directories(bin);
      {
         std::ofstream script(bin / "gzip");
         script << "#!/bin/sh\n"
                << "if [ \"$1\" = -c ]; then\n"
                << "  echo started >> '" << (root / "gzip-runs").string() << "'\n"
                << "  while [ ! -e '" << (root / "gzip-release").string() << "' ]; do sleep 0.01; done\n"
                << "fi\n"
                << "exec '" << gzip.toStdString() << "' \"$@\"\n";
      }
      fs::permissions(bin / "gzip", fs::perms::owner_all);
      path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
      ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
      return true;
   }
   void ReleaseGzip() const { std::ofstream(root / "gzip-release").put('\n'); }
   long GzipRuns() const
   {
      std::ifstream runs(root / "gzip-runs");
      long n = 0;
      for (std::string line; std::getline(runs, line);) {
         ++n;
      }
      return n;
   }

   std::string StickMode() const
   {
      std::ifstream mtab(root / "etc/mtab");
      std::string device, dir, type, mode;
      while (mtab >> device >> dir >> type >> mode) {
         std::string rest;
         std::getline(mtab, rest);
         if (dir == (root / "tmp/sda1").string()) {
            return mode;
         }
      }
      return {};
   }
   std::vector<fs::path> Archives() const
   {
      std::vector<fs::path> archives;
      for (const fs::directory_entry& entry : fs::directory_iterator(root / "tmp/sda1")) {
         if (entry.path().extension() == ".tgz") {
            archives.push_back(entry.path());
         }
      }
      return archives;
   }
   // Every archive whole (gzip's own check), holding the one database copy
   // (and what else `listing` names), and no unfinished one left.
   void ExpectArchivesWhole(const std::string& listing = "Backup/Tarvo.bak.sqlite\n") const
   {
      for (const fs::directory_entry& entry : fs::directory_iterator(root / "tmp/sda1")) {
         EXPECT_NE(entry.path().extension(), ".part") << entry.path();
      }
      for (const fs::path& archive : Archives()) {
         SCOPED_TRACE(archive.filename().string());
         EXPECT_TRUE(peer::Run("gzip", {"-t", QString::fromStdString(archive.string())}, {}).has_value());
         const auto listed = peer::Run("tar", {"-tzf", QString::fromStdString(archive.string())}, {});
         ASSERT_TRUE(listed.has_value());
         EXPECT_EQ(listed->toStdString(), listing);
      }
   }

   // The pop-up's log and what it shows now (display thread).
   std::string Log() const
   {
      return Gui([this] { return popupLog.Text(); });
   }
   static std::string ShownText() { return PopupUp() ? Popup().GetShown().GetText() : std::string(); }
   // Waits until the display has taken in the key releases made so far and
   // given back everything its wait held.
   void SettleKeys(int releases)
   {
      ASSERT_TRUE(Poll([this, releases] { return W().presses->keyReleases >= releases; })) << "keys never reached the display";
      ASSERT_TRUE(WaitFor([] { return !tarvo::GuiWait::Get().IsHoldingInput(); }));
      Gui([] {});
      Gui([] {});
   }
   // The pilot acknowledges what the pop-up shows (a text beginning so),
   // with Return, once it has the keys: the first show of it no earlier
   // call took. A notice runs out after its display time (six seconds); on
   // a loaded machine the walk can meet it too late for a key to reach it
   // in time, and a Return that came after it would act on what lies
   // under it (the Backup row starts another backup). So a show with less
   // than KeyMarginMs left, or already run out, is left to end by itself,
   // and the walk says so. A show something else ended early fails.
   void Acknowledge(const std::string& start, int limitMs = WaitMs)
   {
      enum class Seen : std::uint8_t { Nothing, Keyable, RunningOut, RanOut, Dismissed };
      std::size_t index = 0;
      Seen seen = Seen::Nothing;
      const auto look = [this, &start, &index, &seen] {
         seen = Seen::Nothing;
         for (index = 0; index < popupLog.shown.size(); ++index) {
            const PopupLog::Shown& s = popupLog.shown[index];
            if (!s.taken && s.text.rfind(start, 0) == 0) {
               break;
            }
         }
         if (index == popupLog.shown.size()) {
            return false;
         }
         const PopupLog::Shown& s = popupLog.shown[index];
         if (s.hiddenAt != 0) {
            seen = s.Dismissed() ? Seen::Dismissed : Seen::RanOut;
            return true;
         }
         // A warning never runs out: its timer only starts again.
         const QTimer& timer = Popup().GetTimer();
         const bool runsOut = Popup().GetShown().GetCategory() != vazu::message::Category::Warning;
         if (runsOut && timer.isActive() && timer.remainingTime() < KeyMarginMs) {
            seen = Seen::RunningOut;
            return true;
         }
         seen = PopupHasKeys() ? Seen::Keyable : Seen::Nothing;
         return seen == Seen::Keyable;
      };
      ASSERT_TRUE(WaitFor(look, limitMs)) << "not shown with the keys: " << start << "\n" << Log();
      Gui([this, index] { popupLog.shown[index].taken = true; });
      switch (seen) {
      case Seen::Keyable:
         Key(XK_Return);
         ASSERT_TRUE(WaitFor([this, index] { return popupLog.shown[index].hiddenAt != 0; })) << start << " stayed up";
         break;
      case Seen::RunningOut:
         ASSERT_TRUE(WaitFor([this, index] { return popupLog.shown[index].hiddenAt != 0; })) << start << " stayed up";
         [[fallthrough]];
      case Seen::RanOut:
         std::cout << "\"" << start << "\" ran out its display time before the walk's key could reach it: "
                   << "left to end by itself (a loaded machine)" << std::endl;
         break;
      case Seen::Dismissed:
      case Seen::Nothing:
         ADD_FAILURE() << start << " was ended early before the walk's key\n" << Log();
         break;
      }
   }
   // The last show of a text beginning so was not ended early by a key or
   // a tap: it still shows, or ran its display time out.
   bool NotDismissed(const std::string& start) const
   {
      return Gui([this, &start] {
         for (auto s = popupLog.shown.rbegin(); s != popupLog.shown.rend(); ++s) {
            if (s->text.rfind(start, 0) == 0) {
               return !s->Dismissed();
            }
         }
         return false;
      });
   }

   // The service settings over the main window, on their Backup row, with
   // the keys.
   void OpenOnBackup()
   {
      Gui([this] {
         QTimer::singleShot(0, [this] {
            dialog::DialogSettingsService d(host, &Window());
            d.exec();
         });
      });
      ASSERT_TRUE(WaitFor([] {
         menu::TreeMenu* tree = MenuDialog() != nullptr ? MenuDialog()->GetTree() : nullptr;
         for (QTreeWidgetItemIterator it(tree); tree != nullptr && *it != nullptr; ++it) {
            const menu::MenuItemBase* item = menu::MenuItemBase::FromItem(*it);
            if (item != nullptr && item->GetTitle() == QStringLiteral("Backup")) {
               tree->setCurrentItem(*it);
               return true;
            }
         }
         return false;
      })) << "no service settings with a Backup row";
      ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << "the service settings opened without the keys";
   }
   // However the walk ends, the dialog goes: the display's thread waits in
   // its loop for the test to go on.
   struct Closer
   {
      ~Closer()
      {
         Gui([] {
            while (!Popup().GetShown().IsEmpty()) {
               Popup().HandleOk();
            }
            if (auto* dialog = MenuDialog()) {
               dialog->reject();
            }
         });
      }
   };

   scratch::Folder folder{"stick-walk"};
   fs::path root = folder.Get();
   std::unique_ptr<core::Filesystem> filesystem;
   std::unique_ptr<apptest::UnitBusRig> rig;
   std::unique_ptr<vazu::database::Database> database;
   std::vector<std::unique_ptr<cantest::KeepAlive>> alive;
   dialog::service::Host host;
   PopupLog popupLog;
   std::string path; // PATH before HoldGzip
   std::mutex mutex;
   std::vector<bool> steps; // the stick's steps in order: true read-write
   std::atomic<long> busyPosts{0};
};

} // namespace walktest
