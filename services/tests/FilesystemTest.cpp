// The partition table off the board: mounts are recorded and kept in the
// rooted mount table; formatting runs the real mkfs on sparse image files.
// The actions on the USB stick, one at a time.

#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"

#include "services/tests/support/NetworkFakes.h"
#include "services/tests/support/Programs.h"

#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using servicestest::Has;
using core::Filesystem;
using T = Filesystem::Type;
using Result = Filesystem::StepResult;

class FilesystemTest : public testing::Test
{
protected:
   void SetUp() override
   {
      // The process in the name: the same tests also run as a ThreadSanitizer
      // program beside this one.
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / ("partition-" + std::to_string(::getpid()))
           / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(root);
      fs::create_directories(root);
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      table.emplace(board);
      table->SetMessageSink([this](const std::string& text) { posted.push_back(text); });
   }
   void TearDown() override
   {
      // A failure inside a capture wrote its message there too.
      if (capturing) {
         EndCapture();
      }
      if (HasFailure() && !captured.empty()) {
         std::cout << captured << std::flush;
      }
      table.reset();
      ::unsetenv("TARVO_ROOT");
      fs::remove_all(root);
   }

   struct Output
   {
      std::string out;
      std::string err;
   };
   // Standard output and error until EndCapture; what they carried is kept
   // and printed when the test fails.
   void Capture()
   {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      capturing = true;
   }
   Output EndCapture()
   {
      Output o{testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
      capturing = false;
      captured += "--- captured standard output ---\n" + o.out + "--- captured standard error ---\n" + o.err;
      return o;
   }
   std::string Point(T type) const { return table->GetPartition(type).mountPoint.string(); }
   // The stick's steps last until the wait has thrown (the screen's events
   // failed), which it does on its first turn after `thrown` is cleared.
   void ThrowDuringStickSteps()
   {
      table->SetRemountFunction([this](const Filesystem::Partition& p, bool) {
         while (p.type == T::Usb && !thrown.load()) {
            std::this_thread::yield(); // the step outlasts the throw
         }
         return true;
      });
      table->SetWait(throwing);
   }

   fs::path root;
   const update::ModelData board{zodarez::UBoot::Variables{}};
   std::optional<Filesystem> table;
   std::vector<std::string> posted;
   bool capturing = false;
   std::string captured;
   std::atomic<bool> thrown{true};
   common::WaitFunction throwing{[this] {
      if (!thrown.exchange(true)) {
         throw std::runtime_error("drawing failed");
      }
   }};
};

TEST_F(FilesystemTest, TheTableByTypeUnderTheRoot)
{
   const struct
   {
      T type;
      const char* device;
      const char* mountPoint;
      const char* fsType;
   } rows[] = {
      {T::None, "", "", ""},
      {T::Boot, "", "/boot", "vfat"},
      {T::Data, "/dev/mmcblk0p11", "/dev/mmcblk0p11", "raw"},
      {T::Database, "/dev/mmcblk0p12", "/db", "btrfs"},
      {T::Swap, "/dev/mmcblk0p13", "/swap", "btrfs"},
      {T::Maps, "/dev/mmcblk0p14", "/map", "ext4"},
      {T::Usb, "/dev/sda1", "/tmp/sda1", "vfat"},
   };
   for (const auto& r : rows) {
      const Filesystem::Partition& p = table->GetPartition(r.type);
      EXPECT_EQ(p.type, r.type);
      EXPECT_EQ(p.device, *r.device ? root.string() + r.device : "");
      EXPECT_EQ(p.mountPoint.string(), *r.mountPoint ? root.string() + r.mountPoint : "");
      EXPECT_EQ(p.fsType, r.fsType);
   }
   // Booted from SPI flash the partitions lie on the second device.
   zodarez::UBoot::SetBootSourceReader([] { return std::optional<std::uint8_t>(3); });
   const update::ModelData spi;
   zodarez::UBoot::SetBootSourceReader({});
   const Filesystem fromSpi(spi);
   const std::pair<T, const char*> spiDevices[] = {
      {T::None, ""},
      {T::Boot, ""},
      {T::Root, ""},
      {T::Data, "/dev/mmcblk1p6"},
      {T::Database, "/dev/mmcblk1p7"},
      {T::Swap, "/dev/mmcblk1p8"},
      {T::Maps, "/dev/mmcblk1p9"},
      {T::Usb, "/dev/sda1"},
   };
   for (const auto& [type, device] : spiDevices) {
      EXPECT_EQ(fromSpi.GetPartition(type).device, *device ? root.string() + device : "") << static_cast<int>(type);
   }
   EXPECT_EQ(table->GetPartition(T::Root).fsType, "squashfs");
   EXPECT_EQ(table->GetPartition(T::Root).device, "");
}

TEST_F(FilesystemTest, MountsFollowTheMountTable)
{
   Capture();
   for (T t : {T::None, T::Boot, T::Root}) {
      EXPECT_TRUE(table->TryMountRW(t));
      EXPECT_TRUE(table->TryMountRO(t));
   }
   EXPECT_TRUE(table->GetMountCalls().empty()); // nothing to mount
   EXPECT_FALSE(table->IsMounted(T::Database));
   EXPECT_TRUE(table->TryMountRW(T::Database));
   EXPECT_TRUE(fs::is_directory(Point(T::Database))); // the mount point was made
   EXPECT_TRUE(table->IsMounted(T::Database));
   EXPECT_TRUE(table->TryMountRW(T::Database));
   EXPECT_TRUE(table->TryMountRW(T::Maps));
   EXPECT_TRUE(table->TryMountRO(T::Maps));
   const std::string out = EndCapture().out;
   const std::vector<Filesystem::MountCall> expected = {
      {T::Database, true, false, "commit=1"},
      {T::Database, true, true, "commit=1"},
      {T::Maps, true, false, ""},
      {T::Maps, false, true, ""},
   };
   EXPECT_EQ(table->GetMountCalls(), expected);
   EXPECT_NE(out.find("(Re)Mounted " + Point(T::Maps) + " as RO.\n"), std::string::npos) << out;

   Capture();
   EXPECT_TRUE(table->Unmount(T::Maps));
   EXPECT_FALSE(table->IsMounted(T::Maps));
   EXPECT_TRUE(table->IsMounted(T::Database));
   const Output unmounted = EndCapture();
   EXPECT_EQ(unmounted.out, "Unmounting " + Point(T::Maps) + " ... Done.\n");
   Capture();
   EXPECT_FALSE(table->Unmount(T::Maps)); // not mounted: false and silent
   const Output again = EndCapture();
   EXPECT_EQ(again.out, "");
   EXPECT_EQ(unmounted.err + again.err, "");
}

// The stick is mounted where its files go only while the mount table has
// its device on its mount point: another device there, or none, is the
// display's own disk.
TEST_F(FilesystemTest, TheStickCountsAsMountedOnlyWithItsOwnDevice)
{
   struct Case
   {
      const char* name;
      std::string table;
      bool mounted;
      bool ofDevice;
   };
   const std::string point = Point(T::Usb);
   const std::string device = table->GetPartition(T::Usb).device;
   for (const Case& c :
        {Case{"its device", device + " " + point + " vfat rw 0 0\n", true, true},
         Case{"another device", "/dev/mmcblk0p12 " + point + " btrfs rw 0 0\n", true, false},
         Case{"below it", device + " " + point + "/x vfat rw 0 0\n", false, false}, Case{"none", "", false, false}}) {
      SCOPED_TRACE(c.name);
      fs::create_directories(root / "etc");
      std::ofstream(root / "etc/mtab", std::ios::trunc) << c.table;
      EXPECT_EQ(table->IsMounted(T::Usb), c.mounted);
      EXPECT_EQ(table->IsMountOfDevice(T::Usb), c.ofDevice);
   }
}

TEST_F(FilesystemTest, FilesOfOneExtensionDirectlyInAFolder)
{
   const fs::path folder = root / "tmp/sda1/tracks";
   fs::create_directories(folder / "nested.gpx");
   for (const char* name : {"a.gpx", "TRACK.GPX", "b.gpx.txt", "nested.gpx/c.gpx", "d.gpx"}) {
      std::ofstream(folder / name) << "x";
   }
   std::vector<fs::path> files = table->GetFiles(T::Usb, "tracks", ".gpx");
   std::sort(files.begin(), files.end());
   EXPECT_EQ(files, (std::vector<fs::path>{folder / "a.gpx", folder / "d.gpx"}));
   EXPECT_TRUE(table->GetFiles(T::Usb, "missing", ".gpx").empty());
}

TEST_F(FilesystemTest, FreeSpaceIsZeroWithoutAMedium)
{
   Capture();
   EXPECT_EQ(table->GetSpace(T::Usb), 0u); // no mount point at all
   EXPECT_NE(EndCapture().err.find("Partition::GetSpace() error: "), std::string::npos);
   fs::create_directories(Point(T::Maps));
   Capture();
   EXPECT_GT(table->GetSpace(T::Maps), 0u);
   EXPECT_EQ(EndCapture().out.rfind(Point(T::Maps) + ": C ", 0), 0u);
}

TEST_F(FilesystemTest, GuardsPostTheirFailuresAndTheLastOneEndsReadOnly)
{
   bool usbPresent = false;
   bool readOnlyWorks = true;
   table->SetRemountFunction(
      [&](const Filesystem::Partition& p, bool rw) { return p.type != T::Usb ? (rw || readOnlyWorks) : usbPresent; });
   Capture();
   {
      const core::MountGuard noStick(*table, T::Usb);
      EXPECT_FALSE(noStick.GetPath().first);
      const core::MountGuard told(*table, T::Usb, "USB stick was not detected.");
   }
   EXPECT_EQ(posted, (std::vector<std::string>{"Error: Write access to (" + Point(T::Usb) + ") failed.",
                                               "USB stick was not detected."}));
   posted.clear();
   // Overlapping guards: the partition stays writable until the last goes.
   {
      const core::MountGuard first(*table, T::Maps);
      EXPECT_EQ(first.GetPath(), std::make_pair(true, fs::path(Point(T::Maps))));
      auto second = std::make_unique<core::MountGuard>(*table, T::Maps);
      {
         const core::MountGuard third(*table, T::Maps);
      }
      second.reset();
      ASSERT_FALSE(table->GetRemounts().empty());
      EXPECT_TRUE(table->GetRemounts().back().readWrite);
   }
   EXPECT_EQ(table->GetRemounts().back(), (Filesystem::Remount{T::Maps, false}));
   EXPECT_EQ(std::count_if(table->GetRemounts().begin(), table->GetRemounts().end(),
                           [](const Filesystem::Remount& r) { return r.type == T::Maps && !r.readWrite; }),
             1);
   // The database partition stays writable.
   {
      const core::MountGuard db(*table, T::Database);
   }
   EXPECT_EQ(table->GetRemounts().back(), (Filesystem::Remount{T::Database, true}));
   readOnlyWorks = false;
   {
      const core::MountGuard map(*table, T::Maps);
   }
   EXPECT_EQ(posted, (std::vector<std::string>{"Error: Mount RO (" + Point(T::Maps) + ") failed."}));
   EndCapture();
}

// A stick that does not answer holds only the worker that mounts it: the
// thread that asked goes on with its queued calls and timer ticks through
// the wait, and gets the stick's answer and log line once it
// comes. The stick's answer is released from a tick.
TEST_F(FilesystemTest, AStickThatDoesNotAnswerLeavesTheCallingThreadItsEvents)
{
   networktest::CoreApp();
   const std::thread::id caller = std::this_thread::get_id();
   std::mutex mutex;
   std::condition_variable answered;
   bool released = false;
   bool answer = false;
   std::thread::id stepThread;
   table->SetRemountFunction([&](const Filesystem::Partition& p, bool) {
      if (p.type != T::Usb) {
         return true;
      }
      std::unique_lock lock(mutex);
      stepThread = std::this_thread::get_id();
      // Only a broken wait gets here without a release: it fails, not hangs.
      return answered.wait_for(lock, std::chrono::seconds(20), [&] { return released; }) && answer;
   });
   int waits = 0;
   common::WaitFunction wait([&] {
      ++waits;
      QCoreApplication::processEvents();
   });
   table->SetWait(wait);
   for (const bool works : {false, true}) {
      SCOPED_TRACE(works);
      {
         const std::lock_guard lock(mutex);
         released = false;
         answer = works;
      }
      bool queued = false;
      int ticks = 0;
      QMetaObject::invokeMethod(
         QCoreApplication::instance(), [&] { queued = true; }, Qt::QueuedConnection);
      QTimer timer;
      timer.setInterval(1);
      QObject::connect(&timer, &QTimer::timeout, [&] {
         if (++ticks >= 3 && queued) {
            const std::lock_guard lock(mutex);
            released = true;
            answered.notify_all();
         }
      });
      timer.start();
      Capture();
      const bool mounted = table->TryMountRW(T::Usb);
      const auto [out, err] = EndCapture();
      timer.stop();
      EXPECT_TRUE(queued);
      EXPECT_GE(ticks, 3);
      EXPECT_NE(stepThread, caller);
      EXPECT_EQ(mounted, works);
      EXPECT_EQ(table->IsMounted(T::Usb), works);
      if (works) {
         EXPECT_EQ(out, "(Re)Mounted " + Point(T::Usb) + " as RW.\n");
      } else {
         EXPECT_EQ(err, "Mount RW " + table->GetPartition(T::Usb).device + " to " + Point(T::Usb) + " failed.\n");
      }
   }
   // The unmount's sync goes the same way and answers as before.
   Capture();
   EXPECT_TRUE(table->Unmount(T::Usb));
   EXPECT_EQ(EndCapture().out, "Unmounting " + Point(T::Usb) + " ... Done.\n");
   EXPECT_FALSE(table->IsMounted(T::Usb));
   EXPECT_GT(waits, 0);
}

// A stick step that only ends when the test says so: the latch the remount
// function of a slow stick waits on.
class StickLatch
{
public:
   // The remount function: the stick's steps wait while the latch is shut.
   Filesystem::RemountFunction Remount(bool answer)
   {
      return [this, answer](const Filesystem::Partition& p, bool) {
         if (p.type != T::Usb) {
            return true;
         }
         std::unique_lock lock(m_mutex);
         ++m_steps;
         // Only a broken wait gets here without a release: it fails, not hangs.
         return m_opened.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; }) && answer;
      };
   }
   void Open()
   {
      const std::lock_guard lock(m_mutex);
      m_open = true;
      m_opened.notify_all();
   }
   bool IsOpen()
   {
      const std::lock_guard lock(m_mutex);
      return m_open;
   }
   int Steps()
   {
      const std::lock_guard lock(m_mutex);
      return m_steps;
   }

