#include "can/firmware/UnitProgrammer.h"

#include "can/IdTable.h"
#include "can/oldservice/ApsRequester.h"
#include "can/firmware/EspImage.h"
#include "can/firmware/SuperFastHash.h"
#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace can {

namespace {

std::string MakeFileName(const std::string& folder, std::uint8_t hardwareId, std::uint8_t hardwareVersion)
{
   std::string name = folder + GetHardwareName(hardwareId);
   if (hardwareVersion >= 0x20) {
      name += "_v" + std::to_string(hardwareVersion >> 4);
   }
   name += ".bin";
   if (name.size() >= static_cast<std::size_t>(UnitProgrammer::FileNameSize)) {
      name.resize(UnitProgrammer::FileNameSize - 1);
   }
   return name;
}

// A listing older than this is taken again even when the folder's time did
// not change (a file rewritten in place).
constexpr std::uint32_t ListingMaxAgeMs = 10000;
constexpr std::size_t MaxFailedImages = 64;

// Random or repeated requests must not flood the log.
common::log::RepeatLimiter g_missingLog;
common::log::RepeatLimiter g_checksumLog;

std::int64_t ModificationNs(const struct stat& st)
{
   return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

UnitProgrammer::UnitProgrammer(const char* folder) : m_folder(folder != nullptr ? folder : "") {}

UnitProgrammer::~UnitProgrammer() = default;

void UnitProgrammer::SetBinPath(const char* folder)
{
   std::lock_guard lock(m_mutex);
   m_folder = folder != nullptr ? folder : "";
}

void UnitProgrammer::SetProgressCallback(ProgressCallback callback)
{
   std::lock_guard lock(m_mutex);
   m_progress = std::move(callback);
}

const char* UnitProgrammer::GetUnitName(std::uint8_t hardwareId) noexcept
{
   return GetHardwareName(hardwareId);
}

bool UnitProgrammer::IsProgrammable(std::uint8_t hardwareId) noexcept
{
   return hardwareId != 10 && hardwareId != 18 && hardwareId != 28 && hardwareId != 101;
}

UnitProgrammer::BinType UnitProgrammer::GetBinType(std::uint8_t hardwareId, std::uint8_t hardwareVersion) noexcept
{
   if (hardwareId == 7) {
      return BinType::Esp;
   }
   if (hardwareId == 25) {
      return (hardwareVersion >> 4) >= 2 ? BinType::Esp : BinType::Hash;
   }
   return BinType::Hash;
}

std::string UnitProgrammer::GetFileName(std::uint8_t hardwareId, std::uint8_t hardwareVersion) const
{
   std::lock_guard lock(m_mutex);
   return MakeFileName(m_folder, hardwareId, hardwareVersion);
}

void UnitProgrammer::GetFileName(std::uint8_t hardwareId, std::uint8_t hardwareVersion, char* buffer, int size) const
{
   if (buffer == nullptr || size <= 0) {
      return;
   }
   const std::string name = GetFileName(hardwareId, hardwareVersion);
   const std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
   std::memcpy(buffer, name.data(), n);
   buffer[n] = '\0';
}

bool UnitProgrammer::CheckHash(file::AbstractFile& file, BinType type)
{
   switch (type) {
   case BinType::Hash: return firmware::sfh::CheckHash(file);
   case BinType::Esp: return firmware::esp::CheckHash(file);
   }
   return false;
}

bool UnitProgrammer::ReadBin(file::AbstractFile& file, BinType type, firmware::BinInfo* info)
{
   if (!CheckHash(file, type)) {
      return false;
   }
   switch (type) {
   case BinType::Hash: return firmware::sfh::ReadInfo(file, info);
   case BinType::Esp: return firmware::esp::ReadInfo(file, info);
   }
   return false;
}

bool UnitProgrammer::ReadBin(std::uint8_t hardwareId, std::uint8_t hardwareVersion, firmware::BinInfo* info) const
{
   if (!IsProgrammable(hardwareId)) {
      return false;
   }
   const std::string name = GetFileName(hardwareId, hardwareVersion);
   file::FileQt f;
   if (!f.Open(name, file::FileQt::Mode::Read)) {
      TARVO_WARN(can, "Failed to open the bin file '{}'.", name.c_str());
      return false;
   }
   const bool ok = ReadBin(f, GetBinType(hardwareId, hardwareVersion), info);
   f.Close();
   return ok;
}

bool UnitProgrammer::GetBinInfo(std::uint8_t hardwareId, std::uint8_t hardwareVersion, firmware::BinInfo* info)
{
   if (!IsProgrammable(hardwareId)) {
      return false;
   }
   // The unit lists ask for every unit's image each refresh: an image is
   // read and its hash checked again only when its file changed.
   const std::string name = GetFileName(hardwareId, hardwareVersion);
   struct stat st
   {
   };
   const bool there = ::stat(name.c_str(), &st) == 0;
   const ImageStamp stamp =
      there ? ImageStamp{static_cast<std::uint64_t>(st.st_size), ModificationNs(st)} : ImageStamp{0, -1};
   std::lock_guard lock(m_infoMutex);
   auto known = m_infos.find(name);
   if (known == m_infos.end() || !(known->second.stamp == stamp)) {
      KnownInfo read{stamp, false, {}};
      read.ok = ReadBin(hardwareId, hardwareVersion, &read.info);
      known = m_infos.insert_or_assign(name, read).first;
   }
   if (known->second.ok && info != nullptr) {
      *info = known->second.info;
   }
   return known->second.ok;
}

std::uint32_t UnitProgrammer::Start(std::uint8_t hardwareId, std::uint8_t hardwareVersion)
{
   std::lock_guard lock(m_mutex);
   const std::uint32_t count = LoadLocked(hardwareId, hardwareVersion);
   if (count != 0) {
      m_hardwareId = hardwareId;
   }
   return count;
}

std::uint32_t UnitProgrammer::Load(std::uint8_t hardwareId, std::uint8_t hardwareVersion)
{
   std::lock_guard lock(m_mutex);
   return LoadLocked(hardwareId, hardwareVersion);
}

bool UnitProgrammer::FindImageLocked(const std::string& name, ImageStamp& stamp)
{
   const std::uint32_t now = common::GetTime();
   struct stat folder
   {
   };
   const bool folderThere = ::stat(m_folder.c_str(), &folder) == 0;
   const std::int64_t folderNs = folderThere ? ModificationNs(folder) : -1;
   if (!m_listed || folderNs != m_folderStampNs || common::MsSince(m_listedMs, now) > ListingMaxAgeMs) {
      ++m_listings;
      m_listed = true;
      m_folderStampNs = folderNs;
      m_listedMs = now;
      m_listing.clear();
      std::error_code ec;
      for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
         struct stat st
         {
         };
         const std::string path = it->path().string();
         if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            m_listing[path] = ImageStamp{static_cast<std::uint64_t>(st.st_size), ModificationNs(st)};
         }
      }
   }
   // The folder text may end in '/' or not: the listing holds joined paths.
   const auto found = m_listing.find(std::filesystem::path(name).lexically_normal().string());
   const auto foundRaw = found != m_listing.end() ? found : m_listing.find(name);
   if (foundRaw == m_listing.end()) {
      return false;
   }
   stamp = foundRaw->second;
   return true;
}

