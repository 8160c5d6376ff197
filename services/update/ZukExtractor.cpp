#include "services/update/ZukExtractor.h"

#include "foundation/checksum/Crc.h"
#include "foundation/compress/Lzo.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "services/update/BundlePaths.h"

#include <QByteArray>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

namespace update {

namespace {

constexpr char SystemMagic[8] = {'Z', 'O', 'D', 'A', 'R', 'E', 'Z', '\0'};
constexpr std::uint32_t Block = 65536;
constexpr std::string_view ImagePrefix = "/IMAGE_/";
constexpr std::size_t NameOffset = 32;
constexpr std::size_t NameSize = 480;
// zlib never expands more than 1032 to 1 and LZO1X far less: a claimed
// content size beyond that is a broken entry, not a reason to allocate.
constexpr std::uint64_t MaxExpansion = 1032;

enum State : int
{
   New = 0,
   Verifying = 1,
   VerifyEnd = 2,
   Verified = 3,
   EntryHead = 4,
   Compare = 5,
   StoredLength = 6,
   LoadStored = 7,
   UnpackCheck = 8,
   WriteContent = 9,
   Stream = 10,
   Special = 11,
   EntryDone = 12,
   NextEntry = 13,
   Failed = -1,
};

} // namespace

ZukExtractor::ZukExtractor(std::size_t bufferSize, ModelData::CPU cpu)
   : m_imageRoot(common::RootedPath("/IMAGE_")), m_ignore(cpu)
{
   const std::size_t reserve = std::max<std::size_t>(bufferSize, Block);
   m_data.reserve(reserve);
   m_content.reserve(reserve);
}

ZukExtractor::~ZukExtractor()
{
   if (m_fileOpen) {
      m_file.Close();
   }
   CloseBundle();
}

void ZukExtractor::SetSync(bool sync) noexcept
{
   m_sync = sync;
   m_out.SetSync(sync);
}

void ZukExtractor::SetFilename(const char* path)
{
   m_bundlePath = path != nullptr ? path : "";
   m_state = New;
   m_lastError = 0;
}

void ZukExtractor::SetPath(const char* folder)
{
   m_destination = folder != nullptr ? folder : "";
   if (!m_destination.empty() && m_destination.back() != '/') {
      m_destination += '/';
   }
}

void ZukExtractor::SetImageRoot(const std::string& folder)
{
   m_imageRoot = folder;
}

std::uint16_t ZukExtractor::GetBundleType() const noexcept
{
   return qFromLittleEndian<std::uint16_t>(m_head.data() + 32);
}

std::uint32_t ZukExtractor::EntryContentSize() const noexcept
{
   return qFromLittleEndian<std::uint32_t>(m_entry.data() + 16);
}

std::string ZukExtractor::EntryName() const
{
   const auto* name = reinterpret_cast<const char*>(m_entry.data() + NameOffset);
   return std::string(name, strnlen(name, NameSize));
}

int ZukExtractor::GetProgress() const
{
   if (!m_open || m_bundleSize == 0) {
      return 0;
   }
   return static_cast<int>(static_cast<std::uint64_t>(m_bundle.GetPos()) * 100 / m_bundleSize);
}

void ZukExtractor::CloseBundle()
{
   if (m_open) {
      m_bundle.Close();
      m_open = false;
   }
   if (m_sync) {
      SyncAll(*m_wait);
   }
}

int ZukExtractor::Fail(int code)
{
   TARVO_WARN(services, "{}", GetErrorDescription(code));
   if (m_fileOpen) {
      m_file.Close();
      m_fileOpen = false;
   }
   m_out.Discard(); // no cut file stays behind
   CloseBundle();
   m_lastError = code;
   m_state = Failed;
   return code;
}

int ZukExtractor::ReadHead()
{
   CloseBundle();
   if (!m_bundle.Open(m_bundlePath, file::FileQt::Mode::Read)) {
      TARVO_DEBUG(services, "Failed to open file {}.", m_bundlePath);
      TARVO_WARN(services, "Open failed {}", m_bundlePath);
      m_head.fill(0);
      return OpenBundle;
   }
   m_open = true;
   m_bundleSize = m_bundle.GetSize();
   TARVO_LOG(services, "Bundle file (re)opened, filesize {} kB", m_bundleSize / 1000);
   m_bundle.Seek(0);
   if (m_bundle.Read(m_head.data(), HeadSize) != HeadSize) {
      return ReadBundleHead;
   }
   if (std::memcmp(m_head.data(), SystemMagic, sizeof SystemMagic) != 0) {
      return InvalidMagic;
   }
   if (GetBundleType() == 0) {
      return UnknownBundleType;
   }
   const std::uint32_t version = qFromLittleEndian<std::uint32_t>(m_head.data() + 8);
   if (version == 0) {
      return UnsupportedVersion;
   }
   if (common::CRC32::Calc(m_head.data(), 60) != qFromLittleEndian<std::uint32_t>(m_head.data() + 60)) {
      return InvalidHeadChecksum;
   }
   if (version < m_minVersion || version > m_maxVersion) {
      return UnsupportedVersion;
   }
   if (qFromLittleEndian<std::uint16_t>(m_head.data() + 40) > HardwareVersion) {
      return NotSupportedHardware;
   }
   return 0;
}

int ZukExtractor::Verify()
{
   switch (m_state) {
   case New: {
      const int rc = ReadHead();
      if (rc < 0) {
         return Fail(rc);
      }
      m_bundle.Seek(HeadSize);
      m_data.resize(Block);
      m_md5.Init();
      TARVO_LOG(services, "ZUK Verify start - {} files, bundle type {}.", qFromLittleEndian<std::uint32_t>(m_head.data() + 28),
                GetBundleType());
      m_state = Verifying;
      return 0;
   }
   case Verifying: {
      const std::uint32_t n = m_bundle.Read(m_data.data(), Block);
      // Short of the size taken at open the read failed (a stick pulled, a
      // file cut meanwhile): that is no end of the bundle.
      if (n < Block && m_bundle.GetPos() < m_bundleSize) {
         return Fail(ReadVerify);
      }
      m_md5.Update(m_data.data(), n);
      if (n < Block) {
         m_state = VerifyEnd;
      }
      return GetProgress();
   }
   case VerifyEnd:
      m_md5.Finalize();
      if (std::memcmp(m_md5.GetDigest().data(), m_head.data() + 12, 16) != 0) {
         return Fail(InvalidBundleMD5);
      }
      TARVO_LOG(services, "Verify success.");
      m_state = Verified;
      return Finished;
   default: return Fail(InvalidVerifyState);
   }
}

bool ZukExtractor::ReadStoredLength()
{
   std::uint8_t bytes[4];
   if (m_bundle.Read(bytes, 4) != 4) {
      return false;
   }
   m_stored = qFromLittleEndian<std::uint32_t>(bytes);
   // Never more than the bundle still holds.
   return m_stored <= m_bundle.GetRemaining();
}

bool ZukExtractor::SkipStored()
{
   return ReadStoredLength() && m_bundle.Seek(m_bundle.GetPos() + m_stored);
}

ZukExtractor::Target ZukExtractor::DestinationOf(const std::string& name) const
{
   std::string_view rest = name;
   const std::string& prefix = m_ignore.GetHardwarePrefix();
   if (!prefix.empty() && rest.starts_with(prefix)) {
      rest.remove_prefix(prefix.size());
   }
   if (rest.starts_with(ImagePrefix)) {
      rest.remove_prefix(ImagePrefix.size());
      return {IsSafeRelativeName(rest) ? m_imageRoot + "/" + std::string(rest) : std::string(), m_imageRoot};
   }
   return {IsSafeRelativeName(rest) ? m_destination + std::string(rest) : std::string(), m_destination};
}

int ZukExtractor::OpenDestination(const Target& target)
{
   // The folders are made and checked before the file is opened; the file
   // is written aside and renamed over what stood at its name.
   const PreparedTarget prepared = PrepareTarget(target.path, target.root, 0750, &m_budget);
   if (prepared.noRoom) {
      return NoSpace;
   }
   if (prepared.path.empty() || !m_out.Open(prepared.path)) {
      TARVO_DEBUG(services, "Failed to open file {}.", target.path);
      return CreateDestination;
   }
   return 0;
}

int ZukExtractor::Commit()
{
   if (!m_out.Commit(&m_budget)) {
      return Fail(WriteExtract);
   }
   return 0;
}

int ZukExtractor::SkipLink(const std::string& path)
{
   TARVO_DEBUG(services, "Failed to open file {}.", path);
   if (!SkipStored()) {
      return Fail(ReadExtract);
   }
   m_state = NextEntry;
   return GetProgress();
}

int ZukExtractor::StartLink(const Target& target)
{
   // The link itself must stand inside the update's folder.
   const std::filesystem::path link = RealTarget(target.path, target.root);
   char text[257] = {};
   if (link.empty() || ::readlink(link.c_str(), text, 256) <= 0) {
      return SkipLink(target.path);
   }
   TARVO_LOG(services, "Readlink: {}", text);
   std::filesystem::path resolved(text);
   if (resolved.is_relative()) {
      resolved = link.parent_path() / resolved;
   }
   // It may only lead to a file of this display's update, never elsewhere
   // on the system; a link at the file it leads to is replaced, not
   // followed.
   std::filesystem::path real = RealTarget(resolved, m_destination);
   if (real.empty()) {
      real = RealTarget(resolved, m_imageRoot);
   }
   if (real.empty()) {
      TARVO_WARN(services, "Passed over the link {} to {} outside the update's folders", target.path, text);
      return SkipLink(target.path);
   }
   if (!m_out.Open(real)) {
      return SkipLink(real.string());
   }
   m_state = StoredLength;
   return GetProgress();
}

int ZukExtractor::StartEntry()
{
   if (m_bundle.Read(m_entry.data(), EntryHeadSize) != EntryHeadSize) {
      return Fail(ReadEntryHead);
   }
   if (std::memchr(m_entry.data() + NameOffset, '\0', NameSize) == nullptr) {
      return Fail(InvalidEntryName);
   }
   const std::string name = EntryName();
   const std::uint8_t kind = EntryKind();
   const bool special = kind >= 1 && kind <= 6;
   if (name.find("Ignore.me") != std::string::npos) {
      if (EntryCompression() != 0) {
         return Fail(CompressedIgnore);
      }
      if (!ReadStoredLength()) {
         return Fail(ReadExtract);
      }
      if (m_stored > Ignore::MaxTextSize) {
         return Fail(IgnoreTooLarge);
      }
      std::vector<std::uint8_t> text(m_stored);
      if (m_bundle.Read(text.data(), m_stored) != m_stored) {
         return Fail(ReadExtract);
      }
      if (m_stored > 0) {
         file::MemoryFile rules(text.data(), m_stored);
         if (!m_ignore.Create(rules)) {
            return Fail(IgnoreTooLarge);
         }
      }
      m_state = NextEntry;
      return GetProgress();
   }
   if (m_ignore.IsIgnored(name)) {
      if (!special && !SkipStored()) {
         return Fail(ReadExtract);
      }
      m_state = NextEntry;
      return GetProgress();
   }
   if (special) {
      m_state = Special;
      return GetProgress();
   }
   const Target target = DestinationOf(name);
   if (target.path.empty()) {
      TARVO_WARN(services, "Refused the entry '{}' outside the update's folders", name);
      return Fail(InvalidEntryName);
   }
   if (kind == 8) {
      return StartLink(target);
   }
   // Only a plain file at the real place is compared; a link there, or
   // anything else, is replaced.
   const std::filesystem::path real = RealTarget(target.path, target.root);
   struct stat st{};
   if (!real.empty() && ::lstat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)
       && m_file.Open(real.string(), file::FileQt::Mode::Read)) {
      if (m_file.GetSize() == EntryContentSize()) {
         m_fileOpen = true;
         m_md5.Init();
         m_count = 0;
         m_state = Compare;
         return GetProgress();
      }
      m_file.Close();
   } else {
      TARVO_DEBUG(services, "Failed to open file {}.", target.path);
   }
   m_state = StoredLength;
   return GetProgress();
}

