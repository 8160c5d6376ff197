#pragma once

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace file {
class AbstractFile;
}

namespace gui {

// A 32-bit ARGB image owned by the caller, row by row from the top.
struct Image
{
   std::int32_t width = 0;
   std::int32_t height = 0;
   const std::uint32_t* pixels = nullptr;
};

// RGB565 colour from 0xAARRGGBB / 0xRRGGBB (by truncation), and back for
// blending (low bits zero).
constexpr std::uint16_t ToRGB565(std::uint32_t argb) noexcept
{
   return static_cast<std::uint16_t>(((argb >> 19) & 0x1Fu) << 11 | ((argb >> 10) & 0x3Fu) << 5
                                     | ((argb >> 3) & 0x1Fu));
}
constexpr std::uint32_t FromRGB565(std::uint16_t c) noexcept
{
   return (std::uint32_t{c} >> 11 & 0x1Fu) << 19 | (std::uint32_t{c} >> 5 & 0x3Fu) << 10
        | (std::uint32_t{c} & 0x1Fu) << 3;
}

// A compact RGB565 image: red bits 11-15, green 5-10, blue 0-4; pixel (x, y)
// is element y * width + x.
class Pixmap16
{
public:
   static constexpr std::uint16_t RecordVersion = 1;
   // A fill colour that leaves uncovered pixels as they are.
   static constexpr std::uint32_t KeepPixels = 0xFFFFFE;

   Pixmap16() = default;
   // Sized as Create; with data the pixels are copied from it, or decoded
   // from its run-length items when coded is set (a short or overrunning
   // code leaves the rest 0).
   Pixmap16(const Size& size, std::span<const std::uint16_t> data = {}, bool coded = false);

   std::int32_t GetWidth() const noexcept { return m_width; }
   std::int32_t GetHeight() const noexcept { return m_height; }
   Size GetSize() const noexcept { return {m_width, m_height}; }
   const std::vector<std::uint16_t>& GetPixels() const noexcept { return m_pixels; }
   std::vector<std::uint16_t>& GetPixels() noexcept { return m_pixels; }
   // The pixel, or 0 outside.
   std::uint16_t GetPixel(std::int32_t x, std::int32_t y) const noexcept;

   // Resizes to width * height pixels keeping the words in memory order, new
   // ones 0. A negative width or height counts as 0.
   void Create(const Size& size);
   void Fill(std::uint16_t pixel) noexcept;
   // Blends one ARGB colour into (x, y); points outside are ignored.
   void PutPixel(std::int32_t x, std::int32_t y, std::uint32_t argb) noexcept;
   // Blends a whole image at origin / copies another pixmap's words; nothing
   // is copied (with a message) for a negative origin or a source that does
   // not fit.
   bool Copy(const Point& origin, const Image& image);
   bool Copy(const Point& origin, const Pixmap16& pixmap);
   // Resizes to the image and blends every pixel over the ARGB background.
   void SetImage(const Image& image, std::uint32_t background);
   // Shifts the content; uncovered pixels get fill (0xRRGGBB) unless it is
   // KeepPixels.
   void MovePixels(std::int32_t dx, std::int32_t dy, std::uint32_t fill);
   // 90 degrees, counter-clockwise when set; width and height swap.
   void Rotate(bool counterClockwise);

   // The largest side a record may have; far above any image shown, small
   // enough that a damaged size cannot claim gigabytes.
   static constexpr std::int32_t MaxSide = 4096;

   // Record "Pixmap16": uint16 version 1, uint16 width, uint16 height, then
   // run-length items. Write refuses (false, nothing written) a side above
   // MaxSide, which Read would not take back. Read returns false for a bad
   // version, a size that is negative, empty, above MaxSide or more than the
   // data left can hold, and for items that are cut short or run past the
   // pixels; the pixmap is then left as it was.
   bool Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);

   // The file of its own: magic "VPX16.1\0" and the record.
   bool Save(const std::string& path) const;
   bool Load(const std::string& path);

   // Decodes run-length items into count pixels; returns the number of item
   // words used. Decoding stops at the end of either side: it never reads
   // past the items nor writes past count pixels.
   static std::size_t ExpandData(std::span<const std::uint16_t> items, std::uint16_t* pixels, std::size_t count);
   // Moves one row of width pixels by dx into dst (src and dst may be the
   // same row); the |dx| uncovered pixels get fill unless keep is set.
   static void MemCpySet(std::uint16_t* dst, const std::uint16_t* src, std::int32_t width, std::int32_t dx,
                         std::uint16_t fill, bool keep);

   friend bool operator==(const Pixmap16&, const Pixmap16&) = default;

private:
   std::int32_t m_width = 0;
   std::int32_t m_height = 0;
   std::vector<std::uint16_t> m_pixels;
};

} // namespace gui