std::uint32_t UnitProgrammer::LoadLocked(std::uint8_t hardwareId, std::uint8_t hardwareVersion)
{
   if (m_file.IsOpen()) {
      TARVO_LOG(can, "UnitProgrammer::Load: A file is already opened. Closing.");
      m_file.Close();
   }
   m_imageSize = 0;
   if (!IsProgrammable(hardwareId)) {
      return 0;
   }
   const std::string name = MakeFileName(m_folder, hardwareId, hardwareVersion);
   ImageStamp stamp;
   std::uint64_t held = 0;
   if (!FindImageLocked(name, stamp)) {
      if (g_missingLog.Allow(held)) {
         TARVO_WARN(can, "Failed to open the bin file '{}'.{}", name.c_str(), common::log::Held(held));
      }
      return 0;
   }
   if (const auto failed = m_failed.find(name); failed != m_failed.end()) {
      // A file rewritten in place keeps the folder's time: its own tells.
      struct stat st
      {
      };
      if (::stat(name.c_str(), &st) == 0) {
         stamp = ImageStamp{static_cast<std::uint64_t>(st.st_size), ModificationNs(st)};
      }
   }
   if (const auto failed = m_failed.find(name); failed != m_failed.end() && failed->second == stamp) {
      if (g_checksumLog.Allow(held)) {
         TARVO_WARN(can, "Checksum failed for {}{}", name.c_str(), common::log::Held(held));
      }
      return 0;
   }
   ++m_opened;
   if (!m_file.Open(name, file::FileQt::Mode::Read)) {
      if (g_missingLog.Allow(held)) {
         TARVO_WARN(can, "Failed to open the bin file '{}'.{}", name.c_str(), common::log::Held(held));
      }
      return 0;
   }
   firmware::BinInfo info;
   if (!ReadBin(m_file, GetBinType(hardwareId, hardwareVersion), &info) || info.imageOffset > m_file.GetSize()) {
      if (g_checksumLog.Allow(held)) {
         TARVO_WARN(can, "Checksum failed for {}{}", name.c_str(), common::log::Held(held));
      }
      m_file.Close();
      if (m_failed.size() >= MaxFailedImages) {
         m_failed.erase(m_failed.begin());
      }
      m_failed[name] = stamp;
      return 0;
   }
   m_imageOffset = info.imageOffset;
   m_imageSize = m_file.GetSize() - m_imageOffset;
   const std::uint32_t count = m_imageSize / CountPageSize + (m_imageSize % CountPageSize != 0 ? 1u : 0u);
   TARVO_LOG(can, "File size {}, count {}", m_imageSize, count);
   if (count == 0) {
      m_file.Close();
   }
   return count;
}