int ZukExtractor::Unpack()
{
   const std::uint32_t size = EntryContentSize();
   switch (EntryCompression()) {
   case 0: m_content.swap(m_data); break; // the stored bytes are the content
   case 1: {
      if (m_stored < 4 || qFromBigEndian<std::uint32_t>(m_data.data()) != size) {
         return Fail(DecompressionSize);
      }
      m_content.resize(size);
      const auto produced = compress::lzo::DecompressRaw(std::span(m_data).subspan(4), std::span(m_content));
      if (!produced) {
         return Fail(LzoDecompression);
      }
      if (*produced != size) {
         return Fail(DecompressionSize);
      }
      break;
   }
   case 2: {
      // The qCompress form leads with the content size, which qUncompress
      // allocates at once: it must be the entry's (checked above).
      if (m_stored < 4 || qFromBigEndian<std::uint32_t>(m_data.data()) != size) {
         return Fail(DecompressionSize);
      }
      const QByteArray content = qUncompress(m_data.data(), static_cast<int>(m_data.size()));
      m_content.assign(content.begin(), content.end());
      break;
   }
   default: return Fail(UnknownCompression);
   }
   common::MD5 md5;
   md5.Update(m_content.data(), static_cast<unsigned>(m_content.size()));
   md5.Finalize();
   if (std::memcmp(md5.GetDigest().data(), m_entry.data(), 16) != 0) {
      return Fail(InvalidFileMD5);
   }
   if (const int rc = OpenDestination(DestinationOf(EntryName())); rc < 0) {
      return Fail(rc);
   }
   m_count = 0;
   m_state = WriteContent;
   return GetProgress();
}

