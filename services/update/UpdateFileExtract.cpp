/*
 * Checks an update bundle and unpacks it into a folder. The bundle is a fixed head followed by
 * records, each holding a digest, a name length, a name, a data size and the data. Verify hashes
 * everything behind the head; Extract walks the records and replaces the files one by one. Both
 * open the bundle anew and refill the shared m_head, from which the small getters decode their
 * fields. Extract itself tests only the magic and the records, so the bundle type, version and
 * whole-file digest rest on a Verify before it.
 */
#include "services/update/UpdateFileExtract.h"

#include "foundation/checksum/Md5.h"
#include "foundation/log/Log.h"
#include "services/update/BundlePaths.h"
#include "services/update/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <limits>
#include <vector>

namespace update {

namespace {

// Eight bytes, the closing NUL included; HasMagic compares them all.
constexpr char Magic[8] = {'Z', 'U', 'K', 'F', 'I', 'L', 'E', '\0'};
constexpr qint64 VerifyBlock = 65535;
constexpr std::size_t DigestSize = 16;

// A short read and a read error (-1) both give false.
bool ReadExactly(QFile& file, void* dst, qint64 count)
{
   return file.read(static_cast<char*>(dst), count) == count;
}

} // namespace

UpdateFileExtract::UpdateFileExtract(QObject* parent)
   : QObject(parent)
{
}

// The reference is to m_head, so its content changes with the next GetHead, Verify or Extract.
// When the file cannot be opened it is all zeros, which HasMagic refuses.
const UpdateFileExtract::Head& UpdateFileExtract::GetHead(const QString& path)
{
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly)) {
      TARVO_WARN(services, "Failed to open the update file {}", path.toStdString());
      m_head.fill(0);
      return m_head;
   }
   file.read(reinterpret_cast<char*>(m_head.data()), HeadSize);
   return m_head;
}

// Little-endian fields of the head: version at 8, the 16-byte digest at 12 to 27, record count at
// 28, bundle type at 32 (two bytes). The bytes 02 00 00 00 at offset 8 mean version 2.
std::uint32_t UpdateFileExtract::GetVersion() const noexcept
{
   return qFromLittleEndian<std::uint32_t>(m_head.data() + 8);
}

std::uint32_t UpdateFileExtract::GetRecordCount() const noexcept
{
   return qFromLittleEndian<std::uint32_t>(m_head.data() + 28);
}

BundleType UpdateFileExtract::GetBundleType() const noexcept
{
   return qFromLittleEndian<std::uint16_t>(m_head.data() + 32);
}

bool UpdateFileExtract::HasMagic() const noexcept
{
   return std::memcmp(m_head.data(), Magic, sizeof Magic) == 0;
}

// The cheap head checks come first, so a wrong file is refused before the long read.
// highestVersion itself is still accepted.
Error UpdateFileExtract::Verify(const QString& path, std::uint16_t highestVersion)
{
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly)) {
      TARVO_WARN(services, "Failed to open the update file {}", path.toStdString());
      return Error::FileOpen;
   }
   const qint64 size = file.size();
   // Cleared so that a file shorter than the head leaves zeros instead of an earlier bundle's
   // bytes. A file of just the eight magic bytes then fails as InvalidBundleType.
   m_head.fill(0);
   file.read(reinterpret_cast<char*>(m_head.data()), HeadSize);
   if (!HasMagic()) {
      TARVO_WARN(services, "Magic not found at the file head.");
      return Error::InvalidMagic;
   }
   if (GetBundleType() == 0) {
      TARVO_WARN(services, "Unknown bundle type");
      return Error::InvalidBundleType;
   }
   if (GetVersion() > highestVersion) {
      TARVO_WARN(services, "Unsupported file version.");
      return Error::InvalidVersion;
   }
   // The digest sits in the head, so hashing starts behind it.
   file.seek(HeadSize);
   common::MD5 md5;
   std::vector<char> block(VerifyBlock);
   // No percentage equals -1, so the first pass always reports; after that a signal goes out only
   // when the whole percent changes.
   int last = -1;
   for (;;) {
      const int percent = size > 0 ? static_cast<int>(file.pos() * 100 / size) : 0;
      if (percent != last) {
         last = percent;
         Q_EMIT Progress(percent);
      }
      const qint64 n = file.read(block.data(), VerifyBlock);
      // A read error ends the loop like the end of the file. The digest then covers too few bytes
      // and the comparison below reports it.
      if (n <= 0) {
         break;
      }
      md5.Update(block.data(), static_cast<unsigned>(n));
   }
   md5.Finalize();
   if (std::memcmp(md5.GetDigest().data(), m_head.data() + 12, DigestSize) != 0) {
      TARVO_WARN(services, "MD5 check failed.");
      return Error::InvalidMD5;
   }
   // The last pass of the loop can already have reported 100 before the digest was compared.
   // Receivers must go by the returned Error, not by this signal.
   Q_EMIT Progress(100);
   TARVO_LOG(services, "Success, {} files.", GetRecordCount());
   return Error::Success;
}

