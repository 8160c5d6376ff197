// Update bundles from a USB stick or a download: the plain update bundle
// (`update::UpdateFileExtract`: head, Verify, Extract) and the system bundle
// (`update::ZukExtractor`: Verify and Extract stepped to their end, with its
// stored, LZO, zlib, streamed, special and link entries and "Ignore.me"
// rules). Each input runs in a folder of its own, removed afterwards; the
// bundle is written there and extracted into its "dest" folder (the image
// root is its "image" folder). Nothing may appear outside those two folders,
// whatever links stand in them (to a file or a folder outside, a second name
// of a file outside), no temporary file stays behind, and every run ends.
// Nothing is flushed to the disk: that would only cost time here.
//
// Input: one mode byte, then the bundle. Mode bit 0 chooses the system
// bundle; bit 1 first writes the right magic, version, type, hardware, record
// count, lengths, MD5s (of each record or entry and of the body) and head CRC,
// so damaged content reaches the entry decoders; bit 2 runs the system bundle
// as another board than the A20 (no "HW_A20_" entries, no ignore rules).
//
// Seeds: tools/bundlegen/bundlegen.py output behind a mode byte.

#include "foundation/checksum/Md5.h"
#include "foundation/compress/Lzo.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/Fixup.h"
#include "fuzz/support/FuzzInput.h"
#include "services/update/UpdateFileExtract.h"
#include "services/update/ZukExtractor.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t HeadSize = 64;
constexpr std::size_t EntryHeadSize = update::ZukExtractor::EntryHeadSize;
constexpr std::uint16_t HighestPlainVersion = 2;
constexpr std::uint16_t HardwareVersion = update::ZukExtractor::HardwareVersion;
// Decoded sizes the fix-up takes on; larger claims stay as they are.
constexpr std::uint32_t FixupLimit = 1u << 20;

std::uint32_t Get32(const Bytes& b, std::size_t at)
{
   return qFromLittleEndian<std::uint32_t>(b.data() + at);
}

void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
   qToLittleEndian(v, b.data() + at);
}

void PutMd5(Bytes& b, std::size_t at, const std::uint8_t* data, std::size_t size)
{
   common::MD5 md5;
   md5.Update(data, static_cast<unsigned>(size));
   md5.Finalize();
   std::memcpy(b.data() + at, md5.GetDigest().data(), 16);
}

void FixHead(Bytes& b, const char (&magic)[8], std::uint32_t count)
{
   std::memcpy(b.data(), magic, 8);
   if (qFromLittleEndian<std::uint16_t>(b.data() + 32) == 0) {
      Put16(b, 32, 150);
   }
   fuzz::Put32(b, 28, count);
   PutMd5(b, 12, b.data() + HeadSize, b.size() - HeadSize);
}

// Records: MD5, name length (16 bits), name, size (32 bits), data.
void FixPlain(Bytes& b)
{
   b.resize(std::max(b.size(), HeadSize));
   if (Get32(b, 8) > HighestPlainVersion) {
      fuzz::Put32(b, 8, HighestPlainVersion);
   }
   std::uint32_t count = 0;
   std::size_t pos = HeadSize;
   while (pos + 18 <= b.size()) {
      const std::size_t sizeAt = pos + 18 + qFromLittleEndian<std::uint16_t>(b.data() + pos + 16);
      if (sizeAt + 4 > b.size()) {
         break;
      }
      const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(Get32(b, sizeAt), b.size() - sizeAt - 4));
      fuzz::Put32(b, sizeAt, size);
      PutMd5(b, pos, b.data() + sizeAt + 4, size);
      pos = sizeAt + 4 + size;
      ++count;
   }
   FixHead(b, {'Z', 'U', 'K', 'F', 'I', 'L', 'E', '\0'}, count);
}

// The content of a compressed entry (its stored bytes: 32-bit big-endian
// size, then the data), or nothing when it does not decode.
bool Decoded(std::uint8_t compression, const std::uint8_t* stored, std::uint32_t size, Bytes& out)
{
   if (size < 4 || qFromBigEndian<std::uint32_t>(stored) > FixupLimit) {
      return false;
   }
   if (compression == 1) {
      out.resize(qFromBigEndian<std::uint32_t>(stored));
      const auto produced = compress::lzo::DecompressRaw({stored + 4, size - 4}, out);
      out.resize(produced.value_or(0));
      return produced.has_value();
   }
   const QByteArray content = qUncompress(stored, static_cast<int>(size));
   out.assign(content.begin(), content.end());
   return !content.isEmpty();
}

