// The data recorder control on a USB stick that is a folder of the test's
// own: its size, a recording started, marked and stopped, a stick that
// cannot be written, and the rate of a second recording.

#include "panel/items/recorder/DataRecorder.h"

#include "app/DataRecorder.h"
#include "foundation/system/RootedPath.h"
#include "foundation/tests/support/OwnApplication.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/items/Sources.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace datarecordertest {

namespace fs = std::filesystem;
using panel::item::DataRecorder;
using Type = core::Filesystem::Type;

// The partitions under the data root the test set (the root is read when
// the table is made, and by the mount table on every step).
std::unique_ptr<core::Filesystem> MakeFilesystem(const fs::path& root)
{
   EXPECT_EQ(common::GetRoot(), root.string());
   static const update::ModelData board;
   return std::make_unique<core::Filesystem>(board);
}

class FakeRecorderSource : public panel::item::AbstractRecorderSource
{
public:
   explicit FakeRecorderSource(const fs::path& root) : filesystem(MakeFilesystem(root))
   {
      // The stick's state as the remounts leave it.
      filesystem->SetRemountFunction([this](const core::Filesystem::Partition& partition, bool readWrite) {
         if (partition.type != Type::Usb) {
            return true;
         }
         if (readWrite && !remounts) {
            return false;
         }
         writable = readWrite;
         return true;
      });
   }

   core::DataRecorder* GetRecorder(int kind) override
   {
      kinds.push_back(kind);
      return &recorder;
   }
   core::Filesystem* GetFilesystem() override { return filesystem.get(); }
   common::DateTime GetLocalDateTime() const override
   {
      return {common::JulianDay(2026, 12, 13), (12 * 3600 + 34 * 60 + 56) * 1000};
   }
   void PostMessage(std::string text) override { messages.push_back(std::move(text)); }

   // Whether the stick is mounted writable now.
   bool IsWritable() const { return writable; }

   core::DataRecorder recorder{"CAN-NOD"};
   std::unique_ptr<core::Filesystem> filesystem;
   std::vector<std::string> messages;
   std::vector<int> kinds;
   bool remounts = true; // whether a read-write remount works
   bool writable = false;
};

// Writes to the recording until the file can grow no further (a full
// stick): the recording stops by itself.
void FillTheStick(core::DataRecorder& recorder)
{
   rlimit old{};
   ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
   const auto previous = std::signal(SIGXFSZ, SIG_IGN);
   rlimit small = old;
   small.rlim_cur = 8192;
   ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
   const std::vector<std::uint8_t> block(1000, 0x5a);
   for (int i = 0; i < 100 && recorder.IsRecording(); ++i) {
      recorder.Write(block);
   }
   ::setrlimit(RLIMIT_FSIZE, &old);
   std::signal(SIGXFSZ, previous);
}

class DataRecorderTest : public testing::Test
{
protected:
   DataRecorderTest() { ::setenv("TARVO_ROOT", root.c_str(), 1); }
   ~DataRecorderTest() override { ::unsetenv("TARVO_ROOT"); }

   scratch::Folder folder{"recorder"};
   const fs::path root{folder.Path()};
   fs::path Stick() const { return root / "tmp" / "sda1"; }
};

TEST_F(DataRecorderTest, HalfAsHighAsWideAndPicksTheChosenRecorder)
{
   FakeRecorderSource source(root);
   const DataRecorder item(&source, 3, QRect(10, 20, 200, 300));
   EXPECT_EQ(item.GetGeometry(), QRect(10, 20, 200, 100));
   EXPECT_EQ(item.GetName(), QStringLiteral("Data Recorder"));
   EXPECT_FLOAT_EQ(item.GetAspectRatio(), 0.5f);
   for (const auto& [setting, kind] : {std::pair{1, 1}, {2, 2}, {3, 3}, {0, 1}, {7, 1}}) {
      EXPECT_EQ(DataRecorder::RecorderKind(static_cast<std::uint8_t>(setting)), kind) << setting;
   }
}

TEST_F(DataRecorderTest, ATapRecordsOnTheStickTheHalvesStopAndMark)
{
   fs::create_directories(Stick());
   FakeRecorderSource source(root);
   DataRecorder item(&source, 3, QRect(0, 0, 200, 300));
   ASSERT_TRUE(item.OnTouch(QPoint(150, 50)));
   const std::string file = (Stick() / "CAN-NOD-13.12.26-12-34-56.dat").string();
   ASSERT_EQ(source.messages.size(), 1u);
   EXPECT_EQ(source.messages.back(), "Data is being stored to:\n" + file);
   EXPECT_TRUE(source.recorder.IsRecording());
   EXPECT_TRUE(fs::exists(file));
   EXPECT_TRUE(source.IsWritable()) << "the recording goes on";
   EXPECT_EQ(source.kinds.back(), 3);

   EXPECT_TRUE(item.OnTouch(QPoint(150, 50))); // right half
   EXPECT_EQ(source.messages.back(), "Marker was set.");
   EXPECT_TRUE(source.recorder.IsRecording());
   EXPECT_TRUE(item.OnTouch(QPoint(20, 50))); // left half
   EXPECT_EQ(source.messages.back(), "Recording stopped.");
   EXPECT_FALSE(source.recorder.IsRecording());
   EXPECT_FALSE(source.IsWritable());
}

