#include "foundation/compress/Gzip.h"

#include "foundation/log/Log.h"

#include <QtGlobal>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace common::compress {

namespace {

constexpr std::size_t ChunkBytes = 16 * 1024;
// What the byte-array form reserves up front at most. The trailer's size is
// only a hint (for zlib data it is the Adler-32, for big gzip data it wraps),
// and the data is downloaded: the array grows beyond this as data comes.
constexpr std::uint32_t MaxReserve = 4 * 1024 * 1024;
// A QByteArray cannot hold more than about 2 GiB; stop well before it.
constexpr qsizetype MaxResult = qsizetype{1} << 30;

class Inflater
{
public:
   Inflater() noexcept { m_ok = ::inflateInit2(&m_stream, 15 + 32) == Z_OK; }
   ~Inflater()
   {
      if (m_ok)
         ::inflateEnd(&m_stream);
   }
   Inflater(const Inflater&) = delete;
   Inflater& operator=(const Inflater&) = delete;

   bool Ok() const noexcept { return m_ok; }
   z_stream& Stream() noexcept { return m_stream; }

private:
   z_stream m_stream{};
   bool m_ok = false;
};

} // namespace

bool gzipUncompress(const void* data, std::size_t length, const GzipSink& sink)
{
   if (data == nullptr || length < 5) {
      TARVO_WARN(foundation, "gUncompress: Input data is truncated");
      return false;
   }
   Inflater inflater;
   if (!inflater.Ok())
      return false;
   z_stream& stream = inflater.Stream();
   const auto* next = static_cast<const Bytef*>(data);
   std::size_t left = length;

   std::array<std::uint8_t, ChunkBytes> buffer{};
   sink(nullptr, 0);
   int rc = Z_OK;
   do {
      // zlib counts input in 32 bits; feed a huge input in chunks.
      if (stream.avail_in == 0 && left > 0) {
         const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
         stream.next_in = const_cast<Bytef*>(next);
         stream.avail_in = chunk;
         next += chunk;
         left -= chunk;
      }
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      rc = ::inflate(&stream, Z_NO_FLUSH);
      if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
         return false;
      const std::size_t produced = buffer.size() - stream.avail_out;
      if (produced > 0)
         sink(buffer.data(), produced);
   } while (rc != Z_STREAM_END && (stream.avail_out == 0 || stream.avail_in > 0 || left > 0));

   // A stream cut short is not a complete file: the caller must not take
   // what came so far for the whole.
   if (rc != Z_STREAM_END)
      return false;
   sink(buffer.data(), 0);
   return true;
}

QByteArray gzipUncompress(const QByteArray& data)
{
   QByteArray result;
   const auto size = static_cast<std::size_t>(data.size());
   if (size >= 4) {
      const auto* tail = reinterpret_cast<const std::uint8_t*>(data.constData()) + size - 4;
      const std::uint32_t hint = std::uint32_t{tail[0]} | std::uint32_t{tail[1]} << 8 | std::uint32_t{tail[2]} << 16
                               | std::uint32_t{tail[3]} << 24;
      result.reserve(static_cast<int>(std::min(hint, MaxReserve)));
   }
   bool tooBig = false;
   const bool ok = gzipUncompress(data.constData(), size, [&](const std::uint8_t* chunk, std::size_t n) {
      if (n == 0 || tooBig)
         return;
      if (static_cast<qsizetype>(n) > MaxResult - result.size()) {
         tooBig = true;
         return;
      }
      result.append(reinterpret_cast<const char*>(chunk), static_cast<int>(n));
   });
   if (!ok || tooBig)
      return {};
   return result;
}

} // namespace common::compress