private:
   std::mutex m_mutex;
   std::condition_variable m_opened;
   bool m_open = false;
   int m_steps = 0;
};

// A second stick step asked from an event while a slow first one waits (a
// screenshot key, a second press of Backup) is answered at once: refused as
// busy, nothing done, one message the pilot understands. The ticks go on
// meanwhile, and the first step answers what it did, whichever way it went.
TEST_F(FilesystemTest, AStickStepAskedDuringAnotherIsRefusedAtOnceAndTheTicksGoOn)
{
   networktest::CoreApp();
   common::WaitFunction wait([] { QCoreApplication::processEvents(); });
   table->SetWait(wait);
   Capture();
   ASSERT_TRUE(table->TryMountRO(T::Usb)); // so that an unmount would have a step to do
   EndCapture();
   // What the second step is: each one is asked during its own slow first.
   struct Second
   {
      const char* name;
      const char* logged; // the step refused, as the log names it
      std::function<bool(const Filesystem&)> ask;
   };
   const Second seconds[] = {
      {"mount RW", "mount RW", [](const Filesystem& f) { return f.TryMountRW(T::Usb); }},
      {"mount RO", "mount RO", [](const Filesystem& f) { return f.TryMountRO(T::Usb); }},
      {"unmount", "unmount", [](const Filesystem& f) { return f.Unmount(T::Usb); }},
      {"guard", "mount RW", [](const Filesystem& f) { return core::MountGuard(f, T::Usb).IsWritable(); }},
   };
   for (const bool works : {true, false}) {
      for (const Second& second : seconds) {
         SCOPED_TRACE(std::string(second.name) + (works ? ", first works" : ", first fails"));
         StickLatch latch;
         table->SetRemountFunction(latch.Remount(works));
         posted.clear();
         const std::size_t callsBefore = table->GetMountCalls().size();
         int ticks = 0;
         int ticksAtSecond = -1;
         bool secondAnswer = true;
         bool latchShutAtAnswer = false;
         QTimer timer;
         timer.setInterval(1);
         QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            if (ticksAtSecond < 0 && latch.Steps() == 1) {
               secondAnswer = second.ask(*table);
               latchShutAtAnswer = !latch.IsOpen();
               ticksAtSecond = ticks;
            } else if (ticksAtSecond >= 0 && ticks >= ticksAtSecond + 3) {
               latch.Open();
            }
         });
         timer.start();
         Capture();
         const bool first = table->TryMountRW(T::Usb);
         const std::string err = EndCapture().err;
         timer.stop();
         // The second answered while the first still waited, and changed nothing.
         ASSERT_GE(ticksAtSecond, 0);
         EXPECT_FALSE(secondAnswer);
         EXPECT_TRUE(latchShutAtAnswer);
         EXPECT_GE(ticks, ticksAtSecond + 3);
         EXPECT_EQ(latch.Steps(), 1);
         EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
         EXPECT_NE(err.find("USB stick busy with another step: " + std::string(second.logged) + " of "),
                   std::string::npos)
            << err;
         // The first answers what it did, and the table shows it.
         EXPECT_EQ(first, works);
         ASSERT_TRUE(table->IsMounted(T::Usb));
         std::ifstream mtab(root / "etc/mtab");
         const std::string mounts((std::istreambuf_iterator<char>(mtab)), std::istreambuf_iterator<char>());
         EXPECT_NE(mounts.find(Point(T::Usb) + " vfat " + (works ? "rw" : "ro")), std::string::npos) << mounts;
         // Only the first was asked of the stick.
         ASSERT_EQ(table->GetMountCalls().size(), callsBefore + 1);
         EXPECT_EQ(table->GetMountCalls().back(), (Filesystem::MountCall{T::Usb, true, true, ""}));
         // The stick is free again: back to read-only, as the next step finds it.
         table->SetRemountFunction([](const Filesystem::Partition&, bool) { return true; });
         Capture();
         EXPECT_TRUE(table->TryMountRO(T::Usb));
         EndCapture();
      }
   }
}

