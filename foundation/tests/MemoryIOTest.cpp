/*
 * Checks the bounded writer and reader over caller-owned memory. Both advance a position on
 * success and report failure by their return value, without passing the end of the span. The cases
 * centre on the exact end, oversized counts, length-prefixed strings and the state left after a
 * failed call.
 */
#include "foundation/io/MemoryIO.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using common::memio::IOReadOnly;
using common::memio::IOWriteOnly;

TEST(MemoryIO, WriterStopsAtTheEnd)
{
   std::array<std::uint8_t, 6> buf{};
   // The span covers 4 of the 6 bytes, so the last two show any write beyond it.
   IOWriteOnly w(std::span<std::uint8_t>(buf.data(), 4));
   const std::uint32_t value = 0x04030201;
   EXPECT_TRUE(w.Write(&value, 4));
   EXPECT_FALSE(w.WriteByte(0xEE));
   EXPECT_FALSE(w.Write(&value, 0xFFFFFFFFu)); // a huge count must not wrap the check
   EXPECT_TRUE(w.Write(&value, 0));
   EXPECT_EQ(w.GetUsedSize(), 4u);
   EXPECT_EQ(w.GetRemainingSize(), 0);
   EXPECT_EQ(buf, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 0, 0})); // nothing beyond the span
}

TEST(MemoryIO, ShortStrings)
{
   std::array<std::uint8_t, 8> buf{};
   IOWriteOnly w(buf);
   // The maximum of 2 cuts the text, and the length byte records the cut length: 1 + 2 = 3 bytes
   // used.
   EXPECT_TRUE(w.WriteShortString255("abc", 2));
   EXPECT_EQ(w.GetUsedSize(), 3u);
   EXPECT_EQ(buf[0], 2);
   EXPECT_EQ(buf[1], 'a');
   EXPECT_EQ(buf[2], 'b');
   // Only the text does not fit: the length byte stays written.
   EXPECT_FALSE(w.WriteShortString255("abcdefgh", 255));
   EXPECT_EQ(w.GetUsedSize(), 4u);

   // A maximum above 255 cannot overflow the length byte.
   std::vector<std::uint8_t> big(300);
   IOWriteOnly wb(big);
   EXPECT_TRUE(wb.WriteShortString255(std::string(280, 'x'), 1000));
   EXPECT_EQ(big[0], 255);
   // 280 characters are cut to 255, the most one length byte can state, plus that byte itself.
   EXPECT_EQ(wb.GetUsedSize(), 256u);

   const std::uint8_t cut[] = {3, 'a', 'b'};
   IOReadOnly r(cut);
   EXPECT_FALSE(r.ReadShortString255().has_value());
   // A failed string read does not go back to the length byte, so calling it again would take 'a'
   // as a length.
   EXPECT_EQ(r.GetUsedSize(), 1u); // after the length byte
   const std::uint8_t empty[] = {0};
   IOReadOnly re(empty);
   // A length of 0 gives a present but empty string, distinct from the missing result on failure.
   EXPECT_EQ(re.ReadShortString255(), std::string());
   IOReadOnly none(std::span<const std::uint8_t>{});
   EXPECT_FALSE(none.ReadShortString255().has_value());
}

TEST(MemoryIO, ReaderNeverPassesTheEnd)
{
   const std::uint8_t data[] = {1, 2, 3, 4, 5};
   IOReadOnly r(data);
   std::uint16_t v = 0;
   EXPECT_TRUE(r.ReadValue(v));
   EXPECT_EQ(v, 0x0201);
   std::uint32_t big = 0xAAAAAAAA;
   // A plain read is all or nothing: neither the target nor the position changes.
   EXPECT_FALSE(r.Read(&big, 4)); // 3 left
   EXPECT_EQ(big, 0xAAAAAAAAu);
   EXPECT_EQ(r.GetUsedSize(), 2u);
   EXPECT_FALSE(r.Skip(4));
   EXPECT_FALSE(r.ReadSpan(0xFFFFFFFFu).has_value());
   EXPECT_TRUE(r.Skip(1));
   EXPECT_EQ(r.ReadByte(), std::optional<std::uint8_t>(4));
   const auto span = r.ReadSpan(1);
   ASSERT_TRUE(span.has_value());
   // The span points into the reader's own buffer, so it is valid only as long as that memory is.
   EXPECT_EQ(span->data(), data + 4);
   EXPECT_FALSE(r.ReadByte().has_value());
   const auto atEnd = r.ReadSpan(0);
   ASSERT_TRUE(atEnd.has_value());
   EXPECT_TRUE(atEnd->empty());
   EXPECT_EQ(r.GetRemainingSize(), 0);
}

TEST(MemoryIO, SetRestartsOverAnotherBufferAndBigBuffersSaturate)
{
   std::vector<std::uint8_t> big(40000);
   IOWriteOnly w(big);
   // The remaining size is capped at 32767, although 40000 bytes are free here. It is exact only
   // below that cap.
   EXPECT_EQ(w.GetRemainingSize(), 0x7FFF);
   std::array<std::uint8_t, 2> small{};
   w.Set(small.data(), small.data() + small.size());
   EXPECT_EQ(w.GetUsedSize(), 0u);
   EXPECT_EQ(w.GetRemainingSize(), 2);
   EXPECT_TRUE(w.WriteValue(std::uint16_t{0xBEEF}));
   EXPECT_FALSE(w.WriteByte(1));
   EXPECT_EQ(small[0], 0xEF);
}
