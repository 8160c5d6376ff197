#pragma once

#include "foundation/parallel/Wait.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace update {
class ModelData;
}

namespace core {

// The partition table of the board: the flash partitions and the USB stick,
// with mounting read-write or read-only, the mounted check (the mount
// table), unmounting, formatting, the free space and file lists.
//
// Every path goes through TARVO_ROOT. On the board a mount is mount(2) and
// the table is /etc/mtab; off the board (TARVO_ROOT set) a mount is only
// recorded, answered by the remount function (true unless a test says
// otherwise), and kept in the rooted /etc/mtab, so the mounted check
// follows what the program did. GUI thread only.
//
// The USB stick's kernel steps (the mount, or the remount function off the
// board; the sync and the unmount) run on a worker thread: a stick that does
// not answer holds them for as long as the kernel's error handling takes.
// Meanwhile the calling thread runs the wait over and over (the
// display's processes its pending events, so the instruments keep drawing);
// without one it simply waits. The caller gets the result as before.
//
// One stick step at a time, never nested: a stick step asked while another
// one runs (from an event processed during its wait, or from another thread)
// is refused at once: it changes nothing, logs and posts "USB stick is busy."
// and answers StepResult::Busy (false from TryMountRW, TryMountRO and
// Unmount), so the step under way keeps the stick as it found it.
//
// What uses the stick takes a StickAction first: it holds the stick from
// its first step to its last, and its steps answer done, failed or busy. A
// mount of the stick asked outside the action that holds it is refused as
// busy the same way.
class Filesystem
{
public:
   enum class Type : std::uint8_t
   {
      None = 0,
      Boot = 1,
      Root = 2,
      Data = 3, // the raw flight-log partition
      Database = 4,
      Swap = 5,
      Maps = 6,
      Usb = 7,
   };
   static constexpr std::size_t TypeCount = 8;

   // How a mount step ended. Busy: refused because the stick is held by
   // another action or step; nothing changed and the pilot has been told.
   enum class StepResult : std::uint8_t
   {
      Done,
      Failed,
      Busy,
   };

   struct Partition
   {
      std::string device; // empty: never mounted by the program
      std::filesystem::path mountPoint;
      std::string fsType;
      Type type;
   };

   // What the program asked for off the board.
   struct Remount
   {
      Type type;
      bool readWrite;
      friend bool operator==(const Remount&, const Remount&) = default;
   };
   struct MountCall
   {
      Type type;
      bool readWrite;
      bool remount; // the partition was mounted already
      std::string options;
      friend bool operator==(const MountCall&, const MountCall&) = default;
   };

   // The mount off the board, replaceable for tests: true when it worked.
   using RemountFunction = std::function<bool(const Partition&, bool readWrite)>;
   // Where the messages to the pilot go (a pop-up in the program).
   using MessageSink = std::function<void(const std::string&)>;

   explicit Filesystem(const update::ModelData& board);

   const Partition& GetPartition(Type type) const;
   bool IsMounted(Type type) const;
   // Whether the mount point is a mount of the partition's own device: a
   // bare mount point is a folder of the display's own disk.
   bool IsMountOfDevice(Type type) const;
   bool TryMountRW(Type type) const;
   bool TryMountRO(Type type) const;
   // Only a mounted partition is unmounted; false otherwise.
   bool Unmount(Type type) const;
   // mkfs of the partition's filesystem with its label, then mounted
   // read-only; true when mkfs ended with 0 within 20 s and the mount worked.
   bool Format(Type type) const;
   // The bytes available below the mount point; 0 when they cannot be read.
   std::uintmax_t GetSpace(Type type) const;
   // The regular files directly in `folder` below the mount point whose
   // extension (with its point) is exactly `extension`; unsorted.
   std::vector<std::filesystem::path> GetFiles(Type type, const std::filesystem::path& folder,
                                               std::string_view extension) const;
   // Runs `visit` with the mount point's folder as it is on the display's
   // own disk, below what the kernel has mounted on it (reached through a
   // bind mount of its parent, which carries no mount made below, in a
   // private folder that goes after). False, without a visit, when nothing
   // is mounted on it or it cannot be reached (no right to mount).
   bool VisitBareMountPoint(Type type, const std::function<void(const std::filesystem::path&)>& visit) const;