// A recording holds the stick until it stops: whatever else asks for it
// meanwhile (a second recorder, a screenshot) is told the stick is busy,
// once, and nothing more. A recording that stopped by itself (the stick
// full) is read-only again at once and frees the stick for the next.
TEST_F(DataRecorderTest, ARecordingHoldsTheStickUntilItStops)
{
   // The stop of a recording reaches the GUI thread as a queued call.
   const testsupport::OwnApplication application;
   fs::create_directories(Stick());
   FakeRecorderSource source(root);
   source.filesystem->SetMessageSink([&source](const std::string& text) { source.messages.push_back(text); });
   DataRecorder item(&source, 3, QRect(0, 0, 200, 300));
   DataRecorder other(&source, 2, QRect(0, 0, 200, 300));
   for (const bool stoppedByItself : {false, true}) {
      SCOPED_TRACE(stoppedByItself ? "stopped by itself" : "stopped by the pilot");
      source.messages.clear();
      ASSERT_TRUE(item.OnTouch(QPoint(150, 50)));
      ASSERT_TRUE(source.recorder.IsRecording());
      const std::size_t remounts = source.filesystem->GetRemounts().size();
      other.TryStart();
      {
         const core::StickAction screenshot(source.filesystem.get());
         EXPECT_FALSE(screenshot.IsHeld());
      }
      EXPECT_EQ(source.messages, (std::vector<std::string>{"Data is being stored to:\n"
                                                              + (Stick() / "CAN-NOD-13.12.26-12-34-56.dat").string(),
                                                           "USB stick is busy.", "USB stick is busy."}));
      EXPECT_EQ(source.filesystem->GetRemounts().size(), remounts);
      EXPECT_TRUE(source.IsWritable());
      if (stoppedByItself) {
         FillTheStick(source.recorder);
         EXPECT_FALSE(source.recorder.IsRecording());
         EXPECT_TRUE(QTest::qWaitFor([&source] { return !source.IsWritable(); }, 60000)) << "read-only again at once";
      } else {
         EXPECT_TRUE(item.OnTouch(QPoint(20, 50))); // left half
         EXPECT_FALSE(source.IsWritable());
      }
      const core::StickAction next(source.filesystem.get());
      EXPECT_TRUE(next.IsHeld());
      EXPECT_FALSE(source.IsWritable());
   }
}

TEST_F(DataRecorderTest, AStickThatCannotBeWrittenIsReadOnlyAgain)
{
   struct Case
   {
      const char* what;
      bool remounts; // the read-write remount works
      bool folder;   // the stick's folder is there
      bool readOnly; // and cannot be written
      const char* message;
   };
   const Case cases[] = {
      {"remount refused", false, true, false, "USB Write access failed."},
      {"no stick", true, false, false, "Can't create file on USB"},
      {"read-only stick", true, true, true, "Can't create file on USB"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.readOnly && ::geteuid() == 0) {
         continue; // root writes into a read-only folder anyway
      }
      fs::remove_all(Stick());
      if (c.folder) {
         fs::create_directories(Stick());
      } else {
         // Mounting makes a missing mount point; a file standing in its
         // place keeps anything from being created below it.
         fs::create_directories(Stick().parent_path());
         std::ofstream(Stick()).put('x');
      }
      if (c.readOnly) {
         fs::permissions(Stick(), fs::perms::owner_read | fs::perms::owner_exec);
      }
      FakeRecorderSource source(root);
      source.remounts = c.remounts;
      DataRecorder item(&source, 3, QRect(0, 0, 200, 300));
      EXPECT_TRUE(item.OnTouch(QPoint(150, 50)));
      ASSERT_EQ(source.messages.size(), 1u);
      EXPECT_EQ(source.messages.back(), c.message);
      EXPECT_FALSE(source.recorder.IsRecording());
      if (c.remounts) {
         // Written once and read-only again on the way out.
         ASSERT_EQ(source.filesystem->GetRemounts().size(), 2u);
         EXPECT_TRUE(source.filesystem->GetRemounts().front().readWrite);
      }
      EXPECT_FALSE(source.IsWritable());
      if (fs::exists(Stick())) {
         fs::permissions(Stick(), fs::perms::owner_all, fs::perm_options::replace);
      }
   }
}

TEST_F(DataRecorderTest, TheFirstRateOfASecondRecordingCountsFromItsStart)
{
   fs::create_directories(Stick());
   common::FakeMonotonicClock clock(900000);
   FakeRecorderSource source(root);
   DataRecorder item(&source, 3, QRect(0, 0, 200, 300));
   const std::vector<std::uint8_t> kilobyte(1024, 0x5A);

   item.OnTouch(QPoint(150, 50));
   for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(source.recorder.Write(kilobyte));
   }
   item.UpdateRate(clock.Now() + 1000); // not more than a second yet
   EXPECT_TRUE(item.GetRate().empty());
   clock.Advance(1001);
   item.UpdateRate(clock.Now());
   EXPECT_EQ(item.GetRate(), "10.0 kb/s");

   item.OnTouch(QPoint(20, 50));
   item.OnTouch(QPoint(150, 50)); // a second recording
   ASSERT_TRUE(source.recorder.IsRecording());
   EXPECT_TRUE(item.GetRate().empty()) << "the last recording's rate is gone";
   ASSERT_TRUE(source.recorder.Write(kilobyte));
   clock.Advance(1001);
   item.UpdateRate(clock.Now());
   EXPECT_EQ(item.GetRate(), "1.0 kb/s");
   source.recorder.Stop();
}

} // namespace datarecordertest