// A wait that throws while a stick step runs (the screen's events failed):
// the step still ends, its worker is joined, what it did is recorded, and
// the caller gets the exception. The next stick step runs.
TEST_F(FilesystemTest, AThrowingWaitEndsTheStickStepCleanly)
{
   ThrowDuringStickSteps();
   struct Step
   {
      const char* name;
      std::function<bool(const Filesystem&)> run;
      bool mountedAfter;
      // The mount is held until the wait has thrown; the unmount's kernel
      // step (a sync) may end before the wait's first turn, and then it
      // simply ends.
      bool held;
   };
   const Step steps[] = {
      {"mount read-write", [](const Filesystem& f) { return f.TryMountRW(T::Usb); }, true, true},
      {"unmount", [](const Filesystem& f) { return f.Unmount(T::Usb); }, false, false},
   };
   Capture();
   for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      thrown = false;
      if (step.held) {
         EXPECT_THROW(step.run(*table), std::runtime_error);
      } else {
         try {
            step.run(*table);
         } catch (const std::runtime_error&) {
         }
      }
      EXPECT_EQ(table->IsMounted(T::Usb), step.mountedAfter);
   }
   thrown = true; // the mount below is not held
   ASSERT_GE(table->GetRemounts().size(), 1u);
   EXPECT_EQ(table->GetRemounts().back(), (Filesystem::Remount{T::Usb, true}));
   // The stick is free: the next step runs and nothing was refused.
   table->SetWait(common::Wait::None());
   EXPECT_TRUE(table->TryMountRO(T::Usb));
   EXPECT_TRUE(table->IsMounted(T::Usb));
   EXPECT_EQ(table->GetRemounts().back(), (Filesystem::Remount{T::Usb, false}));
   EndCapture();
   EXPECT_TRUE(posted.empty()) << posted.front();
}

