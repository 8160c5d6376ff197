// Long steps with the USB stick as the pilot's hand meets them through the
// X server:
// - Backup pressed while a recording holds the stick is told "USB stick is
//   busy." and changes nothing; once the recording stops, Backup works;
// - while the backup archives a 25 MB settings database the instruments
//   keep drawing and the display's sign of life keeps going out once a
//   second (gzip waits until the walk has seen both, so the walk never
//   depends on how quick the machine is).

#include "program/tests/walk/StickWalk.h"

#include "app/DataRecorder.h"
#include "can/Message.h"
#include "can/port/LocalBus.h"
#include "panel/items/Sources.h"
#include "panel/items/recorder/DataRecorder.h"
#include "panel/panels/tests/support/ModelWindow.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace walktest;

constexpr int BackupLimitMs = 3 * WaitMs;

class StickStepsWalk : public StickWalk
{
};

// The recorder button's view of the display: the attitude snapshots'
// recorder, this walk's stick and the pilot's messages.
class RecorderSource final : public panel::item::AbstractRecorderSource
{
public:
   RecorderSource(tarvo::Model& model, core::Filesystem& filesystem, const dialog::service::Host& host)
      : m_model(model), m_filesystem(filesystem), m_host(host)
   {
   }
   core::DataRecorder* GetRecorder(int) override { return &m_model.GetKalmanRecorder(); }
   core::Filesystem* GetFilesystem() override { return &m_filesystem; }
   common::DateTime GetLocalDateTime() const override
   {
      return {common::JulianDay(2026, 12, 13), (12 * 3600 + 34 * 60 + 56) * 1000};
   }
   void PostMessage(std::string text) override { m_host.Post(std::move(text)); }

private:
   tarvo::Model& m_model;
   core::Filesystem& m_filesystem;
   const dialog::service::Host& m_host;
};

TEST_F(StickStepsWalk, BackupWhileARecordingHoldsTheStickIsBusyAndWorksOnceItStops)
{
   if (!peer::Available("tar") || !peer::Available("gzip")) {
      GTEST_SKIP() << "tar or gzip not installed";
   }
   AddUnit(230, 3, 3001); // the air-data unit, whose attitude snapshots are recorded
   RecorderSource source(rig->model, *filesystem, host);
   // The test's own thread is the display's.
   auto button = std::make_unique<panel::item::DataRecorder>(&source, 1, QRect(0, 0, 100, 100));
   const auto touch = [&button](QPoint at) { Gui([&button, at] { button->OnTouch(at); }); };
   // Whatever the pop-up shows now goes with a Return of the pilot's.
   const auto acknowledgeAny = [this] {
      const std::string shown = Gui(ShownText);
      if (!shown.empty()) {
         Acknowledge(shown);
      }
   };
   Pilot([&] {
      Closer closer;
      Quiet();
      touch(QPoint(75, 25)); // starts a recording on the stick
      ASSERT_TRUE(WaitFor([this] { return popupLog.Count("Data is being stored to:") == 1; })) << Log();
      ASSERT_EQ(StickMode(), "rw");
      Acknowledge("Data is being stored to:");
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      OpenOnBackup();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      Key(XK_Return);
      Acknowledge("USB stick is busy.");
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      EXPECT_TRUE(Archives().empty());
      EXPECT_EQ(StickMode(), "rw") << "the backup changed the recording's stick";
      EXPECT_TRUE(Gui([&button] { return button->GetRecorder()->IsRecording(); }));
      // Stopped: the stick is read-only and free, and Backup works.
      touch(QPoint(25, 25));
      ASSERT_TRUE(WaitFor([this] { return StickMode() == "ro"; }));
      acknowledgeAny();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << "the service settings did not get the keys back";
      Key(XK_Return);
      Acknowledge("Backup complete.", BackupLimitMs);
   });
   button.reset();
   EXPECT_EQ(busyPosts, 1);
   EXPECT_EQ(Archives().size(), 1u);
   EXPECT_EQ(StickMode(), "ro");
   ExpectArchivesWhole();
}

