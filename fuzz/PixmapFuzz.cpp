// Pixmap16 records (stored symbols and map tiles): Read with its size and
// run checks, then what the display does with an image it read (pixels,
// moves, rotation) and a write that reads back the same.

#include "fuzz/support/Check.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/pixmap/Pixmap16.h"
#include "fuzz/support/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t move = in.U8();
   fuzz::BytesFile source(in.Rest());

   gui::Pixmap16 pixmap;
   if (!pixmap.Read(source.File())) {
      return 0;
   }
   const std::size_t w = static_cast<std::size_t>(pixmap.GetWidth());
   const std::size_t h = static_cast<std::size_t>(pixmap.GetHeight());
   FUZZ_CHECK(pixmap.GetWidth() > 0 && pixmap.GetHeight() > 0 && pixmap.GetPixels().size() == w * h);
   if (w * h > (std::size_t{1} << 22)) {
      return 0; // the work below is for images of a sensible size
   }

   file::MemoryFile out(static_cast<std::uint32_t>(64 + 4 * w * h));
   out.Open(0);
   FUZZ_CHECK(pixmap.Write(out));
   out.Seek(0);
   gui::Pixmap16 back;
   FUZZ_CHECK(back.Read(out) && back == pixmap);

   (void)pixmap.GetPixel(pixmap.GetWidth() - 1, pixmap.GetHeight() - 1);
   pixmap.PutPixel(0, 0, 0x80FF0000u);
   const std::int32_t dx = static_cast<std::int8_t>(move);
   const std::int32_t dy = static_cast<std::int8_t>(move * 7);
   pixmap.MovePixels(dx, dy, (move & 1u) != 0 ? gui::Pixmap16::KeepPixels : 0x00FF00u);
   pixmap.Rotate((move & 2u) != 0);
   FUZZ_CHECK(pixmap.GetWidth() == static_cast<std::int32_t>(h) && pixmap.GetHeight() == static_cast<std::int32_t>(w));

   // Decoding items straight into a buffer of exactly the pixels.
   std::vector<std::uint16_t> items(size / 2);
   for (std::size_t i = 0; i < items.size(); ++i) {
      items[i] = static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
   }
   std::vector<std::uint16_t> pixels(w * h);
   const std::size_t used = gui::Pixmap16::ExpandData(items, pixels.data(), pixels.size());
   FUZZ_CHECK(used <= items.size());
   return 0;
}