int ZukExtractor::Extract()
{
   if (m_state < Verified || m_state > NextEntry) {
      return Fail(InvalidExtractState);
   }
   switch (m_state) {
   case Verified:
      m_budget = m_limit;
      m_bundle.Seek(HeadSize);
      TARVO_LOG(services, "Extract start.");
      m_state = EntryHead;
      return 0;
   case EntryHead: return StartEntry();
   case Compare: {
      const std::uint32_t n = std::min(EntryContentSize() - m_count, Block);
      m_data.resize(n);
      if (m_file.Read(m_data.data(), n) != n) {
         return Fail(ReadDestination);
      }
      m_md5.Update(m_data.data(), n);
      m_count += n;
      if (m_count >= EntryContentSize()) {
         m_file.Close();
         m_fileOpen = false;
         m_md5.Finalize();
         if (std::memcmp(m_md5.GetDigest().data(), m_entry.data(), 16) == 0) {
            // Already on the display: spare the flash.
            if (!SkipStored()) {
               return Fail(ReadExtract);
            }
            m_state = EntryDone;
         } else {
            m_state = StoredLength;
         }
      }
      return GetProgress();
   }
   case StoredLength: {
      m_count = 0;
      if (!ReadStoredLength()) {
         return Fail(ReadExtract);
      }
      const std::uint32_t size = EntryContentSize();
      if (EntryKind() == 7 || EntryKind() == 8) {
         if (EntryCompression() != 0) {
            return Fail(CompressedLargeFile);
         }
         if (m_stored != size) {
            return Fail(LargeFileSize);
         }
         if (!m_budget.TakeFile(size)) {
            return Fail(NoSpace);
         }
         m_data.resize(Block);
         m_state = Stream;
      } else {
         if (EntryCompression() != 0 && size > static_cast<std::uint64_t>(m_stored) * MaxExpansion + Block) {
            return Fail(DecompressionSize);
         }
         // Counted before the content is unpacked or written: a bundle that
         // expands a thousandfold stops before the partition fills.
         if (!m_budget.TakeFile(size)) {
            return Fail(NoSpace);
         }
         m_data.resize(m_stored);
         m_state = LoadStored;
      }
      TARVO_LOG(services, "Extracting: {} [{} kb] {}", EntryName(), size / 1024, GetProgress());
      return GetProgress();
   }
   case LoadStored: {
      const std::uint32_t n = std::min(m_stored - m_count, Block);
      if (m_bundle.Read(m_data.data() + m_count, n) != n) {
         return Fail(ReadExtract);
      }
      m_count += n;
      if (m_count >= m_stored) {
         m_state = UnpackCheck;
      }
      return GetProgress();
   }
   case UnpackCheck: return Unpack();
   case WriteContent: {
      const auto remaining = static_cast<std::uint32_t>(m_content.size() - m_count);
      const std::uint32_t n = std::min(remaining, Block);
      if (!m_out.Write(m_content.data() + m_count, n)) {
         return Fail(WriteExtract);
      }
      m_count += n;
      if (m_count >= m_content.size()) {
         if (const int rc = Commit(); rc < 0) {
            return rc;
         }
         m_state = EntryDone;
      }
      return GetProgress();
   }
   case Stream: {
      if (!m_out.IsOpen()) {
         if (const int rc = OpenDestination(DestinationOf(EntryName())); rc < 0) {
            return Fail(rc);
         }
      }
      const std::uint32_t n = std::min(EntryContentSize() - m_count, Block);
      if (m_bundle.Read(m_data.data(), n) != n) {
         return Fail(ReadExtract);
      }
      if (!m_out.Write(m_data.data(), n)) {
         return Fail(WriteExtract);
      }
      m_count += n;
      if (m_count >= EntryContentSize()) {
         if (const int rc = Commit(); rc < 0) {
            return rc;
         }
         m_state = EntryKind() == 8 ? NextEntry : EntryDone;
      }
      return GetProgress();
   }
   case Special:
      m_state = EntryDone;
      return GetProgress();
   case EntryDone:
      m_state = NextEntry;
      return GetProgress();
   case NextEntry:
      if (m_bundle.GetPos() == m_bundleSize) {
         CloseBundle();
         TARVO_LOG(services, "Bundle extraction is complete.");
         m_state = Finished;
         return Finished;
      }
      m_state = EntryHead;
      return GetProgress();
   default: return Fail(InvalidExtractState);
   }
}

