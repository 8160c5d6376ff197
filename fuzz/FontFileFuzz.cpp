// The font texture file read at start: faces, glyphs with their kerning and
// the distance image, whose size the file states. Nothing larger than the
// file's own bytes may be allocated for it.
//
// Input: the font record (the container's inflated content).

#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "gl/FontTexture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   std::vector<std::uint8_t> bytes = fuzz::ToVector(std::span<const std::uint8_t>(data, data == nullptr ? 0 : size));
   file::MemoryFile f(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   opengl::FontTexture font;
   if (opengl::Read(f, font)) {
      FUZZ_CHECK(static_cast<std::size_t>(font.image.width()) * static_cast<std::size_t>(font.image.height())
                 <= bytes.size());
   }
   for (const auto& [key, glyph] : font.glyphs) {
      FUZZ_CHECK(glyph.kerning.size() * 6 <= bytes.size());
   }
   return 0;
}
