// gzip and zlib streams (downloads, map and update files): the header
// detection and the chunked inflation into a sink.

#include "fuzz/support/Check.h"
#include "foundation/compress/Gzip.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   std::size_t total = 0;
   bool started = false;
   bool ended = false;
   const bool ok = common::compress::gzipUncompress(data, size, [&](const std::uint8_t* chunk, std::size_t length) {
      if (chunk == nullptr) {
         started = true;
         return;
      }
      if (length == 0) {
         ended = true;
         return;
      }
      // The sink's contract: start, chunks of at most 16 KiB, end.
      FUZZ_CHECK(started && !ended && length <= 16 * 1024);
      // Touch every byte, so a chunk pointing outside its buffer shows up.
      volatile std::uint8_t sum = 0;
      for (std::size_t i = 0; i < length; ++i) {
         sum = static_cast<std::uint8_t>(sum + chunk[i]);
      }
      total += length;
   });
   FUZZ_CHECK(!ok || ended);

   const QByteArray in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(data == nullptr ? 0 : size));
   const QByteArray out = common::compress::gzipUncompress(in);
   FUZZ_CHECK(!ok || static_cast<std::size_t>(out.size()) == total);
   return 0;
}
