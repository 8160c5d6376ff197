/*
 * Checks the 16-bit pixmap's run-length record, its own file format, pixel blending, copying,
 * moving and rotating. The record tests work on plain 16-bit words: Record turns a pixmap into
 * words through Write, and ReadWords feeds words back through Read, so either direction can be
 * compared with literal values. A record is the version 1, width, height, then items. An item with
 * the top bit set is a run, its low 15 bits being the count for the one colour that follows;
 * otherwise the word counts the literal pixels after it.
 */
#include "foundation/file/MemoryFile.h"
#include "foundation/pixmap/Pixmap16.h"
#include "foundation/tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using gui::Pixmap16;
using gui::Point;
using gui::Size;

namespace {

Pixmap16 Row(const std::vector<std::uint16_t>& pixels)
{
   return Pixmap16(Size{static_cast<std::int32_t>(pixels.size()), 1}, pixels);
}

// The record as 16-bit words.
std::vector<std::uint16_t> Record(const Pixmap16& p)
{
   file::MemoryFile f(1 << 20);
   EXPECT_TRUE(p.Write(f));
   // GetSize counts the bytes written, not the capacity given above: an empty pixmap yields three
   // words here, not half a mebibyte.
   std::vector<std::uint16_t> words(f.GetSize() / 2);
   std::memcpy(words.data(), f.GetData(), words.size() * 2);
   return words;
}

bool ReadWords(Pixmap16& p, const std::vector<std::uint16_t>& words)
{
   file::MemoryFile f(static_cast<std::uint32_t>(words.size() * 2 + 16));
   f.Write(words.data(), static_cast<std::uint32_t>(words.size() * 2));
   f.Seek(0);
   // Read may report a refusal on stderr. It is captured to keep it out of the test output, and
   // has to be fetched again before the next capture can start.
   testing::internal::CaptureStderr();
   const bool ok = p.Read(f);
   testing::internal::GetCapturedStderr();
   return ok;
}

} // namespace

TEST(Pixmap, RunLengthItems)
{
   using W = std::vector<std::uint16_t>;
   // The cases pin where the encoder changes item kind. Two equal pixels stay in a literal, so 1 1
   // 2 is one literal of three, while three equal pixels end it and start a run. A single pixel
   // left at the end becomes a run of one: 7 7 7 7 1 gives 0x8004 7, then 0x8001 1.
   const struct
   {
      W pixels;
      W items;
   } cases[] = {
      {{3, 3, 3}, {0x8003, 3}},
      {{1, 2, 3, 3, 3}, {2, 1, 2, 0x8003, 3}},
      {{1, 2}, {2, 1, 2}},
      {{9}, {0x8001, 9}},
      {{1, 1, 2}, {3, 1, 1, 2}},
      {{1, 2, 3, 4, 5}, {5, 1, 2, 3, 4, 5}},
      {{7, 7, 7, 7, 1}, {0x8004, 7, 0x8001, 1}},
      {{1, 2, 3, 3, 3, 4}, {2, 1, 2, 0x8003, 3, 0x8001, 4}},
   };
   for (const auto& c : cases) {
      // The three header words: version, width and height. Row makes the height 1.
      W expected{1, static_cast<std::uint16_t>(c.pixels.size()), 1};
      expected.insert(expected.end(), c.items.begin(), c.items.end());
      EXPECT_EQ(Record(Row(c.pixels)), expected);
      Pixmap16 back;
      ASSERT_TRUE(ReadWords(back, expected));
      EXPECT_EQ(back, Row(c.pixels));
   }
   // Nothing but the header for an empty pixmap.
   EXPECT_EQ(Record(Pixmap16{}), (W{1, 0, 0}));
}