TEST_F(FilesystemTest, FormatOfTheUsbStickUnmountsItAndStartsNothing)
{
   Capture();
   ASSERT_TRUE(table->TryMountRW(T::Usb));
   EXPECT_FALSE(table->Format(T::Usb));
   const Output o = EndCapture();
   EXPECT_EQ(o.err, "Unknown partition label\n");
   EXPECT_EQ(o.out.find("Formatting"), std::string::npos);
   EXPECT_FALSE(table->IsMounted(T::Usb));
}

// mkfs.btrfs needs more than 110 MiB; the images are sparse.
TEST_F(FilesystemTest, FormatRunsMkfsWithTheLabelAndMountsReadOnly)
{
   if (!Has("mkfs.ext4") || !Has("mkfs.btrfs") || !Has("blkid")) {
      GTEST_SKIP() << "mkfs.ext4, mkfs.btrfs or blkid not installed";
   }
   const struct
   {
      T type;
      const char* label;
      const char* fsType;
   } cases[] = {{T::Maps, "Map", "ext4"}, {T::Database, "Data", "btrfs"}};
   for (const auto& c : cases) {
      const std::string image = (root / (std::string(c.label) + ".img")).string();
      ASSERT_EQ(std::system(("truncate -s 256M '" + image + "'").c_str()), 0);
      table->SetDevice(c.type, image);
      Capture();
      const bool formatted = table->Format(c.type);
      const std::string out = EndCapture().out;
      EXPECT_TRUE(formatted) << c.label;
      EXPECT_NE(out.find("Formatting " + image + " ...\n"), std::string::npos) << out;
      EXPECT_EQ(table->GetRemounts().back(), (Filesystem::Remount{c.type, false}));
      const std::string blkid = servicestest::Output("blkid -o export '" + image + "'");
      EXPECT_NE(blkid.find(std::string("LABEL=") + c.label + "\n"), std::string::npos) << blkid;
      EXPECT_NE(blkid.find(std::string("TYPE=") + c.fsType + "\n"), std::string::npos) << blkid;
   }
}

