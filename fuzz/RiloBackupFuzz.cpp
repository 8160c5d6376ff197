// Engine-unit configuration backups (a file with the magic "riloGavo", its
// size and a CRC, restored from a USB stick): the container, then the
// configuration records (channels, tanks, engine settings).
//
// Input: one mode byte, then the file. Mode bit 0 writes the magic, size and
// CRC into the file first, so damaged records are reached; bit 1 reads the
// records without the container.

#include "fuzz/support/Check.h"
#include "options/rilo/RiloData.h"
#include "foundation/file/MemoryFile.h"
#include "fuzz/support/Fixup.h"
#include "fuzz/support/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   std::vector<std::uint8_t> bytes = fuzz::ToVector(in.Rest());

   if ((mode & 2u) != 0) {
      fuzz::BytesFile f(bytes);
      rilo::Data d;
      if (d.Read(f.File())) {
         FUZZ_CHECK(d.channels.GetCount() >= 0);
      }
      return 0;
   }
   if ((mode & 1u) != 0 && bytes.size() >= file::MemoryFile::CrcHeaderSize) {
      std::memcpy(bytes.data(), rilo::Backup::Magic, file::MemoryFile::MagicSize);
      fuzz::Put32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
      fuzz::Put32(bytes, 12, fuzz::Crc32(bytes, file::MemoryFile::CrcHeaderSize));
   }
   fuzz::BytesFile f(bytes);
   rilo::Backup backup;
   if (!backup.Load(f.File())) {
      FUZZ_CHECK(backup.GetSerial() == 0 && backup.GetData().channels.IsEmpty()); // unchanged
      return 0;
   }
   // A loaded backup saves and loads back.
   file::MemoryFile out(static_cast<std::uint32_t>(bytes.size()) + 4096);
   out.Open(0);
   FUZZ_CHECK(backup.Save(out));
   out.Seek(0);
   rilo::Backup again;
   FUZZ_CHECK(again.Load(out));
   FUZZ_CHECK(again.GetSerial() == backup.GetSerial() && again.GetData().channels == backup.GetData().channels);
   return 0;
}
