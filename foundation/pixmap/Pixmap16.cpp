/*
 * Holds an RGB565 image, draws into it and shifts it in memory, and stores it as run-length items.
 * Colours arrive as 32-bit ARGB, are blended at eight bits a channel and then cut down to 16-bit
 * words. Saving goes from Save through Write to Encode; loading goes from Load to Read, which
 * refuses damaged items, while ExpandData, the decoder the constructor uses on data in memory,
 * clips them. The methods here keep the pixel vector at width times height words, and the index
 * arithmetic relies on that.
 */
#include "foundation/pixmap/Pixmap16.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/file/QtFile.h"
#include "foundation/file/SaveFile.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace gui {

namespace {

constexpr char Magic[8] = {'V', 'P', 'X', '1', '6', '.', '1', '\0'};
// An item's count has 15 bits, as the top bit tells a run from a literal: 0x8005 and one word
// stand for five equal pixels, 0x0002 is followed by two pixels of their own.
constexpr std::size_t MaxItem = 32767;
constexpr std::uint16_t RunBit = 0x8000;

// a over b: red and blue together, green apart, (a + 1) / 256 weighting.
std::uint32_t Blend(std::uint32_t color, std::uint32_t under, std::uint32_t a) noexcept
{
   // The weights a + 1 and 255 - a add up to 256, so the sums stay within 32 bits and red cannot
   // be reached by blue's carry. White over black at a = 128 gives 129 * 255 / 256 = 128 in each
   // channel. The result has no alpha.
   const std::uint32_t rb = ((a + 1) * (color & 0xFF00FFu) + (255 - a) * (under & 0xFF00FFu)) / 256 & 0xFF00FFu;
   const std::uint32_t g = ((a + 1) * (color & 0xFF00u) + (255 - a) * (under & 0xFF00u)) / 256 & 0xFF00u;
   return rb | g;
}

std::uint32_t Over(std::uint32_t argb, std::uint32_t under) noexcept
{
   const std::uint32_t a = argb >> 24;
   if (a == 255) {
      return argb;
   }
   // Needed for an exact result: at a = 0 Blend would still give the colour a weight of 1/256.
   if (a == 0) {
      return under;
   }
   return Blend(argb, under, a);
}

// The run-length items of the pixels.
std::vector<std::uint16_t> Encode(const std::vector<std::uint16_t>& px)
{
   std::vector<std::uint16_t> out;
   const std::size_t end = px.size();
   std::size_t p = 0;
   while (p < end) {
      // Each turn emits a literal up to the next three equal pixels, then a run. A pair stays
      // inside the literal, since a run of its own would save nothing. A B C C C C becomes 2, A,
      // B, 0x8004, C.
      std::size_t limit = std::min(end, p + MaxItem);
      std::size_t k = p;
      if (limit - p >= 3) {
         k = limit;
         for (std::size_t i = p; i + 3 <= limit; ++i) {
            if (px[i] == px[i + 1] && px[i] == px[i + 2]) {
               k = i;
               break;
            }
         }
      } else if (limit - p == 2) {
         k = limit;
      }
      if (k > p) {
         out.push_back(static_cast<std::uint16_t>(k - p));
         out.insert(out.end(), px.begin() + static_cast<std::ptrdiff_t>(p),
                    px.begin() + static_cast<std::ptrdiff_t>(k));
         p = k;
         limit = std::min(end, p + MaxItem);
      }
      // Also reached when the literal was cut at MaxItem or one last pixel is left; the run may
      // then be a single pixel long.
      if (p < limit) {
         std::size_t q = p + 1;
         while (q < limit && px[q] == px[p]) {
            ++q;
         }
         out.push_back(static_cast<std::uint16_t>(RunBit | (q - p)));
         out.push_back(px[p]);
         p = q;
      }
   }
   return out;
}

} // namespace

Pixmap16::Pixmap16(const Size& size, std::span<const std::uint16_t> data, bool coded)
{
   Create(size);
   if (data.empty()) {
      return;
   }
   if (coded) {
      ExpandData(data, m_pixels.data(), m_pixels.size());
   } else {
      std::copy_n(data.begin(), std::min(data.size(), m_pixels.size()), m_pixels.begin());
   }
}