const char* ZukExtractor::GetErrorDescription(int code)
{
   switch (code) {
   case 0: return nullptr;
   case NotSupportedHardware: return "This update is not support on this hardware.";
   case CompressedIgnore: return "'Ignore.me' must not be compressed.";
   case LargeFileSize: return "Large file size mismatch.";
   case CompressedLargeFile: return "Compressed large file.";
   case InvalidExtractState: return "Invalid state in extract.";
   case InvalidFileMD5: return "Invalid MD5 of extracted file.";
   case DecompressionSize: return "Decompression size mismatch.";
   case LzoDecompression: return "Error during LZO decompression.";
   case UnknownCompression: return "Decompression type not supported.";
   case CreateDestination: return "Failed to create destination file.";
   case ReadDestination: return "Failed to read destination file.";
   case WriteExtract: return "Write failed during extract.";
   case ReadExtract: return "Read failed during extract.";
   case ReadEntryHead: return "Read failed during file head extract.";
   case ReadVerify: return "Read failed during verify.";
   case InvalidBundleMD5: return "Invalid MD5 of the bundle file.";
   case InvalidVerifyState: return "Invalid state in verify.";
   case ReadBundleHead: return "Read failed during bundle head.";
   case InvalidHeadChecksum: return "Invalid bundle head checksum.";
   case InvalidMagic: return "Invalid magic string.";
   case UnsupportedVersion: return "Unsupported bundle format version.";
   case UnknownBundleType: return "Unknown bundle type.";
   case OpenBundle: return "Can not open the bundle file.";
   case InvalidEntryName: return "Invalid entry name.";
   case NoSpace: return "Not enough space on the destination.";
   case IgnoreTooLarge: return "'Ignore.me' is too large.";
   default: return "Undocumented error";
   }
}

} // namespace update
