#include "gl/FontTexture.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <memory>

namespace opengl {

namespace {

// Scratch for loading when the program has no shared memory file.
constexpr std::uint32_t ScratchSize = 32u << 20;

// A field of the file. Cut short by the end of the data, it takes only the
// bytes that are left and keeps the rest of its earlier value.
template <typename T>
void ReadKeeping(file::AbstractFile& f, T& value)
{
   T v = value;
   if (f.Read(&v, sizeof(T)) != sizeof(T)) {
      f.SetFailed();
   }
   value = v;
}

} // namespace

FontTexture LoadFontTexture(const std::string& path)
{
   FontTexture font;
   std::unique_ptr<file::MemoryFile> own;
   file::MemoryFile* memory = file::SharedMemFile::GetInstance();
   if (memory == nullptr) {
      own = std::make_unique<file::MemoryFile>(ScratchSize);
      memory = own.get();
   }
   if (memory->LoadCompressed(path, FontFileTag) != 0) {
      Read(*memory, font);
   }
   memory->Close();
   return font;
}

bool ReadFace(file::AbstractFile& f, FontFace& face)
{
   if (f.CheckVersion("FaceInfo", 1) == 0) {
      return false;
   }
   for (std::int16_t& v : face.values) {
      ReadKeeping(f, v);
   }
   return true;
}

bool ReadGlyph(file::AbstractFile& f, FontGlyph& glyph)
{
   if (f.CheckVersion("Glyph", 1) == 0) {
      return false;
   }
   std::int32_t v[5] = {glyph.advance, glyph.offset.x(), glyph.offset.y(), glyph.size.width(), glyph.size.height()};
   for (std::int32_t& x : v) {
      ReadKeeping(f, x);
   }
   glyph.advance = v[0];
   glyph.offset = QPoint(v[1], v[2]);
   glyph.size = QSize(v[3], v[4]);
   float t[4] = {static_cast<float>(glyph.texture.x()), static_cast<float>(glyph.texture.y()),
                 static_cast<float>(glyph.texture.width()), static_cast<float>(glyph.texture.height())};
   for (float& x : t) {
      ReadKeeping(f, x);
   }
   glyph.texture = QRectF(t[0], t[1], t[2], t[3]);
   auto count = static_cast<std::uint16_t>(glyph.kerning.size());
   ReadKeeping(f, count);
   // A count beyond the data is a broken file: keep only what is there.
   const std::uint32_t fits = f.GetRemaining() / 6;
   glyph.kerning.resize(std::min<std::uint32_t>(count, fits));
   for (auto& [codePoint, amount] : glyph.kerning) {
      ReadKeeping(f, codePoint);
      ReadKeeping(f, amount);
   }
   return true;
}

bool Read(file::AbstractFile& f, FontTexture& font)
{
   if (f.CheckVersion("FontTexture", 1) == 0) {
      return false;
   }
   std::uint16_t faceCount = 0;
   file::Read(f, faceCount);
   for (std::uint16_t i = 0; i < faceCount && f.GetRemaining() > 0; ++i) {
      std::uint32_t key = 0;
      file::Read(f, key);
      FontFace face;
      if (!ReadFace(f, face)) {
         return false;
      }
      font.faces[key] = face;
   }
   std::uint16_t glyphCount = 0;
   file::Read(f, glyphCount);
   // A glyph record takes at least 40 bytes: a count beyond the file is no
   // reason to allocate.
   font.glyphs.rehash(std::min<std::uint32_t>(glyphCount, f.GetRemaining() / 40));
   for (std::uint16_t i = 0; i < glyphCount && f.GetRemaining() > 0; ++i) {
      std::uint32_t key = 0;
      file::Read(f, key);
      FontGlyph glyph;
      if (!ReadGlyph(f, glyph)) {
         return false;
      }
      font.glyphs[key] = std::move(glyph);
   }
   ReadKeeping(f, font.spread); // a file cut before it keeps the font's 40
   std::uint32_t width = 0;
   std::uint32_t height = 0;
   file::Read(f, width);
   file::Read(f, height);
   if (width == 0 || height == 0) {
      return false; // no pixel to read
   }
   // The pixels are read in one piece into rows aligned to 4 bytes: another
   // width would shear the glyphs.
   if (width % 4 != 0) {
      TARVO_LOG(gl, "FontTexture: image of {} x {} refused.", width, height);
      return false;
   }
   // The header's size is believed only as far as the file holds the bytes.
   if (std::uint64_t{width} * height > f.GetRemaining()) {
      TARVO_WARN(gl, "FontTexture: image of {} x {} refused: the file holds {} bytes of it.", width, height,
                 f.GetRemaining());
      return false;
   }
   QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Alpha8);
   image.fill(0);
   const std::uint32_t read = f.Read(image.bits(), width * height);
   font.image = std::move(image);
   return read > 0;
}

bool Write(file::AbstractFile& f, const FontTexture& font)
{
   bool ok = file::Write(f, std::uint16_t{1}) && file::Write(f, static_cast<std::uint16_t>(font.faces.size()));
   for (const auto& [key, face] : font.faces) {
      ok = ok && file::Write(f, key) && file::Write(f, std::uint16_t{1});
      for (const std::int16_t v : face.values) {
         ok = ok && file::Write(f, v);
      }
   }
   ok = ok && file::Write(f, static_cast<std::uint16_t>(font.glyphs.size()));
   for (const auto& [key, g] : font.glyphs) {
      ok = ok && file::Write(f, key) && file::Write(f, std::uint16_t{1});
      for (const std::int32_t v : {g.advance, g.offset.x(), g.offset.y(), g.size.width(), g.size.height()}) {
         ok = ok && file::Write(f, v);
      }
      for (const double v : {g.texture.x(), g.texture.y(), g.texture.width(), g.texture.height()}) {
         ok = ok && file::Write(f, static_cast<float>(v));
      }
      ok = ok && file::Write(f, static_cast<std::uint16_t>(g.kerning.size()));
      for (const auto& [codePoint, amount] : g.kerning) {
         ok = ok && file::Write(f, codePoint) && file::Write(f, amount);
      }
   }
   const auto width = static_cast<std::uint32_t>(font.image.width());
   const auto height = static_cast<std::uint32_t>(font.image.height());
   ok = ok && file::Write(f, font.spread) && file::Write(f, width) && file::Write(f, height);
   for (int y = 0; ok && y < font.image.height(); ++y) {
      ok = f.Write(font.image.constScanLine(y), width) == width;
   }
   return ok;
}

} // namespace opengl