TEST_F(StickStepsWalk, FramesAndTheSignOfLifeGoOnWhileTheBackupArchives)
{
   if (!peer::Available("tar") || !HoldGzip()) {
      GTEST_SKIP() << "tar or gzip not installed";
   }
   // A settings database of 25 MB that does not compress.
   {
      std::vector<std::uint8_t> bytes(25u << 20);
      std::mt19937 random(7);
      for (std::uint8_t& b : bytes) {
         b = static_cast<std::uint8_t>(random());
      }
      ASSERT_TRUE(database->ImplSetBLOB(900000, bytes));
   }

   // The display's sign of life as the units see it on the bus, and a
   // window of the display's model that ticks it (the 50 ms and one-second
   // updates send it each second).
   std::atomic<int> signs{0};
   const std::uint8_t display = rig->handler.GetServiceHandler().GetAutoId().GetNodeId();
   can::LocalBusPort listener(rig->bus, [&signs, display](const can::Message& m) {
      signs += can::IsSignOfLife(m) && m.GetSource() == display ? 1 : 0;
   });
   listener.StartLoopProcess();
   std::unique_ptr<panel::MainPanel> sender = paneltest::MakeModelWindow(rig->model, Window().size(), rig->display,
                                                                         W().board, W().options, filesystem.get());
   rig->model.SetPopup(&Popup()); // the walk's main window shows the messages
   sender->SetTicking(true);
   std::atomic<int> frames{0};
   const QMetaObject::Connection counter =
      QObject::connect(&Window(), &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });

   Pilot([&] {
      Closer closer;
      Quiet();
      OpenOnBackup();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      Key(XK_Return);
      ASSERT_TRUE(Poll([this] { return GzipRuns() >= 1; }, BackupLimitMs)) << "the archiver never started";
      // The display's thread is inside the backup now: only what its wait
      // runs reaches it. Judged by the display's own ticks, not by the
      // clock: its second is twenty ticks, and where a frame under the
      // sanitizers on a loaded machine takes most of a second, so do the
      // ticks between frames. Forty ticks hold two seconds' signs of life;
      // a wait that stops the ticks fails.
      const int framesBefore = frames;
      const int signsBefore = signs;
      const auto ticksNow = [&sender] { return Gui([&sender] { return sender->GetTickCount(); }); };
      const std::uint32_t ticksBefore = ticksNow();
      std::uint32_t ticks = ticksBefore;
      auto lastTick = std::chrono::steady_clock::now();
      bool stalled = false;
      while (frames < framesBefore + 3 || signs < signsBefore + 2) {
         QMetaObject::invokeMethod(
            &Window(), [] { Window().RequestFrame(); }, Qt::QueuedConnection);
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
         if (const std::uint32_t now = ticksNow(); now != ticks) {
            ticks = now;
            lastTick = std::chrono::steady_clock::now();
         }
         stalled = std::chrono::steady_clock::now() - lastTick > std::chrono::milliseconds(WaitMs);
         if (stalled || ticks - ticksBefore > 40) {
            break;
         }
      }
      EXPECT_TRUE(frames >= framesBefore + 3 && signs >= signsBefore + 2)
         << "frames " << frames - framesBefore << ", signs of life " << signs - signsBefore << " in "
         << ticks - ticksBefore << " ticks while the backup archived" << (stalled ? "; then no tick came" : "");
      ReleaseGzip();
      Acknowledge("Backup complete.", BackupLimitMs);
   });
   QObject::disconnect(counter);
   sender.reset();
   rig->model.SetPopup(&Popup());
   listener.StopLoopProcess();
   EXPECT_EQ(GzipRuns(), 1);
   ASSERT_EQ(Archives().size(), 1u);
   ExpectArchivesWhole();
}

} // namespace
