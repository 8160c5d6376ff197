// The binary record readers over a file: plain values, strings, byte
// vectors, the three list forms, CheckVersion, CheckMagic, the line reader
// and seeks, in the order the input asks, over a memory file (lent or owned)
// or a byte-array file. Every stored format is read through these.
//
// Input: flags, the number of operations, the operations, then the file.

#include "fuzz/support/Check.h"
#include "foundation/file/AbstractFile.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "fuzz/support/FuzzInput.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Pair
{
   std::int32_t x = 0;
   std::int32_t y = 0;
};

// A record with its own Read, as the stored types have.
struct Named
{
   std::string name;
   std::uint32_t value = 0;
   bool Read(file::AbstractFile& f)
   {
      if (f.CheckVersion("Named", 2) == 0) {
         return false;
      }
      return file::Read(f, name) && file::Read(f, value);
   }
};

void Apply(file::AbstractFile& f, std::uint8_t op, std::uint8_t arg)
{
   const std::uint32_t before = f.GetRemaining();
   switch (op % 16) {
   case 0: {
      std::uint8_t v = 0;
      file::Read(f, v);
      break;
   }
   case 1: {
      std::uint16_t v = 0;
      f >> v;
      break;
   }
   case 2: {
      std::uint32_t v = 0;
      file::Read(f, v);
      break;
   }
   case 3: {
      std::int64_t v = 0;
      file::Read(f, v);
      break;
   }
   case 4: {
      double v = 0;
      file::Read(f, v);
      break;
   }
   case 5: {
      std::string s;
      if (file::Read(f, s)) {
         FUZZ_CHECK(s.size() <= before);
      }
      break;
   }
   case 6: {
      std::vector<std::uint8_t> v;
      if (file::Read(f, v)) {
         FUZZ_CHECK(v.size() <= before);
      } else {
         FUZZ_CHECK(v.size() <= before);
      }
      break;
   }
   case 7: {
      std::vector<Pair> v;
      if (file::ReadOp(f, v)) {
         FUZZ_CHECK(v.size() * sizeof(Pair) <= before);
      }
      break;
   }
   case 8: {
      std::vector<std::string> v;
      file::ReadFn(f, v, [](file::AbstractFile& g, std::string& s) { return file::Read(g, s); });
      break;
   }
   case 9: {
      std::vector<std::uint16_t> v;
      file::ReadFn(f, v, [](file::AbstractFile& g, std::uint16_t& x) { g >> x; });
      break;
   }
   case 10: {
      std::vector<Named> v;
      file::ReadRd(f, v);
      break;
   }
   case 11: f.CheckVersion("Fuzz", static_cast<std::uint16_t>(arg)); break;
   case 12: f.CheckMagic("FUZZMAGC", arg % 10); break;
   case 13: {
      // The line reader stores count - 1 characters and a zero: a buffer of
      // exactly count bytes shows any overrun.
      const std::int32_t count = 1 + arg % 40;
      auto buf = std::make_unique<char[]>(static_cast<std::size_t>(count));
      if (char* line = f.ReadLine(buf.get(), count)) {
         FUZZ_CHECK(std::strlen(line) < static_cast<std::size_t>(count));
      }
      break;
   }
   case 14: f.Seek(arg); break;
   default: f.ClearFailed(); break;
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t flags = in.U8();
   const std::size_t opCount = in.U8() % 64;
   const auto ops = in.Bytes(2 * opCount);
   const auto content = in.Rest();

   std::unique_ptr<file::AbstractFile> owner;
   std::unique_ptr<fuzz::BytesFile> lent;
   file::AbstractFile* f = nullptr;
   switch (flags % 3) {
   case 0:
      lent = std::make_unique<fuzz::BytesFile>(content);
      f = &lent->File();
      break;
   case 1: {
      // An owned buffer larger than its content, as the shared scratch file is.
      auto source = std::make_unique<fuzz::BytesFile>(content);
      auto memory = std::make_unique<file::MemoryFile>(static_cast<std::uint32_t>(content.size()) + 64);
      memory->Load(source->File(), static_cast<std::uint32_t>(content.size()));
      owner = std::move(memory);
      f = owner.get();
      break;
   }
   default:
      owner = std::make_unique<file::ByteArrayFile>(
         QByteArray(reinterpret_cast<const char*>(content.data()), static_cast<int>(content.size())));
      f = owner.get();
      break;
   }

   for (std::size_t i = 0; i + 1 < ops.size(); i += 2) {
      Apply(*f, ops[i], ops[i + 1]);
      // A seek may grow an owned file into its spare room (64 bytes here).
      FUZZ_CHECK(f->GetRemaining() <= content.size() + 64);
   }
   // Whatever is left, line by line.
   char line[64];
   while (f->ReadLine(line, sizeof line) != nullptr) {
   }
   return 0;
}
