#pragma once

#include "services/partition/Filesystem.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace update {
class ModelData;
}

namespace core {

// Every folder kind of the program.
enum class Path : std::uint8_t
{
   Map = 0,      // the maps partition
   MapInfo = 1,  // "Info/"
   Approach = 2, // "Approach/"
   Raster = 3,   // "Raster/"
   Program = 4,  // "tarvo" on the root partition
   Firmware = 5, // "firmware/"
   Images = 6,   // "Images/"
   Audio = 7,    // "audio/"
   Support = 8,  // "support/": shaders, font texture, application font
   Database = 9, // the database partition
   Airspace = 10,
   Waypoint = 11,
   Checklist = 12,
   Temporary = 13, // "/tmp/"
   Writable = 14,  // "rw" on the root partition
};

// The folder of every kind and the partition it lives on. Built once by the
// application; while it is built it creates the missing folders on a
// partition remounted read-write for the moment.
class Paths
{
public:
   static constexpr std::size_t Count = 15;

   struct Item
   {
      Path kind;
      Filesystem::Type partition;
      std::filesystem::path folder;
   };

   explicit Paths(const update::ModelData& board);
   // With a partition table set up by the caller (tests).
   explicit Paths(Filesystem filesystem);

   // The folder of a kind (valid kinds 0 to 14; others are out of range and
   // throw std::out_of_range).
   const std::filesystem::path& Get(Path kind) const { return m_items.at(static_cast<std::size_t>(kind)).folder; }
   Filesystem::Type GetFileSystemType(Path kind) const { return m_items.at(static_cast<std::size_t>(kind)).partition; }

   Filesystem& GetFilesystem() noexcept { return m_filesystem; }
   const Filesystem& GetFilesystem() const noexcept { return m_filesystem; }

private:
   void Build();
   void CreateMissing();

   Filesystem m_filesystem;
   std::vector<Item> m_items;
};

} // namespace core
