#pragma once

#include "can/firmware/BinInfo.h"
#include "foundation/file/QtFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace file {
class AbstractFile;
}

namespace can {

namespace oldservice {
class APS_A;
}

// Serves a unit's firmware image from the firmware folder to the programming
// requester, one page at a time with its CRC, and reports the progress.
// Start and GetPage run on the CAN handler thread (under the requester's
// mutex), Reset on the update thread and GetBinInfo on the GUI thread; the
// image file is guarded by an own mutex below the requester's.
class UnitProgrammer
{
public:
   enum class BinType : int
   {
      Hash = 0, // hash-checked image
      Esp = 1,  // ESP32 application image
   };

   using ProgressCallback = std::function<void(const char* unitName, int percent)>;

   static constexpr std::uint32_t PageBufferSize = 4096;
   static constexpr std::uint32_t CountPageSize = 512;
   static constexpr int FileNameSize = 512;

   explicit UnitProgrammer(const char* folder);
   virtual ~UnitProgrammer();
   UnitProgrammer(const UnitProgrammer&) = delete;
   UnitProgrammer& operator=(const UnitProgrammer&) = delete;

   // Loads the image for the unit; the page count (512-byte pages), 0 when
   // there is no usable image.
   virtual std::uint32_t Start(std::uint8_t hardwareId, std::uint8_t hardwareVersion);
   // Closes the image and resets the requester.
   virtual void Reset();
   // Identity of the unit's image; false when it has none or it fails its check.
   virtual bool GetBinInfo(std::uint8_t hardwareId, std::uint8_t hardwareVersion, firmware::BinInfo* info);

   void SetBinPath(const char* folder);
   const std::string& GetBinPath() const noexcept { return m_folder; }
   void SetProgressCallback(ProgressCallback callback);
   // The requester this programmer serves (Reset resets it); not owned.
   void SetRequester(oldservice::APS_A* requester) noexcept { m_requester = requester; }
   oldservice::APS_A* GetRequester() const noexcept { return m_requester; }

   static const char* GetUnitName(std::uint8_t hardwareId) noexcept;
   static bool IsProgrammable(std::uint8_t hardwareId) noexcept;
   static BinType GetBinType(std::uint8_t hardwareId, std::uint8_t hardwareVersion) noexcept;
   // The file name in the buffer (cut to its size).
   void GetFileName(std::uint8_t hardwareId, std::uint8_t hardwareVersion, char* buffer, int size) const;
   std::string GetFileName(std::uint8_t hardwareId, std::uint8_t hardwareVersion) const;

   static bool CheckHash(file::AbstractFile& file, BinType type);
   // The check, and only when it passes the identity.
   static bool ReadBin(file::AbstractFile& file, BinType type, firmware::BinInfo* info);
   bool ReadBin(std::uint8_t hardwareId, std::uint8_t hardwareVersion, firmware::BinInfo* info) const;

   std::uint32_t Load(std::uint8_t hardwareId, std::uint8_t hardwareVersion);
   // The page of pageSize bytes (512 or 2048) with its CRC; data null when
   // the page cannot be read.
   void GetPage(std::uint32_t page, std::uint32_t pageSize, const std::uint32_t*& data, std::uint32_t& crc);

   std::uint32_t GetImageSize() const;

   // Times the firmware folder was listed and images opened for a check:
   // requests for an image that is missing or failed its check do not touch
   // the disk again until the folder changes.
   std::uint64_t GetFolderListings() const noexcept { return m_listings; }
   std::uint64_t GetImagesOpened() const noexcept { return m_opened; }

private:
   struct ImageStamp
   {
      std::uint64_t size = 0;
      std::int64_t mtimeNs = 0;
      friend bool operator==(const ImageStamp&, const ImageStamp&) = default;
   };

   std::uint32_t LoadLocked(std::uint8_t hardwareId, std::uint8_t hardwareVersion);
   // The stamp of a file of the firmware folder, from the folder's listing
   // (listed again when the folder changed or the listing is old); false
   // when the folder has no such file.
   bool FindImageLocked(const std::string& name, ImageStamp& stamp);

   std::string m_folder;
   ProgressCallback m_progress;
   oldservice::APS_A* m_requester = nullptr;
   mutable std::mutex m_mutex;
   file::FileQt m_file;
   std::uint32_t m_imageOffset = 0;
   std::array<std::uint32_t, PageBufferSize / 4> m_page{};
   std::uint8_t m_hardwareId = 0;
   std::uint32_t m_imageSize = 0;

   std::map<std::string, ImageStamp> m_listing;
   bool m_listed = false;
   std::int64_t m_folderStampNs = 0;
   std::uint32_t m_listedMs = 0;
   std::map<std::string, ImageStamp> m_failed; // images that failed their check
   // What GetBinInfo read of each image, with the stamp it was read at.
   struct KnownInfo
   {
      ImageStamp stamp;
      bool ok = false;
      firmware::BinInfo info;
   };
   std::mutex m_infoMutex;
   std::map<std::string, KnownInfo> m_infos;
   std::uint64_t m_listings = 0;
   std::uint64_t m_opened = 0;
};

} // namespace can
