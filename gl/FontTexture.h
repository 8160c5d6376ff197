#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace file {
class AbstractFile;
}

// The pre-built font: glyph metrics in font units (256 a pixel size) and a
// one-channel distance image holding every glyph with the spread as margin.
namespace opengl {

// (code point << 16) | face number.
using FontGlyphKey = std::uint32_t;
constexpr FontGlyphKey MakeGlyphKey(std::uint32_t codePoint, std::uint32_t face = 1)
{
   return ((codePoint & 0xFFFFu) << 16) | face;
}

struct FontFace
{
   std::array<std::int16_t, 4> values{};
};

struct FontGlyph
{
   std::int32_t advance = 0;
   QPoint offset;      // pen to the ink's left edge, baseline up to its top
   QSize size{-1, -1}; // the ink
   QRectF texture;     // fractions of the image, the ink only
   std::vector<std::pair<std::uint16_t, std::int32_t>> kerning;
};

struct FontTexture
{
   std::int32_t spread = 40;
   std::unordered_map<std::uint32_t, FontFace> faces;
   std::unordered_map<std::uint32_t, FontGlyph> glyphs;
   QImage image; // Format_Alpha8
};

// The container tag of the font file.
inline constexpr const char* FontFileTag = "FontText";

// An empty font when the file is missing or broken.
FontTexture LoadFontTexture(const std::string& path);
bool Read(file::AbstractFile& f, FontTexture& font);
bool ReadFace(file::AbstractFile& f, FontFace& face);
bool ReadGlyph(file::AbstractFile& f, FontGlyph& glyph);
// The same layout, for the generator.
bool Write(file::AbstractFile& f, const FontTexture& font);

} // namespace opengl