std::uint16_t Pixmap16::GetPixel(std::int32_t x, std::int32_t y) const noexcept
{
   if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
      return 0;
   }
   return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void Pixmap16::Create(const Size& size)
{
   m_width = std::max(size.width, 0);
   m_height = std::max(size.height, 0);
   // Rows are not kept apart when the width changes: going from 4 x 2 to 2 x 4 keeps all eight
   // words, but pixel (0, 1) is then the former (2, 0).
   m_pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
}

void Pixmap16::Fill(std::uint16_t pixel) noexcept
{
   std::fill(m_pixels.begin(), m_pixels.end(), pixel);
}

void Pixmap16::PutPixel(std::int32_t x, std::int32_t y, std::uint32_t argb) noexcept
{
   if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
      return;
   }
   std::uint16_t& px =
      m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
   const std::uint32_t a = argb >> 24;
   // Without this a transparent black would darken the pixel: red 31 expands to 248, blends to 247
   // and is cut to 30.
   if (a == 0) {
      return;
   }
   px = ToRGB565(a == 255 ? argb : Blend(argb, FromRGB565(px), a));
}

bool Pixmap16::Copy(const Point& origin, const Image& image)
{
   if (origin.x < 0 || origin.y < 0) {
      TARVO_WARN(foundation, "Invalid origin.");
      return false;
   }
   // Summed in 64 bits, as an origin near the int32 limit would overflow. The test comes before
   // the one for an empty image, so even an image without pixels fails when its stated size does
   // not fit.
   if (std::int64_t{origin.x} + image.width > m_width || std::int64_t{origin.y} + image.height > m_height) {
      TARVO_WARN(foundation, "Image does not fit into pixmap.");
      return false;
   }
   if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
      return true;
   }
   for (std::int32_t y = 0; y < image.height; ++y) {
      for (std::int32_t x = 0; x < image.width; ++x) {
         PutPixel(origin.x + x, origin.y + y,
                  image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)
                               + static_cast<std::size_t>(x)]);
      }
   }
   return true;
}

bool Pixmap16::Copy(const Point& origin, const Pixmap16& pixmap)
{
   if (origin.x < 0 || origin.y < 0) {
      TARVO_WARN(foundation, "Invalid origin.");
      return false;
   }
   if (std::int64_t{origin.x} + pixmap.m_width > m_width || std::int64_t{origin.y} + pixmap.m_height > m_height) {
      TARVO_WARN(foundation, "Given pixmap does not fit into this pixmap.");
      return false;
   }
   const auto w = static_cast<std::size_t>(pixmap.m_width);
   for (std::int32_t y = 0; y < pixmap.m_height; ++y) {
      const std::uint16_t* src = pixmap.m_pixels.data() + static_cast<std::size_t>(y) * w;
      std::uint16_t* dst = m_pixels.data() + static_cast<std::size_t>(origin.y + y) * static_cast<std::size_t>(m_width)
                         + static_cast<std::size_t>(origin.x);
      // Words replace words row by row, without blending, since a pixmap has no alpha.
      std::copy_n(src, w, dst);
   }
   return true;
}

void Pixmap16::SetImage(const Image& image, std::uint32_t background)
{
   if (image.pixels == nullptr) {
      Create({0, 0});
      return;
   }
   Create({image.width, image.height});
   // Counting by the vector covers negative sides, which Create turned into 0: nothing is read
   // from the image then. The background's own alpha has no effect.
   for (std::size_t i = 0; i < m_pixels.size(); ++i) {
      m_pixels[i] = ToRGB565(Over(image.pixels[i], background));
   }
}

void Pixmap16::MemCpySet(std::uint16_t* dst, const std::uint16_t* src, std::int32_t width, std::int32_t dx,
                         std::uint16_t fill, bool keep)
{
   // |dx| must not exceed width, or w - d wraps round; MovePixels sees to that. The fill has to
   // follow the move, because within one row it overwrites source words. With a b c d e, dx = 2
   // gives f f a b c and dx = -2 gives c d e f f, f being the fill.
   const auto w = static_cast<std::size_t>(width);
   if (dx >= 0) {
      const auto d = static_cast<std::size_t>(dx);
      std::memmove(dst + d, src, (w - d) * sizeof(std::uint16_t));
      if (!keep) {
         std::fill_n(dst, d, fill);
      }
   } else {
      const auto d = static_cast<std::size_t>(-std::int64_t{dx});
      std::memmove(dst, src + d, (w - d) * sizeof(std::uint16_t));
      if (!keep) {
         std::fill_n(dst + (w - d), d, fill);
      }
   }
}

