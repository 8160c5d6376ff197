// Actions on the USB stick off the board: one holds the stick from its first
// step to its last; whatever else asks for the stick meanwhile is told
// "USB stick is busy." once and changes nothing.

#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::Filesystem;
using core::StickAction;
using Result = Filesystem::StepResult;
using T = Filesystem::Type;

class StickActionTest : public testing::Test
{
protected:
   void SetUp() override
   {
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "stick-action"
           / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(root);
      fs::create_directories(root);
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      table.emplace(board);
      table->SetMessageSink([this](const std::string& text) { posted.push_back(text); });
      table->SetRemountFunction([this](const Filesystem::Partition&, bool readWrite) {
         return readWrite ? writeWorks : readOnlyWorks;
      });
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
   }
   void TearDown() override
   {
      testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
      table.reset();
      ::unsetenv("TARVO_ROOT");
      fs::remove_all(root);
   }
   // The stick's line of the mount table: "rw", "ro" or "" when unmounted.
   std::string StickMode() const
   {
      std::ifstream mtab(root / "etc/mtab");
      const std::string point = table->GetPartition(T::Usb).mountPoint.string();
      std::string device, dir, type, mode;
      while (mtab >> device >> dir >> type >> mode) {
         std::string rest;
         std::getline(mtab, rest);
         if (dir == point) {
            return mode;
         }
      }
      return {};
   }
   std::size_t StickCalls() const { return table->GetMountCalls().size(); }

   fs::path root;
   const update::ModelData board{zodarez::UBoot::Variables{}};
   std::optional<Filesystem> table;
   std::vector<std::string> posted;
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
          StickAction second(&f);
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
         StickAction first(&*table);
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
      const StickAction next(&*table);
      EXPECT_TRUE(next.IsHeld());
      EXPECT_EQ(posted.size(), 1u);
   }
}

// The realistic second: asked from the events the first action's own mount
// runs while the stick takes its time (a key pressed meanwhile).
TEST_F(StickActionTest, AnActionAskedDuringTheFirstsMountIsBusyAndTheFirstCompletes)
{
   bool secondHeld = true;
   int waits = 0;
   table->SetWaitingCallback([&] {
      if (waits++ == 0) {
         StickAction second(&*table);
         secondHeld = second.IsHeld();
      }
   });
   // A mount that answers only after the wait has run once.
   table->SetRemountFunction([&](const Filesystem::Partition&, bool) {
      while (waits == 0) {
         std::this_thread::yield();
      }
      return true;
   });
   {
      StickAction first(&*table);
      EXPECT_EQ(first.MountRW(), Result::Done);
   }
   EXPECT_FALSE(secondHeld);
   EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
   EXPECT_EQ(StickMode(), "ro");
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
         StickAction action(&*table);
         EXPECT_EQ(c.asksWrite ? action.MountRW() : action.MountRO(), c.step);
         EXPECT_EQ(action.Folder(), table->GetPartition(T::Usb).mountPoint);
      }
      const std::vector<Filesystem::Remount> asked(table->GetRemounts().begin() + static_cast<long>(before),
                                                   table->GetRemounts().end());
      EXPECT_EQ(asked, c.remounts);
      EXPECT_EQ(posted, c.posted);
      EXPECT_FALSE(StickAction::IsTaken(*table));
   }
}

// A recording goes on after the button that started it: the stick stays
// held while it records, and the first action asked after it stopped sets
// the stick read-only and goes ahead.
TEST_F(StickActionTest, AnActionThatGoesOnHoldsTheStickUntilItEnds)
{
   bool recording = true;
   {
      StickAction start(&*table);
      ASSERT_EQ(start.MountRW(), Result::Done);
      start.GoOnWhile([&recording] { return recording; });
   }
   EXPECT_EQ(StickMode(), "rw");
   {
      const StickAction screenshot(&*table);
      EXPECT_FALSE(screenshot.IsHeld());
   }
   EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
   EXPECT_EQ(StickMode(), "rw");
   recording = false; // stopped by itself: the stick full
   {
      StickAction screenshot(&*table);
      EXPECT_TRUE(screenshot.IsHeld());
      EXPECT_EQ(StickMode(), "ro");
   }
   EXPECT_EQ(posted.size(), 1u);
   // Stopped by the pilot: ended at once.
   recording = true;
   {
      StickAction start(&*table);
      ASSERT_EQ(start.MountRW(), Result::Done);
      start.GoOnWhile([&recording] { return recording; });
   }
   recording = false;
   StickAction::EndFinished(&*table);
   EXPECT_FALSE(StickAction::IsTaken(*table));
   EXPECT_EQ(StickMode(), "ro");
}

} // namespace
