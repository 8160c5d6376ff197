#pragma once

#include "services/partition/Filesystem.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace core {

// One thing done with the USB stick (a backup, a screenshot, an import, a
// recording...): it holds the stick from its first step to its last. There
// is one stick (one partition table), so one action at a time: an action
// asked while another holds the stick (from the events a wait of the first
// runs, or a key pressed meanwhile) tells the pilot "USB stick is busy."
// once, holds nothing, and its caller does nothing else.
//
// Its steps answer done, failed or busy; the caller posts its own message
// for a failure and none for busy (told already). When the action asked
// for write access, the stick is read-only again when it ends. GUI thread.
class StickAction
{
public:
   // filesystem: the partition table the steps go through and the pilot's
   // messages go to; null: no stick to share, every step fails.
   explicit StickAction(const Filesystem* filesystem);
   ~StickAction();
   StickAction(const StickAction&) = delete;
   StickAction& operator=(const StickAction&) = delete;

   // Whether this action has the stick; false: another has it (told).
   bool IsHeld() const noexcept { return m_held; }
   explicit operator bool() const noexcept { return m_held; }

   Filesystem::StepResult MountRW();
   Filesystem::StepResult MountRO();
   bool IsMounted() const;
   // Asked before each step that writes to the stick (and again before a
   // finished file takes its name): whether the stick is still mounted
   // where its files are written. False when it is not (pulled, or
   // unmounted under the action): logged, and the pilot is told
   // StickRemoved (or `told`, for an action that had begun a file on it);
   // the caller writes nothing and posts nothing more.
   bool StillMounted(std::string_view told = StickRemoved) const;
   static constexpr std::string_view StickRemoved = "USB stick removed: nothing was written to it.";
   // The stick's mount point; empty without a partition table.
   std::filesystem::path Folder() const;

   // The action goes on after this object (a recording): the stick stays
   // held, as this action left it, while goesOn answers true. The next
   // action asked after it answers false ends it (read-only again when it
   // was made writable) and goes ahead.
   void GoOnWhile(std::function<bool()> goesOn);
   // Ends an action that went on and has finished since, at once.
   static void EndFinished(const Filesystem* filesystem);

   // Whether some action holds the stick.
   static bool IsTaken(const Filesystem& filesystem) noexcept;

private:
   Filesystem::StepResult Mount(bool readWrite);
   static void ReadOnlyAgain(const Filesystem& filesystem);

   const Filesystem* m_filesystem;
   bool m_held = false;
   bool m_wrote = false; // write access asked (done or failed)
};

} // namespace core