void UnitProgrammer::GetPage(std::uint32_t page, std::uint32_t pageSize, const std::uint32_t*& data, std::uint32_t& crc)
{
   data = nullptr;
   crc = 0;
   ProgressCallback progress;
   const char* unitName = "Error";
   int percent = 50;
   {
      std::lock_guard lock(m_mutex);
      const std::uint64_t pos = static_cast<std::uint64_t>(m_imageOffset) + static_cast<std::uint64_t>(page) * pageSize;
      if (pageSize == 0 || pageSize > PageBufferSize || pageSize % 4 != 0 || !m_file.IsOpen() || pos > 0xFFFFFFFFu
          || !m_file.Seek(static_cast<std::uint32_t>(pos))) {
         return;
      }
      auto* bytes = reinterpret_cast<std::uint8_t*>(m_page.data());
      std::uint32_t got = 0;
      while (got < pageSize) {
         const std::uint32_t n = m_file.Read(bytes + got, pageSize - got);
         if (n == 0) {
            break;
         }
         got += n;
      }
      std::memset(bytes + got, 0, pageSize - got);
      if (m_imageSize != 0) {
         unitName = GetUnitName(m_hardwareId);
         percent = static_cast<int>(static_cast<std::uint64_t>(pageSize) * (static_cast<std::uint64_t>(page) + 1u)
                                    * 100u / m_imageSize);
      }
      if (page % 20 == 0) {
         TARVO_LOG(can, "Page {}, {}", page, pageSize);
      }
      data = m_page.data();
      crc = common::CRC32::Calc(std::span<const std::uint8_t>(bytes, pageSize));
      progress = m_progress;
   }
   if (progress) {
      progress(unitName, percent);
   }
}

std::uint32_t UnitProgrammer::GetImageSize() const
{
   std::lock_guard lock(m_mutex);
   return m_imageSize;
}

void UnitProgrammer::Reset()
{
   TARVO_LOG(can, "UnitProgrammer::Reset");
   {
      std::lock_guard lock(m_mutex);
      if (m_file.IsOpen()) {
         m_file.Close();
      }
      m_imageSize = 0;
   }
   if (m_requester != nullptr) {
      m_requester->Reset();
   }
}

} // namespace can