// A failing mkfs is a failed format: nothing is mounted as if it worked.
TEST_F(FilesystemTest, AFailedMkfsIsAFailedFormat)
{
   if (!Has("mkfs.ext4")) {
      GTEST_SKIP() << "mkfs.ext4 not installed";
   }
   table->SetDevice(T::Maps, (root / "no/such/folder/map.img").string());
   const std::size_t before = table->GetRemounts().size();
   Capture();
   EXPECT_FALSE(table->Format(T::Maps));
   const std::string err = EndCapture().err;
   EXPECT_NE(err.find("Format error:\n "), std::string::npos) << err;
   EXPECT_EQ(table->GetRemounts().size(), before);
   EXPECT_FALSE(table->IsMounted(T::Maps));
}

// Actions on the USB stick: one holds the stick from its first step to its
// last; whatever else asks for the stick meanwhile is told "USB stick is
// busy." once and changes nothing.
class StickActionTest : public FilesystemTest
{
protected:
   void SetUp() override
   {
      FilesystemTest::SetUp();
      table->SetRemountFunction(
         [this](const Filesystem::Partition&, bool readWrite) { return readWrite ? writeWorks : readOnlyWorks; });
      Capture(); // ended by the fixture's TearDown
   }
   // The stick's line of the mount table: "rw", "ro" or "" when unmounted.
   std::string StickMode() const
   {
      std::ifstream mtab(root / "etc/mtab");
      std::string device, dir, type, mode;
      while (mtab >> device >> dir >> type >> mode) {
         std::string rest;
         std::getline(mtab, rest);
         if (dir == Point(T::Usb)) {
            return mode;
         }
      }
      return {};
   }
   std::size_t StickCalls() const { return table->GetMountCalls().size(); }

