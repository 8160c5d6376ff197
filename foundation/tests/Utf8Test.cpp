#include "foundation/text/Utf8.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The bytes in a heap block of exactly their size, so a read past the end
// is caught by the address sanitizer.
struct ExactBuffer
{
   explicit ExactBuffer(const std::string& bytes) : size(bytes.size()), data(new char[bytes.size()])
   {
      std::copy(bytes.begin(), bytes.end(), data.get());
   }
   std::string_view View() const { return {data.get(), size}; }

   std::size_t size;
   std::unique_ptr<char[]> data;
};

} // namespace

TEST(Utf8, EncodesEveryCodePointLikeQtAndDecodesItBack)
{
   for (char32_t c = 1; c <= 0x10FFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF)
         continue;
      const std::string encoded = utf8::ToString(c);
      QString one;
      if (QChar::requiresSurrogates(c)) {
         one.append(QChar(QChar::highSurrogate(c)));
         one.append(QChar(QChar::lowSurrogate(c)));
      } else {
         one.append(QChar(static_cast<char16_t>(c)));
      }
      const QByteArray expected = one.toUtf8();
      ASSERT_EQ(encoded, expected.toStdString()) << std::hex << static_cast<std::uint32_t>(c);
      const ExactBuffer buffer(encoded);
      const auto [decoded, length] = utf8::ToCodePoint(buffer.View());
      ASSERT_EQ(static_cast<std::uint32_t>(decoded), static_cast<std::uint32_t>(c));
      ASSERT_EQ(length, encoded.size());
   }
}

TEST(Utf8, KnownSequences)
{
   EXPECT_EQ(utf8::ToCodePoint("\xC3\xA9"), (utf8::CodePointLength{0xE9, 2}));
   EXPECT_EQ(utf8::ToCodePoint("\xF0\x9F\x98\x80"), (utf8::CodePointLength{0x1F600, 4}));
   EXPECT_EQ(utf8::ToString(0x20AC), "\xE2\x82\xAC");
   EXPECT_EQ(utf8::ToString(0xE000), "\xEE\x80\x80"); // first glyph of the font
   EXPECT_EQ(utf8::ToCodePoint(""), (utf8::CodePointLength{0, 0}));
}

TEST(Utf8, SurrogatesAndValuesBeyondUnicodeAppendNothing)
{
   std::string s = "x";
   utf8::AppendToString(s, 0xD800);
   utf8::AppendToString(s, 0xDFFF);
   utf8::AppendToString(s, 0x110000);
   utf8::AppendToString(s, 0xFFFFFFFF);
   EXPECT_EQ(s, "x");
}

TEST(Utf8, BrokenSequencesAreReportedWithoutReadingPastTheEnd)
{
   const std::vector<std::string> broken = {
      "\xC3",             // truncated two-byte sequence
      "\xE2\x82",         // truncated three-byte sequence
      "\xF0\x9F\x98",     // truncated four-byte sequence
      "\xA9",             // continuation byte first
      "\xC3\x41",         // ASCII where a continuation byte belongs
      "\xE2\x82\x41",     //
      "\xF0\x9F\x41\x80", //
      "\xC0\x80",         // overlong NUL
      "\xC1\xBF",         // overlong
      "\xE0\x80\x80",     // overlong
      "\xF0\x80\x80\x80", // overlong
      "\xED\xA0\x80",     // encoded surrogate
      "\xF4\x90\x80\x80", // above U+10FFFF
      "\xF8\x88\x80\x80", // five-byte lead
      "\xFF",
   };
   for (const std::string& bytes : broken) {
      const ExactBuffer buffer(bytes);
      EXPECT_EQ(utf8::ToCodePoint(buffer.View()), (utf8::CodePointLength{0, 0})) << testing::PrintToString(bytes);
   }
}

TEST(Utf8, IteratorWalksCodePointsAndStopsAtABrokenSequence)
{
   const ExactBuffer good(std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
   std::vector<std::uint32_t> seen;
   for (char32_t c : utf8::CodePoints(good.View()))
      seen.push_back(c);
   EXPECT_EQ(seen, (std::vector<std::uint32_t>{'a', 0xE9, 0x20AC, 0x1F600}));

   // A broken sequence ends the walk; what follows is not read as text.
   const ExactBuffer bad(std::string("ab\xE2\x82"));
   utf8::CodePointIterator it(bad.View());
   EXPECT_EQ(*it, static_cast<char32_t>('a'));
   ++it;
   EXPECT_EQ(*it, static_cast<char32_t>('b'));
   ++it;
   EXPECT_FALSE(it.AtEnd());
   EXPECT_EQ(*it, char32_t(0));
   ++it;
   EXPECT_TRUE(it.AtEnd());
   ++it; // stays at the end
   EXPECT_TRUE(it.AtEnd());
   EXPECT_EQ(it, utf8::CodePointIterator());
}
