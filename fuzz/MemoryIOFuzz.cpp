// The bounds-guarded byte cursor that block decoders read with: reads,
// skips, short strings and spans in the order the input asks, over a buffer
// of its own (so ASan sees any read past it), and the writer's strings read
// back.
//
// Input: the number of operations, the operations (2 bytes each), the buffer.

#include "fuzz/support/Check.h"
#include "foundation/io/MemoryIO.h"
#include "fuzz/support/FuzzInput.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace memio = common::memio;

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::size_t opCount = in.U8();
   const auto ops = in.Bytes(2 * opCount);
   const auto rest = in.Rest();
   const std::vector<std::uint8_t> buffer(rest.begin(), rest.end());

   memio::IOReadOnly reader(buffer);
   for (std::size_t i = 0; i + 1 < ops.size(); i += 2) {
      const std::size_t usedBefore = reader.GetUsedSize();
      const unsigned n = ops[i + 1];
      bool moved = false;
      switch (ops[i] % 6) {
      case 0: {
         std::array<std::uint8_t, 256> out{};
         moved = reader.Read(out.data(), n);
         break;
      }
      case 1: moved = reader.Skip(n * 257u); break;
      case 2: moved = reader.ReadByte().has_value(); break;
      case 3:
         if (const auto s = reader.ReadShortString255()) {
            FUZZ_CHECK(s->size() <= 255);
            moved = true;
         } else {
            // A cut text leaves its length byte consumed.
            moved = reader.GetUsedSize() == usedBefore + 1;
         }
         break;
      case 4:
         if (const auto span = reader.ReadSpan(n)) {
            FUZZ_CHECK(span->size() == n && span->data() >= buffer.data()
                       && span->data() + span->size() <= buffer.data() + buffer.size());
            volatile std::uint8_t sum = 0;
            for (std::uint8_t b : *span) {
               sum = static_cast<std::uint8_t>(sum + b);
            }
            moved = true;
         }
         break;
      default: {
         std::uint32_t v = 0;
         moved = reader.ReadValue(v);
         break;
      }
      }
      FUZZ_CHECK(reader.GetUsedSize() <= buffer.size());
      FUZZ_CHECK(moved || reader.GetUsedSize() == usedBefore);
      FUZZ_CHECK(reader.GetRemainingSize() >= 0);
   }

   // Short strings written into a small buffer read back as written or cut.
   auto out = std::make_unique<std::uint8_t[]>(64);
   memio::IOWriteOnly writer(std::span<std::uint8_t>(out.get(), 64));
   const std::string_view text(reinterpret_cast<const char*>(buffer.data()), buffer.size());
   const unsigned maximum = opCount;
   if (writer.WriteShortString255(text, maximum)) {
      memio::IOReadOnly back(std::span<const std::uint8_t>(out.get(), writer.GetUsedSize()));
      const auto s = back.ReadShortString255();
      FUZZ_CHECK(s.has_value() && text.substr(0, s->size()) == *s);
   }
   return 0;
}
