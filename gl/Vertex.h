#pragma once

#include <QRgb>

#include <cstdint>

// The vertex layouts of the batch renderers, as the shaders read them.
namespace opengl {

// Position in the caller's space, texture coordinates relative to the atlas.
struct VertexTexture
{
   float x = 0;
   float y = 0;
   float z = 0;
   float u = 0;
   float v = 0;
};
static_assert(sizeof(VertexTexture) == 20);

// Position and cube-map direction.
struct VertexTextureCube
{
   float x = 0;
   float y = 0;
   float z = 0;
   float u = 0;
   float v = 0;
   float w = 0;
};
static_assert(sizeof(VertexTextureCube) == 24);

// Colour bytes red, green, blue, alpha: as one little-endian word red is the
// low byte and alpha the high one.
struct VertexColor
{
   float x = 0;
   float y = 0;
   float z = 0;
   std::uint8_t red = 0;
   std::uint8_t green = 0;
   std::uint8_t blue = 0;
   std::uint8_t alpha = 0;

   void SetColor(std::uint32_t packed) noexcept
   {
      red = static_cast<std::uint8_t>(packed);
      green = static_cast<std::uint8_t>(packed >> 8);
      blue = static_cast<std::uint8_t>(packed >> 16);
      alpha = static_cast<std::uint8_t>(packed >> 24);
   }
};
static_assert(sizeof(VertexColor) == 16);

// Colours as QRgb words (bytes blue, green, red, alpha in memory); the font
// vertex shader swaps them back.
struct VertexGlyph
{
   float x = 0;
   float y = 0;
   float z = 0;
   float u = 0;
   float v = 0;
   QRgb glyph = 0;
   QRgb outline = 0;
};
static_assert(sizeof(VertexGlyph) == 28);

} // namespace opengl
