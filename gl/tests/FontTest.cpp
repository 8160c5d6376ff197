#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/units/Unit.h"
#include "gl/FontRenderer.h"
#include "gl/FontTexture.h"

#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A font of fixed advances: every letter 100 units, the space 50.
opengl::FontTexture MonoFont()
{
   opengl::FontTexture font;
   for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
      opengl::FontGlyph g;
      g.advance = c == ' ' ? 50 : 100;
      g.size = QSize(80, 120);
      g.offset = QPoint(10, 120);
      font.glyphs[opengl::MakeGlyphKey(c)] = g;
   }
   font.image = QImage(4, 4, QImage::Format_Alpha8);
   font.image.fill(7);
   return font;
}

// The font as the file holds it, before compression; empty when it does
// not fit.
std::vector<std::uint8_t> Written(const opengl::FontTexture& font)
{
   file::MemoryFile memory(1 << 20);
   if (!memory.Open(0) || !opengl::Write(memory, font)) {
      return {};
   }
   const std::uint32_t size = memory.GetPos();
   memory.Close();
   return {memory.GetData(), memory.GetData() + size};
}

std::unique_ptr<opengl::FontRenderer> Renderer(float pixelSize)
{
   auto r = std::make_unique<opengl::FontRenderer>();
   r->SetFont(MonoFont());
   r->SetPixelSize(pixelSize);
   return r;
}

} // namespace

TEST(FontRenderer, WeightsAndOutlineThresholds)
{
   opengl::FontRenderer r;
   r.SetGlyph(Qt::red, 1.5f);
   EXPECT_EQ(r.GetGlyphColor().alpha(), 64);
   EXPECT_EQ(r.GetGlyphColor().red(), 255);
   r.SetGlyph(Qt::black, 1.0f);
   EXPECT_EQ(r.GetGlyphColor().alpha(), 128);
   r.SetOutline(Qt::white, 0);
   EXPECT_EQ(r.GetOutlineColor(), r.GetGlyphColor());
   r.SetOutline(Qt::white, 0.5f);
   EXPECT_EQ(r.GetOutlineColor().alpha(), 64);
   EXPECT_EQ(r.GetOutlineColor().red(), 255);
}

TEST(FontRenderer, SizesAndFallbackGlyph)
{
   const auto p = Renderer(256);
   opengl::FontRenderer& r = *p;
   EXPECT_EQ(r.GetStringSize("ab"), QSizeF(200, 256));
   EXPECT_EQ(r.GetStringSize(""), QSizeF(0, 256));
   // A code point the font lacks counts as the question mark; one above
   // the 16 bits is reduced to its low 16 bits first.
   EXPECT_EQ(r.GetStringSize("\xc3\xa9"), QSizeF(100, 256));
   EXPECT_EQ(r.FindGlyph(0x10041), r.FindGlyph(0x41));
   // An 8-bit Latin-1 name (a database's or an imported one) reads a byte a
   // character, whole: not cut at its first byte that is no UTF-8.
   EXPECT_EQ(r.GetStringSize("a\xe9" "b"), QSizeF(300, 256));
   EXPECT_EQ(r.GetStringSize("a\xc3\xa9" "b"), QSizeF(300, 256));
   opengl::FontRenderer empty;
   EXPECT_EQ(empty.FindGlyph('a'), nullptr);
}

TEST(FontRenderer, Layout)
{
   // Pixel size 256: one pixel per font unit.
   const auto p = Renderer(256);
   opengl::FontRenderer& r = *p;
   struct Case
   {
      QString text;
      float width;
      std::vector<QString> lines;
   } cases[] = {
      {"aaa bbb ccc", 650, {"aaa bbb", "ccc"}}, // the space after bbb does not fit
      {"aaa bbb ccc", 700, {"aaa bbb", "ccc"}}, // it fits, the c does not
      {"aa\n\nbb", 1000, {"aa", "", "bb"}},
      {"aa bb\n", 1000, {"aa bb"}},                 // no empty last line
      {"abcdefghij xy", 300, {"abcdefghij", "xy"}}, // a long word stays whole
      {"  a   b  ", 1000, {"a b"}},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(r.Layout(c.text, c.width), c.lines) << c.text.toStdString() << " in " << c.width;
   }
}

