#pragma once

#include "foundation/checksum/Md5.h"
#include "foundation/file/QtFile.h"
#include "foundation/parallel/Wait.h"
#include "services/update/Ignore.h"
#include "services/update/ModelData.h"
#include "services/update/ReplacingFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace update {

// The system bundle ("ZODAREZ"): a 64-byte head (MD5 of the body, bundle
// type, lowest hardware version, CRC of the head) and entries of a 512-byte
// head each (MD5, size, kind, compression, name), most followed by their
// stored bytes. Verified and unpacked in bounded steps so that the caller can
// redraw its progress bar between them without a thread: each call returns
// the progress 0..100, 101 when finished, or a negative Error.
//
// Entry kinds: 1..6 special (nothing written); 7 a large file streamed;
// 8 a large file written through the link at its name; any other a small
// file, stored plain, LZO1X or zlib (qCompress form). A file already on the
// display with the same size and MD5 is not rewritten.
class ZukExtractor
{
public:
   enum Error : int
   {
      NotSupportedHardware = -28,
      CompressedIgnore = -29,
      LargeFileSize = -30,
      CompressedLargeFile = -31,
      InvalidExtractState = -32,
      InvalidFileMD5 = -33,
      DecompressionSize = -34,
      LzoDecompression = -35,
      UnknownCompression = -36,
      CreateDestination = -37,
      ReadDestination = -38,
      WriteExtract = -39,
      ReadExtract = -40,
      ReadEntryHead = -41,
      ReadVerify = -42,
      InvalidBundleMD5 = -43,
      InvalidVerifyState = -44,
      ReadBundleHead = -45,
      InvalidHeadChecksum = -46,
      InvalidMagic = -47,
      UnsupportedVersion = -48,
      UnknownBundleType = -49,
      OpenBundle = -50,
      // A name that would leave the destination or the image root, or one
      // without its terminating NUL.
      InvalidEntryName = -51,
      // The files would not leave the partition its reserve.
      NoSpace = -52,
      // More rules than a board's list of kept files could need.
      IgnoreTooLarge = -53,
   };

   static constexpr int Finished = 101;
   static constexpr std::size_t HeadSize = 64;
   static constexpr std::size_t EntryHeadSize = 512;

   // The version a bundle's lowest hardware field (head offset 40) is
   // checked against; fixed, not the board's own.
   static constexpr std::uint16_t HardwareVersion = 255;

   ZukExtractor(std::size_t bufferSize, ModelData::CPU cpu);
   ~ZukExtractor();
   ZukExtractor(const ZukExtractor&) = delete;
   ZukExtractor& operator=(const ZukExtractor&) = delete;

   // Starts over with this bundle.
   void SetFilename(const char* path);
   // The folder the entries go to ('/' appended).
   void SetPath(const char* folder);
   // Where the "/IMAGE_/" entries go (the other system image); on the board
   // "/IMAGE_", elsewhere below TARVO_ROOT.
   void SetImageRoot(const std::string& folder);
   // The room an extraction may take on the destination (its partition's
   // free blocks and inodes less the reserve), taken by each file and
   // folder before it is made; no limit until set.
   void SetBudget(const SpaceBudget& budget) noexcept { m_limit = budget; }
   // Off in fuzz runs: flushing to the disk there only costs time.
   void SetSync(bool sync) noexcept;
   // What the closing sync polls while it runs (the caller's wait; by
   // default it simply waits). Not owned.
   void SetWait(common::Wait& wait) noexcept { m_wait = &wait; }

   int Verify();
   int Extract();

   // The text of an error code; null for 0.
   static const char* GetErrorDescription(int code);
   // Bundle read position against its size, 0..100.
   int GetProgress() const;
   int GetLastError() const noexcept { return m_lastError; }
   std::uint16_t GetBundleType() const noexcept;
   const Ignore& GetIgnore() const noexcept { return m_ignore; }

private:
   int Fail(int code);
   void CloseBundle();
   int ReadHead();
   bool ReadStoredLength();
   bool SkipStored();
   // Where an entry goes, and the folder it must stay in.
   struct Target
   {
      std::string path; // empty when the name may not be written
      std::string root;
   };

   int StartEntry();
   int StartLink(const Target& target);
   // A link entry that cannot be written: its data is passed over.
   int SkipLink(const std::string& path);
   int Unpack();
   int Commit();
   // 0, or the error that stopped it.
   int OpenDestination(const Target& target);
   Target DestinationOf(const std::string& name) const;

   std::uint32_t EntryContentSize() const noexcept;
   std::uint8_t EntryKind() const noexcept { return m_entry[20]; }
   std::uint8_t EntryCompression() const noexcept { return m_entry[21]; }
   std::string EntryName() const;

   std::array<std::uint8_t, HeadSize> m_head{};
   std::array<std::uint8_t, EntryHeadSize> m_entry{};
   std::string m_bundlePath;
   std::string m_destination = "0:/";
   std::string m_imageRoot;
   Ignore m_ignore;
   common::MD5 m_md5;
   int m_state = 0;
   int m_lastError = 0;
   bool m_open = false;
   std::uint64_t m_bundleSize = 0;
   file::FileQt m_bundle;
   // The file already on the display, read to compare.
   file::FileQt m_file;
   bool m_fileOpen = false;
   ReplacingFile m_out;
   SpaceBudget m_limit;
   common::Wait* m_wait = &common::Wait::None();
   SpaceBudget m_budget;
   bool m_sync = true;
   std::vector<std::uint8_t> m_data;
   std::vector<std::uint8_t> m_content;
   std::uint32_t m_count = 0;
   std::uint32_t m_stored = 0;
   std::uint32_t m_minVersion = 3;
   std::uint32_t m_maxVersion = 4;
};

} // namespace update
