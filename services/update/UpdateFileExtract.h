#pragma once

#include "foundation/parallel/Wait.h"
#include "services/update/SpaceBudget.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

namespace update {

// The kind of content of an update or system bundle, in the head of both
// formats; the installer accepts 100 to 199 and picks the destination by it.
using BundleType = std::uint16_t;

// Results of UpdateFileExtract::Verify and Extract (GetErrorText gives their
// texts).
enum class Error : int
{
   Success = 0,
   FileOpen = -1,
   InvalidMagic = -2,
   InvalidBundleType = -3,
   InvalidVersion = -4,
   InvalidMD5 = -5,
   Read = -6,
   Write = -7,
   WriteOpen = -8,
   // A carried name that would leave the destination folder.
   InvalidName = -9,
   // The files would not leave the partition its reserve.
   NoSpace = -10,
};

// The plain update bundle ("ZUKFILE"): a 64-byte head holding the MD5 of all
// that follows, then file records (MD5, 16-bit name length, name, 32-bit size,
// data). Verify checks the head and that MD5; Extract writes the files below a
// destination folder, checking each file's MD5. Both emit Progress. The head
// of a system bundle has the same size, so the installer reads both heads
// here.
class UpdateFileExtract : public QObject
{
   Q_OBJECT
public:
   static constexpr std::size_t HeadSize = 64;
   using Head = std::array<std::uint8_t, HeadSize>;

   explicit UpdateFileExtract(QObject* parent = nullptr);

   // Reads the first 64 bytes into the held head. A file that cannot be
   // opened gives an all-zero head; a shorter one leaves the rest as it was.
   const Head& GetHead(const QString& path);
   const Head& GetHeldHead() const noexcept { return m_head; }

   // The head's fields (little-endian).
   std::uint32_t GetVersion() const noexcept;
   std::uint32_t GetRecordCount() const noexcept;
   BundleType GetBundleType() const noexcept;

   Error Verify(const QString& path, std::uint16_t highestVersion);
   Error Extract(const QString& path, const QString& destination);

   // The room each Extract may take on the destination (its partition's
   // free blocks and inodes less the reserve); no limit until set.
   void SetBudget(const SpaceBudget& budget) noexcept { m_budget = budget; }
   // Off in fuzz runs: flushing to the disk there only costs time.
   void SetSync(bool sync) noexcept { m_sync = sync; }
   // What the closing sync polls while it runs (the caller's wait; by
   // default it simply waits). Not owned.
   void SetWait(common::Wait& wait) noexcept { m_wait = &wait; }

   static QString GetErrorText(Error error);

Q_SIGNALS:
   void Progress(int percent);

private:
   bool HasMagic() const noexcept;

   Head m_head{};
   SpaceBudget m_budget;
   bool m_sync = true;
   common::Wait* m_wait = &common::Wait::None();
};

} // namespace update