TEST(FontTexture, FileRoundTripAndLayout)
{
   opengl::FontTexture font = MonoFont();
   font.spread = 24;
   font.faces[1].values = {1, -2, 3, 256};
   font.glyphs[opengl::MakeGlyphKey('k')].kerning = {{'a', -5}, {'b', 7}, {'c', 9}};
   font.glyphs[opengl::MakeGlyphKey('k')].texture = QRectF(0.25, 0.5, 0.125, 0.0625);
   std::vector<std::uint8_t> d = Written(font);
   ASSERT_GT(d.size(), 8u);
   // Pin the start: version 1, one face with key 1 and its version 1.
   EXPECT_EQ(d[0], 1);
   EXPECT_EQ(d[1], 0);
   EXPECT_EQ(d[2], 1);
   EXPECT_EQ(d[4], 1);
   EXPECT_EQ(d[8], 1);
   file::MemoryFile in(d.data(), static_cast<std::uint32_t>(d.size()));
   opengl::FontTexture back;
   ASSERT_TRUE(opengl::Read(in, back));
   EXPECT_EQ(back.spread, 24);
   EXPECT_EQ(back.glyphs.size(), font.glyphs.size());
   const opengl::FontGlyph& k = back.glyphs[opengl::MakeGlyphKey('k')];
   ASSERT_EQ(k.kerning.size(), 3u);
   EXPECT_EQ(k.kerning[2], (std::pair<std::uint16_t, std::int32_t>('c', 9)));
   EXPECT_EQ(k.texture, QRectF(0.25, 0.5, 0.125, 0.0625));
   EXPECT_EQ(back.faces[1].values[1], -2);
   EXPECT_EQ(back.image.size(), QSize(4, 4));
   EXPECT_EQ(back.image.pixelColor(3, 3).alpha(), 7);
}

// The image is as large as the file holds: a wide one loads whole.
TEST(FontTexture, AnImageWiderThan8192PixelsLoads)
{
   opengl::FontTexture font = MonoFont();
   font.image = QImage(8196, 4, QImage::Format_Alpha8);
   font.image.fill(9);
   font.image.setPixelColor(8195, 3, QColor(0, 0, 0, 200));
   std::vector<std::uint8_t> bytes = Written(font);
   ASSERT_FALSE(bytes.empty());
   file::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   opengl::FontTexture back;
   ASSERT_TRUE(opengl::Read(in, back));
   EXPECT_EQ(back.image.size(), QSize(8196, 4));
   EXPECT_EQ(back.image.pixelColor(0, 0).alpha(), 9);
   EXPECT_EQ(back.image.pixelColor(8195, 3).alpha(), 200);
}

// The font file as it is produced outside the program, byte by byte: a
// compressed container tagged "FontText" holding the faces, the glyphs with
// their kerning, the spread and the one-byte image, little-endian.
TEST(FontTexture, TheFileIsReadInItsStoredLayout)
{
   const std::vector<std::uint8_t> content = {
      0x01, 0x00,             // version of the font texture
      0x01, 0x00,             // one face
      0x07, 0x00, 0x00, 0x00, // face key 7
      0x01, 0x00,             // version of the face
      0x10, 0x00, 0xFE, 0xFF, 0x00, 0x03, 0x00, 0x01, // face values 16, -2, 768, 256
      0x02, 0x00,                                     // two glyphs
      0x01, 0x00, 0x41, 0x00,                         // key of 'A', face 1
      0x01, 0x00,                                     // version of the glyph
      0x96, 0x00, 0x00, 0x00,                         // advance 150
      0xFD, 0xFF, 0xFF, 0xFF,                         // offset x -3
      0xB4, 0x00, 0x00, 0x00,                         // offset y 180
      0x78, 0x00, 0x00, 0x00,                         // width 120
      0xC8, 0x00, 0x00, 0x00,                         // height 200
      0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x3F, // texture x 0.25, y 0.5
      0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x80, 0x3D, // width 0.125, height 0.0625
      0x03, 0x00,                                     // three kerning pairs
      0x56, 0x00, 0xF4, 0xFF, 0xFF, 0xFF,             // 'V' -12
      0x57, 0x00, 0xF8, 0xFF, 0xFF, 0xFF,             // 'W' -8
      0x2E, 0x00, 0x05, 0x00, 0x00, 0x00,             // '.' 5
      0x01, 0x00, 0x3F, 0x00,                         // key of '?', face 1
      0x01, 0x00,                                     // version of the glyph
      0x64, 0x00, 0x00, 0x00,                         // advance 100
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // offset 0, 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // size 0 x 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // texture
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00,             // no kerning
      0x18, 0x00, 0x00, 0x00, // spread 24
      0x04, 0x00, 0x00, 0x00, // image width 4
      0x02, 0x00, 0x00, 0x00, // image height 2
      0x00, 0x10, 0x20, 0x30, // top row
      0x40, 0x50, 0x60, 0x70, // bottom row
   };
   scratch::Folder folder("font-layout");
   const std::string path = (folder.Get() / "Orvelant.ftx").string();
   ASSERT_TRUE(file::MemoryFile::SaveCompressedBytes(path, "FontText", content));

   const opengl::FontTexture font = opengl::LoadFontTexture(path);
   ASSERT_EQ(font.faces.size(), 1u);
   ASSERT_TRUE(font.faces.contains(7));
   EXPECT_EQ(font.faces.at(7).values, (std::array<std::int16_t, 4>{16, -2, 768, 256}));
   ASSERT_EQ(font.glyphs.size(), 2u);
   ASSERT_TRUE(font.glyphs.contains(0x00410001u));
   const opengl::FontGlyph& a = font.glyphs.at(0x00410001u);
   EXPECT_EQ(a.advance, 150);
   EXPECT_EQ(a.offset, QPoint(-3, 180));
   EXPECT_EQ(a.size, QSize(120, 200));
   EXPECT_EQ(a.texture, QRectF(0.25, 0.5, 0.125, 0.0625));
   using Pair = std::pair<std::uint16_t, std::int32_t>;
   EXPECT_EQ(a.kerning, (std::vector<Pair>{{'V', -12}, {'W', -8}, {'.', 5}}));
   ASSERT_TRUE(font.glyphs.contains(0x003F0001u));
   EXPECT_EQ(font.glyphs.at(0x003F0001u).advance, 100);
   EXPECT_TRUE(font.glyphs.at(0x003F0001u).kerning.empty());
   EXPECT_EQ(font.spread, 24);
   ASSERT_EQ(font.image.size(), QSize(4, 2));
   EXPECT_EQ(font.image.format(), QImage::Format_Alpha8);
   EXPECT_EQ(font.image.pixelColor(1, 0).alpha(), 0x10);
   EXPECT_EQ(font.image.pixelColor(0, 1).alpha(), 0x40);
   EXPECT_EQ(font.image.pixelColor(3, 1).alpha(), 0x70);

   // Another tag is not the font.
   ASSERT_TRUE(file::MemoryFile::SaveCompressedBytes(path, "FontTexx", content));
   testing::internal::CaptureStderr();
   EXPECT_TRUE(opengl::LoadFontTexture(path).glyphs.empty());
   testing::internal::GetCapturedStderr();
}