void Pixmap16::MovePixels(std::int32_t dx, std::int32_t dy, std::uint32_t fill)
{
   // Decided on the 32-bit value, because KeepPixels and plain white both become 0xFFFF in RGB565.
   const bool keep = fill == KeepPixels;
   const std::uint16_t color = ToRGB565(fill);
   const std::int64_t adx = dx < 0 ? -std::int64_t{dx} : dx;
   const std::int64_t ady = dy < 0 ? -std::int64_t{dy} : dy;
   // Nothing of the content would stay in view. An empty pixmap ends here too, as 0 >= 0.
   if (ady >= m_height || adx >= m_width) {
      if (!keep) {
         Fill(color);
      }
      return;
   }
   const auto w = static_cast<std::size_t>(m_width);
   const auto row = [&](std::int64_t y) { return m_pixels.data() + static_cast<std::size_t>(y) * w; };
   // Moving down starts at the bottom so that a row is read before it is overwritten: with four
   // rows and dy = 1, row 3 takes row 2, then 2 takes 1 and 1 takes 0. Moving up, or only
   // sideways, starts at the top for the same reason.
   if (dy > 0) {
      for (std::int64_t y = m_height - 1; y >= dy; --y) {
         MemCpySet(row(y), row(y - dy), m_width, dx, color, keep);
      }
      if (!keep) {
         std::fill_n(row(0), static_cast<std::size_t>(dy) * w, color);
      }
   } else {
      for (std::int64_t y = 0; y < m_height - ady; ++y) {
         MemCpySet(row(y), row(y + ady), m_width, dx, color, keep);
      }
      if (!keep && ady > 0) {
         std::fill_n(row(m_height - ady), static_cast<std::size_t>(ady) * w, color);
      }
   }
}

void Pixmap16::Rotate(bool counterClockwise)
{
   // A pixmap without pixels keeps its sides as they are, so 5 x 0 does not become 0 x 5.
   if (m_pixels.empty()) {
      return;
   }
   const auto w = static_cast<std::size_t>(m_width);
   const auto h = static_cast<std::size_t>(m_height);
   // For a 3 x 2 pixmap the top left pixel goes to element 1 clockwise, the top right corner of
   // the new 2 x 3, and to element 4 counter-clockwise, its bottom left.
   std::vector<std::uint16_t> out(m_pixels.size());
   for (std::size_t y = 0; y < h; ++y) {
      for (std::size_t x = 0; x < w; ++x) {
         // The new pixmap is h wide.
         const std::size_t to = counterClockwise ? (w - 1 - x) * h + y : x * h + (h - 1 - y);
         out[to] = m_pixels[y * w + x];
      }
   }
   m_pixels = std::move(out);
   std::swap(m_width, m_height);
}

std::size_t Pixmap16::ExpandData(std::span<const std::uint16_t> items, std::uint16_t* pixels, std::size_t count)
{
   std::size_t in = 0;
   std::size_t out = 0;
   while (out < count && in < items.size()) {
      // The items 0x8003, 7, 2, 8, 9 give 7 7 7 8 9. A count of 0 yields no pixels but still uses
      // up its word, so the loop ends.
      const std::uint16_t c = items[in++];
      if ((c & RunBit) != 0) {
         // A run whose value word is missing writes nothing.
         if (in >= items.size()) {
            break;
         }
         const std::uint16_t value = items[in++];
         const std::size_t n = std::min<std::size_t>(c & 0x7FFFu, count - out);
         std::fill_n(pixels + out, n, value);
         out += n;
      } else {
         // Bounded by the stated count, the room left in pixels and the words left in items.
         const std::size_t n = std::min({std::size_t{c}, count - out, items.size() - in});
         std::copy_n(items.begin() + static_cast<std::ptrdiff_t>(in), n, pixels + out);
         in += c;
         out += n;
      }
   }
   return std::min(in, items.size());
}