   const std::vector<Remount>& GetRemounts() const noexcept { return m_remounts; }
   const std::vector<MountCall>& GetMountCalls() const noexcept { return m_calls; }
   void SetRemountFunction(RemountFunction remount) { m_remount = std::move(remount); }
   // Off the board: the device the partition stands on (an image file).
   void SetDevice(Type type, std::string device);

   void SetMessageSink(MessageSink sink) { m_messages = std::move(sink); }
   // How the caller waits while a stick's kernel step runs on its worker
   // (the display's GUI wait; by default the caller simply waits). Not owned.
   void SetWait(common::Wait& wait) noexcept { m_wait = &wait; }
   void PostMessage(const std::string& text) const;

private:
   friend class MountGuard;
   friend class StickAction;

   const Partition& At(Type type) const { return m_partitions[static_cast<std::size_t>(type)]; }
   // An entry of the mount table for the mount point (of the device).
   bool FindMount(Type type, bool ofDevice) const;
   // holder: asked by the stick action that holds the stick.
   StepResult Mount(Type type, bool readWrite, bool holder = false) const;
   static void CheckMountpoint(const Partition& partition);
   // The kernel's answer; nothing when the stick was busy.
   std::optional<bool> KernelMount(const Partition& partition, bool readWrite, bool remount,
                                   const std::string& options) const;
   // Runs `step` on a worker for the stick, directly for the board's own
   // partitions, and returns its result; nothing when the stick is busy with
   // another step (then nothing ran). When the wait throws, the step is still
   // waited for and its result returned, the exception in `failed`: the
   // caller records what the step did, then rethrows.
   template <typename Step>
   auto RunKernelStep(const Partition& partition, std::exception_ptr& failed, Step step) const
      -> std::optional<decltype(step())>;
   // Whether the last mount of the stick since the last forget was a
   // read-only one the kernel did (known also when its wait threw). One
   // stick: kept for the program.
   static void ForgetLastStickMount() noexcept;
   static bool LastStickMountLeftReadOnly() noexcept;
   // A stick step refused because another one runs: logged and posted.
   void RefuseBusyStick(std::string_view step) const;
   void SetTableEntry(const Partition& partition, bool mounted, bool readWrite) const;

   std::array<Partition, TypeCount> m_partitions;
   bool m_onBoard;
   RemountFunction m_remount;
   MessageSink m_messages;
   common::Wait* m_wait = &common::Wait::None();
   mutable std::vector<Remount> m_remounts;
   mutable std::vector<MountCall> m_calls;
   // Guards alive per partition: the last one to go remounts read-only.
   mutable std::array<int, TypeCount> m_writers{};
   // Who has the stick (StickAction): whether an action holds it, and for
   // an action that goes on after its object, while what answers true and
   // whether it made the stick writable.
   struct StickHold
   {
      bool taken = false;
      std::function<bool()> goesOn;
      bool wrote = false;
   };
   mutable StickHold m_stick;
};

// Keeps a partition writable for its lifetime: remounts it read-write when
// made and read-only again when the last guard of that partition goes,
// unless the partition is one the program keeps writable (the database
// partition). A failure either way is posted to the pilot.
class MountGuard
{
public:
   // An empty message posts WriteAccessFailed.
   MountGuard(const Filesystem& filesystem, Filesystem::Type type, std::string message = {});
   ~MountGuard();
   MountGuard(const MountGuard&) = delete;
   MountGuard& operator=(const MountGuard&) = delete;

   bool IsWritable() const noexcept { return m_writable; }
   // Whether the guard got write access, and where to write.
   std::pair<bool, std::filesystem::path> GetPath() const;
   // Leaves the partition writable when the guard goes: what was started
   // keeps writing, and whoever ends it remounts read-only.
   void Keep() noexcept { m_keep = true; }

   // "Error: Write access to (<mount point>) failed." and
   // "Error: Mount RO (<mount point>) failed.".
   static std::string WriteAccessFailed(const Filesystem& filesystem, Filesystem::Type type);
   static std::string ReadOnlyFailed(const Filesystem& filesystem, Filesystem::Type type);

private:
   const Filesystem& m_filesystem;
   Filesystem::Type m_type;
   bool m_writable;
   bool m_keep = false;
};

} // namespace core