TEST(FontTexture, BrokenFilesGiveWhatWasRead)
{
   // Version 2 of the whole file: nothing read.
   const std::uint8_t v2[] = {2, 0, 0, 0};
   file::MemoryFile a(const_cast<std::uint8_t*>(v2), sizeof v2);
   opengl::FontTexture font;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(opengl::Read(a, font));
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(font.glyphs.empty());
   EXPECT_EQ(font.spread, 40);
   // An absurd image header is refused instead of allocated.
   const std::uint8_t huge[] = {1, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
   file::MemoryFile b(const_cast<std::uint8_t*>(huge), sizeof huge);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(opengl::Read(b, font));
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(font.image.isNull());
   // A header that asks for 64 MB of image in a file that holds 16 bytes of
   // it: refused with a message, nothing of that size allocated.
   std::vector<std::uint8_t> bytes = Written(MonoFont());
   ASSERT_FALSE(bytes.empty());
   for (std::size_t at : {bytes.size() - 24, bytes.size() - 20}) {
      bytes[at] = 0x00;
      bytes[at + 1] = 0x20; // 8192
      bytes[at + 2] = 0;
      bytes[at + 3] = 0;
   }
   file::MemoryFile c(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   opengl::FontTexture claimed;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(opengl::Read(c, claimed));
   const std::string message = testing::internal::GetCapturedStderr();
   EXPECT_NE(message.find("image of 8192 x 8192 refused: the file holds 16 bytes of it."), std::string::npos)
      << message;
   EXPECT_TRUE(claimed.image.isNull());
   // A file without an image: the glyphs read, no image, nothing said.
   opengl::FontTexture blank = MonoFont();
   blank.image = QImage();
   std::vector<std::uint8_t> noImage = Written(blank);
   ASSERT_FALSE(noImage.empty());
   file::MemoryFile d(noImage.data(), static_cast<std::uint32_t>(noImage.size()));
   opengl::FontTexture withoutImage;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(opengl::Read(d, withoutImage));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
   EXPECT_EQ(withoutImage.glyphs.size(), blank.glyphs.size());
   EXPECT_TRUE(withoutImage.image.isNull());
   // A missing file: an empty font.
   testing::internal::CaptureStderr();
   const opengl::FontTexture none = opengl::LoadFontTexture("/nonexistent/Orvelant.ftx");
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(none.glyphs.empty());
   EXPECT_TRUE(none.image.isNull());
}

TEST(FontTexture, ACutGlyphRecordKeepsTheFieldsItCouldNotRead)
{
   // One glyph 'A' whose record ends two bytes into its offset x.
   const std::uint8_t cut[] = {1,   0, 0, 0, 1,    0,   1, 0, 0x41, 0, 1, 0, // versions, counts, key
                               100, 0, 0, 0, 0x34, 0x12};                    // advance, half an offset x
   file::MemoryFile in(const_cast<std::uint8_t*>(cut), sizeof cut);
   opengl::FontTexture font;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(opengl::Read(in, font)); // the damaged file is still refused
   testing::internal::GetCapturedStderr();
   ASSERT_TRUE(font.glyphs.contains(opengl::MakeGlyphKey('A')));
   const opengl::FontGlyph& a = font.glyphs.at(opengl::MakeGlyphKey('A'));
   EXPECT_EQ(a.advance, 100);
   EXPECT_EQ(a.offset, QPoint(0x1234, 0)); // the bytes that were there
   EXPECT_EQ(a.size, QSize(-1, -1));       // not 0 x 0
   EXPECT_TRUE(a.texture.isNull());
   EXPECT_TRUE(a.kerning.empty());
   EXPECT_EQ(font.spread, 40); // never reached: the new font's value stays
}

TEST(FontTexture, TheGeneratedFontLoads)
{
   const opengl::FontTexture font = opengl::LoadFontTexture(TARVO_BINARY_DIR "/shaders/Orvelant.ftx");
   ASSERT_FALSE(font.image.isNull());
   EXPECT_EQ(font.image.width() % 4, 0);
   EXPECT_GT(font.glyphs.size(), 150u);
   ASSERT_TRUE(font.glyphs.contains(opengl::MakeGlyphKey('?')));
   const opengl::FontGlyph& h = font.glyphs.at(opengl::MakeGlyphKey('H'));
   EXPECT_GT(h.advance, 100); // DejaVu's H is about 0.75 em
   EXPECT_LT(h.advance, 256);
   EXPECT_GT(h.offset.y(), 150); // cap height above the baseline
   // The ink's middle is inside (above 128), the margin's corner outside.
   const QRectF t = h.texture;
   const int cx = static_cast<int>((t.x() + t.width() * 0.1) * font.image.width() + 0.5 + font.spread / 4.0 * 0.2);
   const int cy = static_cast<int>((t.y() + t.height() * 0.5) * font.image.height());
   EXPECT_GT(font.image.pixelColor(cx + 3, cy).alpha(), 128);
   EXPECT_LT(
      font.image.pixelColor(static_cast<int>(t.x() * font.image.width()), static_cast<int>(t.y() * font.image.height()))
         .alpha(),
      20);
}

// The formatter writes unit symbols and degree signs as private-use
// characters; without them in the font every unit shows as '?'.
TEST(FontTexture, TheGeneratedFontHasEveryUnitSymbolAndDegreeSign)
{
   const opengl::FontTexture font = opengl::LoadFontTexture(TARVO_BINARY_DIR "/shaders/Orvelant.ftx");
   ASSERT_FALSE(font.glyphs.empty());
   std::vector<char32_t> codes;
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      for (int form = 1; form <= 2; ++form) {
         if (const char32_t c = unit::FormatterUtf8::GetGlyph(k, form); c != 0) {
            codes.push_back(c);
         }
      }
   }
   const unit::FormatterUtf8 formatter;
   for (const vazu::AzimuthRef ref : {vazu::AzimuthRef::MagneticNorth, vazu::AzimuthRef::TrueNorth}) {
      for (const std::string& sign : {formatter.GetDegree(ref), formatter.GetDegree(ref, vazu::AzimuthMode::Heading),
                                      formatter.GetDegree(ref, vazu::AzimuthMode::Track)}) {
         for (const uint c : QString::fromStdString(sign).toUcs4()) {
            codes.push_back(c);
         }
      }
   }
   ASSERT_GT(codes.size(), 50u);
   const opengl::FontGlyph& h = font.glyphs.at(opengl::MakeGlyphKey('H'));
   for (const char32_t c : codes) {
      SCOPED_TRACE(static_cast<unsigned>(c));
      const auto it = font.glyphs.find(opengl::MakeGlyphKey(c));
      ASSERT_NE(it, font.glyphs.end());
      EXPECT_GT(it->second.advance, 0);
      EXPECT_GT(it->second.size.width(), 0);
      // A symbol beside a number stays within the letters' height.
      EXPECT_LE(it->second.offset.y(), h.offset.y() + 20);
   }
}