   bool writeWorks = true;
   bool readOnlyWorks = true;
};

TEST_F(StickActionTest, WhatAsksForTheStickDuringAnActionIsBusyOnceAndChangesNothing)
{
   struct Second
   {
      const char* what;
      std::function<bool(const Filesystem&)> ask; // true when it got anything done
   };
   const Second seconds[] = {
      {"another action",
       [](const Filesystem& f) {
          core::StickAction second(&f);
          // Its steps do nothing and tell nothing more.
          const bool stepped = second.MountRW() != Result::Busy || second.MountRO() != Result::Busy;
          return second.IsHeld() || stepped;
       }},
      {"a mount outside any action", [](const Filesystem& f) { return f.TryMountRO(T::Usb); }},
      {"a write guard", [](const Filesystem& f) { return core::MountGuard(f, T::Usb).IsWritable(); }},
   };
   for (const Second& second : seconds) {
      SCOPED_TRACE(second.what);
      posted.clear();
      {
         core::StickAction first(&*table);
         ASSERT_TRUE(first.IsHeld());
         ASSERT_EQ(first.MountRW(), Result::Done);
         const std::size_t calls = StickCalls();
         EXPECT_FALSE(second.ask(*table));
         EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
         EXPECT_EQ(StickCalls(), calls);
         EXPECT_EQ(StickMode(), "rw");
         // The first goes on with its stick.
         EXPECT_EQ(first.MountRW(), Result::Done);
      }
      // It ends read-only, and the stick is free for the next.
      EXPECT_EQ(StickMode(), "ro");
      EXPECT_EQ(table->GetMountCalls().back(), (Filesystem::MountCall{T::Usb, false, true, ""}));
      const core::StickAction next(&*table);
      EXPECT_TRUE(next.IsHeld());
      EXPECT_EQ(posted.size(), 1u);
   }
}

