#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace update {
class ModelData;
}

namespace core {

// The partition table of the board: where each partition is mounted and
// remounting it read-write or read-only.
//
// The least the start-up needs: the mount points (through TARVO_ROOT) and
// the remounts. On the board a remount is mount(2) with MS_REMOUNT; off the
// board (TARVO_ROOT set) it is only recorded, so tests and the desktop run
// can see what the program asked for.
class Filesystem
{
public:
   enum class Type : std::uint8_t
   {
      Boot = 1,
      Root = 2,
      Data = 3, // the raw flight-log partition
      Database = 4,
      Swap = 5,
      Maps = 6,
      Usb = 7,
   };

   struct Partition
   {
      Type type;
      std::filesystem::path mountPoint;
   };

   struct Remount
   {
      Type type;
      bool readWrite;
      friend bool operator==(const Remount&, const Remount&) = default;
   };

   // The remount itself, replaceable for tests: true when it worked.
   using RemountFunction = std::function<bool(const Partition&, bool readWrite)>;

   explicit Filesystem(const update::ModelData& board);

   const Partition& GetPartition(Type type) const;
   bool TryMountRW(Type type);
   bool TryMountRO(Type type);

   const std::vector<Remount>& GetRemounts() const noexcept { return m_remounts; }
   void SetRemountFunction(RemountFunction remount) { m_remount = std::move(remount); }

private:
   bool Mount(Type type, bool readWrite);

   std::array<Partition, 7> m_partitions;
   std::vector<Remount> m_remounts;
   RemountFunction m_remount;
};

// Keeps a partition writable for its lifetime: remounts it read-write when
// made and read-only again on every way out, unless the partition is one the
// program keeps writable (the database partition).
class MountGuard
{
public:
   MountGuard(Filesystem& filesystem, Filesystem::Type type);
   ~MountGuard();
   MountGuard(const MountGuard&) = delete;
   MountGuard& operator=(const MountGuard&) = delete;

   bool IsWritable() const noexcept { return m_writable; }
   // Leaves the partition writable when the guard goes: what was started
   // keeps writing, and whoever ends it remounts read-only.
   void Keep() noexcept { m_keep = true; }

private:
   Filesystem& m_filesystem;
   Filesystem::Type m_type;
   bool m_writable;
   bool m_keep = false;
};

} // namespace core