// Entries: a 512-byte head (MD5, content size, kind, compression, name), then
// for all but the special kinds the stored length and bytes.
void FixSystem(Bytes& b)
{
   b.resize(std::max(b.size(), HeadSize));
   const std::uint32_t version = Get32(b, 8);
   if (version < 3 || version > 4) {
      fuzz::Put32(b, 8, 4);
   }
   if (qFromLittleEndian<std::uint16_t>(b.data() + 40) > HardwareVersion) {
      Put16(b, 40, HardwareVersion);
   }
   std::uint32_t count = 0;
   std::size_t pos = HeadSize;
   while (pos + EntryHeadSize <= b.size()) {
      const std::size_t entry = pos;
      b[entry + EntryHeadSize - 1] = 0; // the name ends
      const std::uint8_t kind = b[entry + 20];
      const std::uint8_t compression = b[entry + 21];
      pos += EntryHeadSize;
      ++count;
      if (kind >= 1 && kind <= 6) {
         continue;
      }
      if (pos + 4 > b.size()) {
         break;
      }
      const auto stored = static_cast<std::uint32_t>(std::min<std::size_t>(Get32(b, pos), b.size() - pos - 4));
      fuzz::Put32(b, pos, stored);
      const std::uint8_t* data = b.data() + pos + 4;
      Bytes content;
      if (compression == 0 || kind == 7 || kind == 8) {
         fuzz::Put32(b, entry + 16, stored);
         PutMd5(b, entry, data, stored);
      } else if ((compression == 1 || compression == 2) && Decoded(compression, data, stored, content)) {
         const auto size = static_cast<std::uint32_t>(content.size());
         fuzz::Put32(b, entry + 16, size);
         qToBigEndian(size, b.data() + pos + 4);
         PutMd5(b, entry, content.data(), content.size());
      }
      pos += 4 + stored;
   }
   FixHead(b, {'Z', 'O', 'D', 'A', 'R', 'E', 'Z', '\0'}, count);
   fuzz::Put32(b, 60, fuzz::Crc32(Bytes(b.begin(), b.begin() + 60), 0));
}

// Every path below a folder with its file content ("" for folders, the
// target for links).
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
   std::map<std::string, std::string> out;
   std::error_code ec;
   for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
        it.increment(ec)) {
      const fs::path& p = it->path();
      std::string content;
      if (it->is_symlink(ec)) {
         content = "-> " + fs::read_symlink(p, ec).string();
      } else if (it->is_regular_file(ec)) {
         std::ifstream in(p, std::ios::binary);
         content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      out[fs::relative(p, folder, ec).string()] = content;
   }
   return out;
}

std::set<std::string> Names(const fs::path& folder)
{
   std::set<std::string> out;
   std::error_code ec;
   for (const auto& entry : fs::directory_iterator(folder, ec)) {
      out.insert(entry.path().filename().string());
   }
   return out;
}

// Compared by hand where the fuzzer does not watch: it learns the strings
// compared (memcmp included) and would make bundles carry files of the very
// names looked for here.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
bool BeginsWith(const std::string& text, const std::string& prefix)
{
   if (text.size() < prefix.size()) {
      return false;
   }
   for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (text[i] != prefix[i]) {
         return false;
      }
   }
   return true;
}

// Where the runs write: a folder in memory unless TMPDIR names one (files
// made and removed on a disk cost far more than the run itself).
fs::path WorkFolder()
{
   std::error_code ec;
   if (std::getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm", ec)) {
      return "/dev/shm";
   }
   return fs::temp_directory_path();
}

// This process's folder: "guard" (what links may not reach; never written)
// and "run" (one input's bundle, "dest" and "image", removed after it).
struct Folders
{
   fs::path base = WorkFolder() / ("tarvo-fuzz-bundle-" + std::to_string(::getpid()));
   fs::path guard = base / "guard";
   fs::path run = base / "run";
   fs::path bundle = run / "bundle";
   fs::path dest = run / "dest";
   fs::path image = run / "image";
   std::map<std::string, std::string> guarded;

   Folders()
   {
      std::error_code ec;
      fs::remove_all(base, ec);
      fs::create_directories(guard / "folder");
      std::ofstream(guard / "keep.txt", std::ios::binary) << "kept";
      guarded = Snapshot(guard);
   }
   ~Folders()
   {
      std::error_code ec;
      fs::remove_all(base, ec);
   }