// The realistic second: asked from the events the first action's own mount
// runs while the stick takes its time (a key pressed meanwhile).
TEST_F(StickActionTest, AnActionAskedDuringTheFirstsMountIsBusyAndTheFirstCompletes)
{
   bool secondHeld = true;
   std::atomic<int> waits{0};
   common::WaitFunction wait([&] {
      if (waits++ == 0) {
         core::StickAction second(&*table);
         secondHeld = second.IsHeld();
      }
   });
   table->SetWait(wait);
   // A mount that answers only after the wait has run once.
   table->SetRemountFunction([&](const Filesystem::Partition&, bool) {
      while (waits == 0) {
         std::this_thread::yield();
      }
      return true;
   });
   {
      core::StickAction first(&*table);
      EXPECT_EQ(first.MountRW(), Result::Done);
   }
   EXPECT_FALSE(secondHeld);
   EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
   EXPECT_EQ(StickMode(), "ro");
   table->SetWait(common::Wait::None());
}

TEST_F(StickActionTest, StepsAnswerDoneOrFailedAndAWriterEndsReadOnly)
{
   struct Case
   {
      const char* what;
      bool writeWorks;
      bool readOnlyWorks;
      bool asksWrite;
      Result step;
      std::vector<Filesystem::Remount> remounts; // asked of the stick, in order
      std::vector<std::string> posted;
   };
   const std::string roFailed = "Error: Mount RO (" + table->GetPartition(T::Usb).mountPoint.string() + ") failed.";
   const Case cases[] = {
      {"written", true, true, true, Result::Done, {{T::Usb, true}, {T::Usb, false}}, {}},
      // A write-protected stick is left read-only.
      {"write refused", false, true, true, Result::Failed, {{T::Usb, true}, {T::Usb, false}}, {}},
      {"only read", true, true, false, Result::Done, {{T::Usb, false}}, {}},
      {"read refused", true, false, false, Result::Failed, {{T::Usb, false}}, {}},
      // The pilot must not pull a stick left writable.
      {"not read-only again", true, false, true, Result::Done, {{T::Usb, true}, {T::Usb, false}}, {roFailed}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      writeWorks = c.writeWorks;
      readOnlyWorks = c.readOnlyWorks;
      posted.clear();
      const std::size_t before = table->GetRemounts().size();
      {
         core::StickAction action(&*table);
         EXPECT_EQ(c.asksWrite ? action.MountRW() : action.MountRO(), c.step);
         EXPECT_EQ(action.Folder(), table->GetPartition(T::Usb).mountPoint);
      }
      const std::vector<Filesystem::Remount> asked(table->GetRemounts().begin() + static_cast<long>(before),
                                                   table->GetRemounts().end());
      EXPECT_EQ(asked, c.remounts);
      EXPECT_EQ(posted, c.posted);
      EXPECT_FALSE(core::StickAction::IsTaken(*table));
   }
}

// The wait throws while the action's write mount runs (the screen's events
// failed): the mount went through, and the action's end sets the stick
// read-only again and frees it.
TEST_F(StickActionTest, AThrowingWaitDuringTheWriteMountEndsReadOnly)
{
   ThrowDuringStickSteps();
   thrown = false;
   {
      core::StickAction action(&*table);
      EXPECT_THROW(action.MountRW(), std::runtime_error);
      EXPECT_EQ(StickMode(), "rw");
   }
   EXPECT_EQ(StickMode(), "ro");
   EXPECT_EQ(table->GetRemounts().back(), (Filesystem::Remount{T::Usb, false}));
   EXPECT_FALSE(core::StickAction::IsTaken(*table));
   EXPECT_TRUE(posted.empty()) << posted.front();
   table->SetWait(common::Wait::None());
}

// The wait throws while the action's end sets the stick read-only: the
// mount went through, and the log says the stick is read-only.
TEST_F(StickActionTest, AThrowingWaitAtTheEndLogsTheStickReadOnly)
{
   ThrowDuringStickSteps();
   {
      core::StickAction action(&*table);
      ASSERT_EQ(action.MountRW(), Filesystem::StepResult::Done);
      thrown = false;
   }
   EXPECT_EQ(StickMode(), "ro");
   EXPECT_FALSE(core::StickAction::IsTaken(*table));
   const std::string log = EndCapture().err;
   Capture();
   EXPECT_NE(log.find("USB stick set read-only at the end of an action; its wait ended with: drawing failed"),
             std::string::npos)
      << log;
   table->SetWait(common::Wait::None());
}

// A recording goes on after the button that started it: the stick stays
// held while it records, and the first action asked after it stopped sets
// the stick read-only and goes ahead.
TEST_F(StickActionTest, AnActionThatGoesOnHoldsTheStickUntilItEnds)
{
   bool recording = true;
   {
      core::StickAction start(&*table);
      ASSERT_EQ(start.MountRW(), Result::Done);
      start.GoOnWhile([&recording] { return recording; });
   }
   EXPECT_EQ(StickMode(), "rw");
   {
      const core::StickAction screenshot(&*table);
      EXPECT_FALSE(screenshot.IsHeld());
   }
   EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
   EXPECT_EQ(StickMode(), "rw");
   recording = false; // stopped by itself: the stick full
   {
      core::StickAction screenshot(&*table);
      EXPECT_TRUE(screenshot.IsHeld());
      EXPECT_EQ(StickMode(), "ro");
   }
   EXPECT_EQ(posted.size(), 1u);
   // Stopped by the pilot: ended at once.
   recording = true;
   {
      core::StickAction start(&*table);
      ASSERT_EQ(start.MountRW(), Result::Done);
      start.GoOnWhile([&recording] { return recording; });
   }
   recording = false;
   core::StickAction::EndFinished(&*table);
   EXPECT_FALSE(core::StickAction::IsTaken(*table));
   EXPECT_EQ(StickMode(), "ro");
}

// The wait throws while a finished recording's stick goes back to
// read-only: the exception reaches whoever asked, and the stick is free
// for the next action all the same.
TEST_F(StickActionTest, AThrowingWaitWhileAFinishedActionEndsFreesTheStick)
{
   bool recording = false;
   ThrowDuringStickSteps();
   struct Asker
   {
      const char* what;
      std::function<void()> ask;
   };
   const Asker askers[] = {
      {"the next action", [this] { core::StickAction next(&*table); }},
      {"the recording's stop", [this] { core::StickAction::EndFinished(&*table); }},
   };
   for (const Asker& asker : askers) {
      SCOPED_TRACE(asker.what);
      {
         thrown = true;
         core::StickAction start(&*table);
         ASSERT_EQ(start.MountRW(), Result::Done);
         recording = true;
         start.GoOnWhile([&recording] { return recording; });
      }
      recording = false;
      thrown = false;
      EXPECT_THROW(asker.ask(), std::runtime_error);
      EXPECT_FALSE(core::StickAction::IsTaken(*table));
      EXPECT_EQ(StickMode(), "ro"); // the step itself went through
      thrown = true;
      const core::StickAction next(&*table);
      EXPECT_TRUE(next.IsHeld());
   }
   EXPECT_TRUE(posted.empty()) << posted.front();
   table->SetWait(common::Wait::None());
}

} // namespace