// Stops at the first bad record. Files replaced by earlier records stay in place; nothing is
// rolled back.
Error UpdateFileExtract::Extract(const QString& path, const QString& destination)
{
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly)) {
      TARVO_WARN(services, "Failed to open the update file {}", path.toStdString());
      return Error::FileOpen;
   }
   m_head.fill(0);
   file.read(reinterpret_cast<char*>(m_head.data()), HeadSize);
   if (!HasMagic()) {
      TARVO_WARN(services, "Magic not found at the file head.");
      return Error::InvalidMagic;
   }
   QString folder = destination;
   // PrepareTarget receives this text as the destination as well, so both uses see the same form
   // with a closing slash.
   if (!folder.endsWith('/')) {
      folder += '/';
   }
   QDir().mkpath(folder);
   file.seek(HeadSize);
   // A copy: what this run takes does not reduce m_budget for the next one.
   SpaceBudget budget = m_budget;
   const std::uint32_t count = GetRecordCount();
   int last = -1;
   // A negative count as a signed number extracts nothing.
   const std::uint32_t records = static_cast<std::int32_t>(count) < 0 ? 0 : count;
   for (std::uint32_t i = 0; i < records; ++i) {
      // Widened to 64 bits because i * 100 passes 32 bits from about 43 million records on. With
      // count 0 the loop body never runs, so there is no division by zero.
      const int percent = static_cast<int>(static_cast<std::uint64_t>(i) * 100 / count);
      if (percent != last) {
         last = percent;
         Q_EMIT Progress(percent);
      }
      std::uint8_t digest[DigestSize];
      std::uint8_t lengthBytes[2];
      if (!ReadExactly(file, digest, DigestSize) || !ReadExactly(file, lengthBytes, 2)) {
         TARVO_WARN(services, "Extract: Invalid read of record {}", i);
         return Error::Read;
      }
      const std::uint16_t nameLength = qFromLittleEndian<std::uint16_t>(lengthBytes);
      // QByteArray keeps a NUL behind its last byte, so reading it as a C string below ends even
      // when the stored name has none.
      QByteArray nameBytes(nameLength, '\0');
      if (!ReadExactly(file, nameBytes.data(), nameLength)) {
         TARVO_WARN(services, "Extract: Invalid read of record {}", i);
         return Error::Read;
      }
      // Up to the first NUL, as UTF-8.
      const std::string name = QString::fromUtf8(nameBytes.constData()).toStdString();
      // Must come before the name is joined to the folder: joining an absolute path would drop the
      // folder altogether.
      if (!IsSafeRelativeName(name)) {
         TARVO_WARN(services, "Extract: refused the name '{}' outside the destination", name);
         return Error::InvalidName;
      }
      std::uint8_t sizeBytes[4];
      if (!ReadExactly(file, sizeBytes, 4)) {
         return Error::Read;
      }
      const std::uint32_t size = qFromLittleEndian<std::uint32_t>(sizeBytes);
      // Never allocate more than the bundle still holds, nor more than one
      // buffer can.
      if (size > file.size() - file.pos() || size > static_cast<std::uint32_t>(std::numeric_limits<int>::max() / 2)) {
         TARVO_WARN(services, "Extract: Invalid read {}", size);
         return Error::Read;
      }
      // Counted before anything is held or written: the run stops before the
      // partition fills.
      if (!budget.TakeFile(size)) {
         TARVO_WARN(services, "Extract: no room for {} ({} bytes, {} bytes and {} inodes left)", name, size,
                    budget.GetLeftBytes(), budget.GetLeftInodes());
         return Error::NoSpace;
      }
      // The cast fits, as sizes above 1073741823 were refused above. The bytes need no clearing,
      // because the read either fills them all or ends the run.
      QByteArray data(static_cast<int>(size), Qt::Uninitialized);
      if (!ReadExactly(file, data.data(), size)) {
         TARVO_WARN(services, "Extract: Invalid read {}", size);
         return Error::Read;
      }
      // Covers the data alone, not the name or the size. The data is held whole in memory, so a
      // mismatch is found before this record touches the disk.
      common::MD5 md5;
      md5.Update(data.constData(), size);
      md5.Finalize();
      if (std::memcmp(md5.GetDigest().data(), digest, DigestSize) != 0) {
         TARVO_WARN(services, "Exctract: Invalid MD5 hash");
         return Error::InvalidMD5;
      }
      // The real place, checked before anything is opened: a folder link
      // already in the destination must not carry the file out of it. Its
      // folders are made only for a record read whole and checked.
      const std::filesystem::path wanted = std::filesystem::path(folder.toStdString()) / name;
      // The budget goes along so that new folders are counted too, each taking room of its own.
      const PreparedTarget target = PrepareTarget(wanted, folder.toStdString(), 0777, &budget);
      // Asked before the path is looked at, so that a lack of room is reported as NoSpace and not
      // as WriteOpen.
      if (target.noRoom) {
         TARVO_WARN(services, "Extract: no room for the folder of {}", name);
         return Error::NoSpace;
      }
      // Written aside and renamed over the old file: what stood at the name
      // (a link, another name of a file elsewhere) is replaced, never
      // written through, and a failure leaves no cut file. A folder at the
      // name is a target that cannot be opened.
      ReplacingFile out;
      out.SetSync(m_sync);
      if (target.path.empty() || !out.Open(target.path)) {
         TARVO_WARN(services, "Failed to open the {} file.", wanted.string());
         return Error::WriteOpen;
      }
      // Commit gets the budget because the room of a replaced file can be credited only once the
      // replacement has happened.
      if (!out.Write(data.constData(), size) || !out.Commit(&budget)) {
         TARVO_WARN(services, "Failed during saving {}", wanted.string());
         return Error::Write;
      }
      if (i % 20 == 0) {
         TARVO_DEBUG(services, "{}", i);
      }
   }
   TARVO_LOG(services, "Waiting sync to finish.");
   // Waits for the disks before 100 is reported. m_wait is dereferenced here, so it must be set
   // whenever m_sync is.
   if (m_sync) {
      SyncAll(*m_wait);
   }
   Q_EMIT Progress(100);
   return Error::Success;
}

QString UpdateFileExtract::GetErrorText(Error error)
{
   // Without a default label a compiler can warn when a new Error value has no text. The return
   // below serves values outside the enumeration.
   switch (error) {
   case Error::Success: return QStringLiteral("Success");
   case Error::FileOpen: return QStringLiteral("File open error");
   case Error::InvalidMagic: return QStringLiteral("Invalid magic");
   case Error::InvalidBundleType: return QStringLiteral("Invalid bundle type.");
   case Error::InvalidVersion: return QStringLiteral("Invalid version");
   case Error::InvalidMD5: return QStringLiteral("Invalid MD5 signature");
   case Error::Read: return QStringLiteral("Read error");
   case Error::Write: return QStringLiteral("Write error");
   case Error::WriteOpen: return QStringLiteral("Write open error");
   case Error::InvalidName: return QStringLiteral("Invalid file name");
   case Error::NoSpace: return QStringLiteral("Not enough space on the destination");
   }
   return QStringLiteral("Unknown error");
}

} // namespace update