TEST(Pixmap, LongRunsSplitAt32767)
{
   // 40000 pixels of one colour, running on across the rows.
   const Pixmap16 flat(Size{200, 200}, std::vector<std::uint16_t>(40000, 0x1234));
   // A count has 15 bits, so 32767 is the longest run (0xFFFF with the run bit), and the remaining
   // 40000 - 32767 = 7233 pixels need a second one.
   EXPECT_EQ(Record(flat), (std::vector<std::uint16_t>{1, 200, 200, 0xFFFF, 0x1234, 0x8000 | 7233, 0x1234}));
   // A row of 40000 would read back as width -25536: refused when written.
   const Pixmap16 row(Size{40000, 1}, std::vector<std::uint16_t>(40000, 0x1234));
   file::MemoryFile f(1024);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(row.Write(f));
   testing::internal::GetCapturedStderr();
   // The size is checked before the header goes out, so a refused Write leaves no partial record
   // behind.
   EXPECT_EQ(f.GetSize(), 0u);
   // A long literal stretch is cut at 32767 as well.
   std::vector<std::uint16_t> ramp(40000);
   for (std::size_t i = 0; i < ramp.size(); ++i) {
      // No value repeats, as 40000 is below 65536, so there is no run to interrupt the literal.
      ramp[i] = static_cast<std::uint16_t>(i);
   }
   const Pixmap16 r(Size{200, 200}, ramp);
   const auto words = Record(r);
   EXPECT_EQ(words[3], 32767);
   Pixmap16 back;
   ASSERT_TRUE(ReadWords(back, words));
   EXPECT_EQ(back, r);
}

TEST(Pixmap, RecordRoundTripOfAnImageWithFlatAreas)
{
   std::mt19937 rng(145);
   std::vector<std::uint16_t> px(97 * 61);
   std::uint16_t value = 0;
   for (auto& p : px) {
      if (rng() % 7 == 0) {
         // A new colour about once in seven pixels gives a mix of runs and short literals, with
         // runs that cross the row ends of the 97 pixel wide image.
         value = static_cast<std::uint16_t>(rng());
      }
      p = value;
   }
   const Pixmap16 img(Size{97, 61}, px);
   Pixmap16 back;
   ASSERT_TRUE(ReadWords(back, Record(img)));
   EXPECT_EQ(back, img);
}

TEST(Pixmap, DamagedRecordsAreRefused)
{
   // The same pixmap goes through all the refusals, so the good record at the end also shows that
   // they leave it usable.
   Pixmap16 p;
   // 32767 x 32767 pixels claimed by a record of one run: no 2 GiB buffer.
   EXPECT_FALSE(ReadWords(p, {1, 32767, 32767, 0xFFFF, 0}));
   EXPECT_TRUE(p.GetPixels().empty());
   EXPECT_FALSE(ReadWords(p, {1, 2, 1, 0x8005, 7}));      // a run past the pixels
   EXPECT_FALSE(ReadWords(p, {1, 4, 1, 4, 1, 2}));        // literal cut short
   EXPECT_FALSE(ReadWords(p, {1, 0x8000, 2, 0x8001, 1})); // negative width
   EXPECT_FALSE(ReadWords(p, {1, 0, 5}));                 // no pixels
   EXPECT_FALSE(ReadWords(p, {2, 1, 1, 0x8001, 1}));      // too new
   EXPECT_TRUE(ReadWords(p, {1, 2, 1, 0x8002, 7}));
   EXPECT_EQ(p, Row({7, 7}));
}

TEST(Pixmap, SizeIsCappedAndAFailedReadKeepsThePixmap)
{
   using W = std::vector<std::uint16_t>;
   const Pixmap16 before = Row({7, 7});
   const W refused[] = {
      {1, 4097, 1, 0x8001, 1, 0xFFFF, 1}, // wider than any record may be
      {1, 1, 4097, 0x8001, 1, 0xFFFF, 1}, // taller
      {1, 4096, 4096, 0xFFFF, 1},         // more pixels than one run describes
      {1, 3, 1, 0x8002, 5, 1},            // cut short after the first item
      {1, 3, 1, 0x8002, 5, 0x8002, 5},    // a run past the pixels
   };
   for (const W& words : refused) {
      Pixmap16 p = before;
      // The width and height words name the failing case in the message.
      EXPECT_FALSE(ReadWords(p, words)) << words[1] << " x " << words[2];
      EXPECT_EQ(p, before);
   }
   // The largest side still reads back.
   const W wide{1, 4096, 1, 0x9000, 3};
   Pixmap16 p = before;
   ASSERT_TRUE(ReadWords(p, wide));
   EXPECT_EQ(p, Pixmap16(Size{4096, 1}, std::vector<std::uint16_t>(4096, 3)));
   // What Read would refuse is not written either.
   const Pixmap16 tooWide(Size{4097, 1});
   file::MemoryFile f(1 << 16);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tooWide.Write(f));
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(f.GetSize(), 0u);
}