   // Links that kind-8 entries write through: one beside its file, one into
   // the image root, two leading out of the update's folders. Names that
   // lead out for any entry: a folder link, a second (hard) name of a file
   // outside.
   void Prepare(const Bytes& bytes) const
   {
      std::error_code ec;
      fs::remove_all(run, ec);
      fs::create_directories(dest / "lib");
      fs::create_directories(image);
      fs::create_symlink("real.bin", dest / "lib" / "link.bin");
      fs::create_symlink("../image/linked.bin", dest / "up");
      fs::create_symlink("../../guard/keep.txt", dest / "out");
      fs::create_symlink(guard / "new.bin", dest / "away");
      fs::create_directory_symlink(guard / "folder", dest / "folder");
      fs::create_hard_link(guard / "keep.txt", dest / "hard");
      std::ofstream(bundle, std::ios::binary)
         .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   }

   void CheckNothingOutside() const
   {
      FUZZ_CHECK(Names(base) == (std::set<std::string>{"guard", "run"}));
      FUZZ_CHECK(Snapshot(guard) == guarded);
      const std::set<std::string> inRun = Names(run);
      FUZZ_CHECK(std::includes(std::begin(Allowed), std::end(Allowed), inRun.begin(), inRun.end()));
      // The extractors' temporary files are ".update-<pid>-<n>.tmp".
      const std::string temporary = ".update-" + std::to_string(::getpid()) + "-";
      for (const fs::path& folder : {dest, image}) {
         std::error_code ec;
         for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
              it.increment(ec)) {
            FUZZ_CHECK(!BeginsWith(it->path().filename().string(), temporary));
         }
      }
   }

   static constexpr std::string_view Allowed[] = {"bundle", "dest", "image"};
};

void RunPlain(const Folders& f)
{
   const QString bundle = QString::fromStdString(f.bundle.string());
   update::UpdateFileExtract extract;
   extract.SetSync(false);
   (void)extract.GetHead(bundle);
   const update::Error verified = extract.Verify(bundle, HighestPlainVersion);
   FUZZ_CHECK(static_cast<int>(verified) <= 0 && static_cast<int>(verified) >= static_cast<int>(update::Error::NoSpace));
   const update::Error extracted = extract.Extract(bundle, QString::fromStdString(f.dest.string()));
   FUZZ_CHECK(static_cast<int>(extracted) <= 0 && static_cast<int>(extracted) >= static_cast<int>(update::Error::NoSpace));
}

void RunSystem(const Folders& f, bool a20, std::size_t size)
{
   update::ZukExtractor z(65536, a20 ? update::ModelData::CPU::A20 : update::ModelData::CPU::PC);
   z.SetFilename(f.bundle.c_str());
   z.SetPath(f.dest.c_str());
   z.SetImageRoot(f.image.string());
   z.SetSync(false);
   // Every step reads a block or moves to the next state of an entry: a
   // bound far above any honest run of this size.
   const std::size_t bound = 64 + size;
   int verified = 0;
   std::size_t steps = 0;
   for (; steps < bound && verified >= 0 && verified <= 100; ++steps) {
      verified = z.Verify();
   }
   FUZZ_CHECK(steps < bound);
   if (verified == update::ZukExtractor::Finished) {
      int extracted = 0;
      for (steps = 0; steps < bound && extracted >= 0 && extracted <= 100; ++steps) {
         extracted = z.Extract();
      }
      FUZZ_CHECK(steps < bound);
      FUZZ_CHECK(extracted == update::ZukExtractor::Finished
                 || (extracted < 0 && extracted == z.GetLastError() && z.GetErrorDescription(extracted) != nullptr));
   } else {
      FUZZ_CHECK(verified < 0 && verified == z.GetLastError());
   }
   // Ended for good until started again.
   FUZZ_CHECK(z.Extract() == update::ZukExtractor::InvalidExtractState);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   static const Folders s_folders;
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   Bytes bytes = fuzz::ToVector(in.Rest());
   const bool system = (mode & 1u) != 0;
   if ((mode & 2u) != 0) {
      system ? FixSystem(bytes) : FixPlain(bytes);
   }
   s_folders.Prepare(bytes);
   if (system) {
      RunSystem(s_folders, (mode & 4u) == 0, bytes.size());
   } else {
      RunPlain(s_folders);
   }
   s_folders.CheckNothingOutside();
   std::error_code ec;
   fs::remove_all(s_folders.run, ec);
   FUZZ_CHECK(!ec);
   return 0;
}