bool Pixmap16::Write(file::AbstractFile& f) const
{
   // A larger side would be stored but never read back.
   if (m_width > MaxSide || m_height > MaxSide) {
      TARVO_WARN(foundation, "Pixmap16: {} x {} pixels do not fit the record.", m_width, m_height);
      f.SetFailed();
      return false;
   }
   // The call stands left of && so that the later fields are still written after a failure, while
   // ok remembers it.
   bool ok = file::Write(f, RecordVersion);
   ok = file::Write(f, static_cast<std::uint16_t>(m_width)) && ok;
   ok = file::Write(f, static_cast<std::uint16_t>(m_height)) && ok;
   if (m_width <= 0 || m_height <= 0) {
      return ok;
   }
   const std::vector<std::uint16_t> items = Encode(m_pixels);
   // Fits 32 bits: an item takes at most two words per pixel, so 4096 x 4096 pixels need no more
   // than 67108864 bytes.
   const auto bytes = static_cast<std::uint32_t>(items.size() * sizeof(std::uint16_t));
   if (f.Write(items.data(), bytes) != bytes) {
      f.SetFailed();
      return false;
   }
   return ok;
}

bool Pixmap16::Read(file::AbstractFile& f)
{
   if (f.CheckVersion("Pixmap16", RecordVersion) == 0) {
      return false;
   }
   std::uint16_t w = 0;
   std::uint16_t h = 0;
   if (!file::Read(f, w) || !file::Read(f, h)) {
      return false;
   }
   // Read as signed, so 0xFFFF is -1: it passes the MaxSide test, makes need 0 and is refused
   // below.
   const std::int32_t width = static_cast<std::int16_t>(w);
   const std::int32_t height = static_cast<std::int16_t>(h);
   if (width > MaxSide || height > MaxSide) {
      TARVO_LOG(foundation, "Pixmap16: {} x {} pixels are more than a record may hold.", width, height);
      f.SetFailed();
      return false;
   }
   // Four bytes (a run) cover at most 32767 pixels: a size the data left
   // cannot fill is damage, refused before anything is allocated.
   const std::uint64_t need = std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0));
   // With 8 bytes left the most is 2 * 32767 = 65534 pixels, so 256 x 256 = 65536 is refused.
   if (need > std::uint64_t{f.GetRemaining() / 4} * MaxItem) {
      TARVO_WARN(foundation, "Pixmap16: {} x {} pixels do not fit the {} bytes left.", width, height, f.GetRemaining());
      f.SetFailed();
      return false;
   }
   if (need == 0) {
      return false;
   }
   // Decoded aside so that a damaged record leaves this pixmap as it was.
   std::vector<std::uint16_t> pixels(need);
   std::size_t out = 0;
   while (out < pixels.size()) {
      std::uint16_t c = 0;
      if (!file::Read(f, c)) {
         return false;
      }
      const std::size_t n = c & 0x7FFFu;
      // Compared with the room left before anything is stored, so neither the fill nor the read
      // below can pass the end of the vector.
      if (n > pixels.size() - out) {
         TARVO_LOG(foundation, "Pixmap16: an item runs past the {} pixels.", pixels.size());
         f.SetFailed();
         return false;
      }
      if ((c & RunBit) != 0) {
         std::uint16_t value = 0;
         if (!file::Read(f, value)) {
            return false;
         }
         std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(out), n, value);
      } else {
         const auto bytes = static_cast<std::uint32_t>(n * sizeof(std::uint16_t));
         if (f.Read(pixels.data() + out, bytes) != bytes) {
            f.SetFailed();
            return false;
         }
      }
      out += n;
   }
   // Changed only after the last item was decoded, and all three together, so that sides and pixel
   // count agree.
   m_width = width;
   m_height = height;
   m_pixels = std::move(pixels);
   return true;
}

bool Pixmap16::Save(const std::string& path) const
{
   if (m_width < 0 || m_height < 0 || m_pixels.empty()) {
      return false;
   }
   // Written beside the target and put in place whole, so a failed save
   // keeps the old file.
   file::SaveFileQt f;
   if (!f.Open(path)) {
      return false;
   }
   // The record is written only after the whole magic, its closing zero included. If either fails,
   // the file is closed without Commit.
   if (f.Write(Magic, sizeof(Magic)) != sizeof(Magic) || !Write(f)) {
      f.Close();
      return false;
   }
   return f.Commit();
}

bool Pixmap16::Load(const std::string& path)
{
   file::FileQt f;
   if (!f.Open(path, file::FileQt::Mode::Read)) {
      TARVO_WARN(foundation, "Failed to open the pixmap {} file.", path.c_str());
      return false;
   }
   char magic[sizeof(Magic)] = {};
   // A short file or a foreign magic ends the load before Read, with this pixmap untouched.
   if (f.Read(magic, sizeof(magic)) != sizeof(magic) || std::memcmp(magic, Magic, sizeof(Magic)) != 0) {
      return false;
   }
   return Read(f);
}

} // namespace gui