TEST(Pixmap, ExpandDataStaysWithinBothSides)
{
   std::vector<std::uint16_t> out(10, 0xAAAA);
   // The result is the number of source words consumed, not of pixels written: the run takes two
   // words, although only three of its five pixels fit. The untouched 0xAAAA shows that nothing is
   // written past the limit.
   EXPECT_EQ(Pixmap16::ExpandData(std::vector<std::uint16_t>{0x8005, 7}, out.data(), 3), 2u);
   EXPECT_EQ(out[2], 7);
   EXPECT_EQ(out[3], 0xAAAA);
   // A literal claiming five words of which two are there.
   EXPECT_EQ(Pixmap16::ExpandData(std::vector<std::uint16_t>{5, 1, 2}, out.data(), 10), 3u);
   EXPECT_EQ(out[1], 2);
   // Still the 7 from the call before: the missing words of the literal leave their pixels alone.
   EXPECT_EQ(out[2], 7);
   // The flag makes the constructor expand the data as items: a literal of one (4), then a run of
   // two (5).
   const Pixmap16 coded(Size{3, 1}, std::vector<std::uint16_t>{1, 4, 0x8002, 5}, true);
   EXPECT_EQ(coded, Row({4, 5, 5}));
}

TEST(Pixmap, Blending)
{
   Pixmap16 p(Size{2, 1});
   // Colours come in as alpha, red, green, blue and are stored as 5, 6 and 5 bits. Here 0xFF gives
   // 31 for red, 0x80 gives 32 for green and 0x40 gives 8 for blue: 0xF800 + 0x0400 + 0x0008 =
   // 0xFC08.
   p.PutPixel(0, 0, 0xFFFF8040);
   EXPECT_EQ(p.GetPixel(0, 0), 0xFC08);
   // Alpha 0 leaves the stored pixel as it is, whatever the colour bits say.
   p.PutPixel(0, 0, 0x00FFFFFF);
   EXPECT_EQ(p.GetPixel(0, 0), 0xFC08);
   p.PutPixel(1, 0, 0x80FFFFFF); // half white over black
   EXPECT_EQ(p.GetPixel(1, 0), 0x8410);
   p.PutPixel(5, 5, 0xFFFFFFFF); // outside: ignored
   EXPECT_EQ(p.GetPixels().size(), 2u);

   const std::uint32_t image[] = {0xFFFF0000, 0x00FFFFFF, 0x800000FF};
   // SetImage takes over the size of the image, from 2 x 1 to 3 x 1 here, and blends its pixels
   // over the given background instead of over the old content.
   p.SetImage(gui::Image{3, 1, image}, 0xFF00FF00);
   EXPECT_EQ(p.GetSize(), (Size{3, 1}));
   EXPECT_EQ(p.GetPixel(0, 0), 0xF800); // red
   EXPECT_EQ(p.GetPixel(1, 0), 0x07E0); // the green background
   // Half blue over green: blue 0x80, green 0x7F.
   EXPECT_EQ(p.GetPixel(2, 0), gui::ToRGB565(0x007F80));
}

TEST(Pixmap, CopiesCheckOriginAndFit)
{
   Pixmap16 p(Size{4, 4});
   const std::uint32_t white[] = {0xFFFFFFFF, 0xFFFFFFFF};
   testing::internal::CaptureStderr();
   EXPECT_FALSE(p.Copy(Point{-1, 0}, gui::Image{2, 1, white}));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid origin.\n");
   testing::internal::CaptureStderr();
   // Two pixels from column 3 would reach column 4, one past the last.
   EXPECT_FALSE(p.Copy(Point{3, 0}, gui::Image{2, 1, white}));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Image does not fit into pixmap.\n");
   testing::internal::CaptureStderr();
   EXPECT_FALSE(p.Copy(Point{0, 3}, Pixmap16(Size{1, 2})));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Given pixmap does not fit into this pixmap.\n");
   // The refused copies changed nothing, not even the part that would have fitted.
   EXPECT_EQ(p, Pixmap16(Size{4, 4}));

   // Columns 2 and 3 of the last row: touching the right and bottom edges still fits.
   EXPECT_TRUE(p.Copy(Point{2, 3}, gui::Image{2, 1, white}));
   EXPECT_EQ(p.GetPixel(2, 3), 0xFFFF);
   EXPECT_EQ(p.GetPixel(3, 3), 0xFFFF);
   EXPECT_TRUE(p.Copy(Point{1, 1}, Pixmap16(Size{2, 1}, std::vector<std::uint16_t>{5, 6})));
   EXPECT_EQ(p.GetPixel(1, 1), 5);
   EXPECT_EQ(p.GetPixel(2, 1), 6);
}

TEST(Pixmap, MovingAndRotating)
{
   // 3 x 2: 1 2 3 / 4 5 6
   const Pixmap16 base(Size{3, 2}, std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6});
   Pixmap16 p = base;
   // Positive values move right and down. With KeepPixels the vacated column keeps what it held,
   // so row 1 2 3 becomes 1 1 2.
   p.MovePixels(1, 0, Pixmap16::KeepPixels);
   EXPECT_EQ(p.GetPixels(), (std::vector<std::uint16_t>{1, 1, 2, 4, 4, 5}));
   p = base;
   // Left by one and down by one: the top row and the right column are vacated and filled. The
   // fill is a 24-bit colour, stored as 0xFFFF.
   p.MovePixels(-1, 1, 0xFFFFFF);
   EXPECT_EQ(p.GetPixels(), (std::vector<std::uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 2, 3, 0xFFFF}));
   p = base;
   p.MovePixels(0, -1, 0);
   EXPECT_EQ(p.GetPixels(), (std::vector<std::uint16_t>{4, 5, 6, 0, 0, 0}));
   p = base;
   // A move by the full height or more vacates every pixel, so only the fill colour remains; with
   // KeepPixels, as below, the pixmap is unchanged.
   p.MovePixels(0, 2, 0);
   EXPECT_EQ(p.GetPixels(), std::vector<std::uint16_t>(6, 0));
   p = base;
   p.MovePixels(-3, 0, Pixmap16::KeepPixels);
   EXPECT_EQ(p, base);

   Pixmap16 two(Size{2, 1}, std::vector<std::uint16_t>{1, 2});
   // Turning swaps width and height, which is why a 2 x 1 pixmap becomes 1 x 2.
   two.Rotate(true);
   EXPECT_EQ(two.GetSize(), (Size{1, 2}));
   p = base;
   p.Rotate(true); // counter-clockwise: 3 6 / 2 5 / 1 4
   EXPECT_EQ(p.GetPixels(), (std::vector<std::uint16_t>{3, 6, 2, 5, 1, 4}));
   p = base;
   p.Rotate(false); // clockwise: 4 1 / 5 2 / 6 3
   EXPECT_EQ(p.GetPixels(), (std::vector<std::uint16_t>{4, 1, 5, 2, 6, 3}));
   Pixmap16 empty;
   empty.Rotate(true);
   EXPECT_EQ(empty, Pixmap16{});
}

TEST(Pixmap, FileOfItsOwn)
{
   const auto dir = scratch::MakeDir();
   const std::string path = (dir / "legend.px16").string();
   const Pixmap16 img(Size{3, 2}, std::vector<std::uint16_t>{1, 2, 3, 3, 3, 3});
   ASSERT_TRUE(img.Save(path));
   const auto bytes = scratch::ReadAll(path);
   // Must hold before the next line, which would otherwise build its string past the end of a
   // short file.
   ASSERT_GE(bytes.size(), 8u);
   // The explicit length 8 keeps the closing zero in the comparison.
   EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("VPX16.1\0", 8));
   Pixmap16 back;
   ASSERT_TRUE(back.Load(path));
   EXPECT_EQ(back, img);

   // Nothing to save: false, and the file stays as it was.
   EXPECT_FALSE(Pixmap16{}.Save(path));
   EXPECT_EQ(scratch::ReadAll(path), bytes);

   // Every byte of the magic counts, its closing zero as well.
   for (const std::size_t at : {0u, 6u, 7u}) {
      // A fresh copy each time, so that just one byte differs from a file that loads.
      auto wrong = bytes;
      wrong[at] = '2';
      scratch::WriteAll(dir / "wrong.px16", wrong);
      EXPECT_FALSE(back.Load((dir / "wrong.px16").string())) << "byte " << at;
   }
   testing::internal::CaptureStderr();
   EXPECT_FALSE(back.Load((dir / "missing.px16").string()));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to open the pixmap"), std::string::npos);
}
