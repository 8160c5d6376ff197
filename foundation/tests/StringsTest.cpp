/*
 * These tests pin down the text helpers by comparing results with fixed expected values:
 * splitting, number and date parsing, case and digit formatting, Qt text, file copying and UTF-8
 * truncation. One test instead generates decimal texts and compares the parsers with strtod. The
 * tests share no state and can run in any order. Only the copy test touches the disk, through two
 * small helpers that write and read whole files.
 */
#include "foundation/text/Strings.h"
#include "foundation/text/Parse.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace stringstest {

using namespace common;

namespace {

using Fields = std::vector<std::string_view>;

// Succeeds only when the file opens and takes every byte. WriteOnly empties an existing file
// first, and the local QFile closes on return, so a following read sees the new content.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
   QFile f(path);
   return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that can't be opened gives the same empty array as an empty file, so callers compare with
// non-empty text to notice a missing one.
QByteArray ReadFile(const QString& path)
{
   QFile f(path);
   return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Split, FieldsQuotesAndEmpties)
{
   EXPECT_EQ(Split("a,,b", ',', true), (Fields{"a", "", "b"}));
   EXPECT_EQ(Split("a,,b", ',', false), (Fields{"a", "b"}));
   EXPECT_EQ(Split("", ','), (Fields{""}));
   EXPECT_EQ(Split("a,", ','), (Fields{"a", ""}));
   // The comma between the quotes doesn't split. The last argument decides whether the quotes stay
   // in the field: true gives "x,y" with them, false without.
   EXPECT_EQ(Split("\"x,y\",z", ',', true, '"', true), (Fields{"\"x,y\"", "z"}));
   EXPECT_EQ(Split("\"x,y\",z", ',', true, '"', false), (Fields{"x,y", "z"}));
   EXPECT_EQ(Split("\"", ',', true, '"', false), (Fields{"\""})); // one quote is kept

   std::string_view two[2];
   // Three fields don't fit into two slots, and the result is then empty rather than the first two
   // fields.
   EXPECT_TRUE(Split("a,b,c", two, ',').empty());
   std::string_view three[3];
   const auto fields = Split("a,b,c", three, ',');
   ASSERT_EQ(fields.size(), 3u);
   EXPECT_EQ(fields[2], "c");
   // With KeepEmpty::No the empty texts around "a" take no slot, so this input fits into two where
   // ",a," would otherwise need three.
   EXPECT_EQ(Split(",a,", two, ',', KeepEmpty::No).size(), 1u);
}

TEST(Split, InPlaceSplitAndCopy)
{
   // The text must be a writable array: the fields are read as C strings, so each needs its own
   // terminator, and the split is done in place.
   char text[] = "ab,\"c,d\",e";
   char* fields[4] = {};
   ASSERT_EQ(SplitString(text, ',', fields, 4), 3);
   EXPECT_STREQ(fields[0], "ab");
   EXPECT_STREQ(fields[1], "c,d");
   EXPECT_STREQ(fields[2], "e");
   char more[] = "1,2,3";
   // With two slots only the first comma splits, giving "1" and "2,3".
   EXPECT_EQ(SplitString(more, ',', fields, 2), 2);
   EXPECT_STREQ(fields[1], "2,3"); // the rest stays in the last field
   EXPECT_EQ(SplitString(more, ',', nullptr, 4), 0);
   EXPECT_EQ(SplitString(more, ',', fields, 1), 0);

   // Four bytes hold three characters and the terminator, so "abcdef" is cut to "abc". A null
   // source still leaves a terminated, empty text.
   char buffer[4];
   EXPECT_STREQ(CopyString(buffer, "abcdef", sizeof(buffer)), "abc");
   EXPECT_STREQ(CopyString(buffer, nullptr, sizeof(buffer)), "");
}

TEST(Parse, Hexadecimal)
{
   // The flag says whether the 0x prefix is required: without it "1f" reads as 1 * 16 + 15 = 31,
   // while the next call gets 0 for the same digits. Since 0 is also the failure result, a caller
   // can't tell a bad text from a real zero.
   EXPECT_EQ(HexToUInt32(" 1f", false), 31u);
   EXPECT_EQ(HexToUInt32("1f", true), 0u);
   EXPECT_EQ(HexToUInt32("0X1F", true), 31u);
   EXPECT_EQ(HexToUInt32("   ", false), 0u);
   EXPECT_EQ(HexToUInt32("0x", true), 0u);
   EXPECT_EQ(HexToUInt32("123456789", false), 0x23456789u); // higher digits shift out
   EXPECT_EQ(HexToUInt64("0xFFFFFFFFFFFFFFFF", true), 0xFFFFFFFFFFFFFFFFull);
   EXPECT_EQ(HexToByte("a5"), 0xA5);
   // A bad second character ends the number, so F counts as the low digit and gives 15, not 0xF0.
   // A bad first character gives 0 even when a digit follows.
   EXPECT_EQ(HexToByte("Fz"), 0x0F);
   EXPECT_EQ(HexToByte("z1"), 0);
   EXPECT_EQ(HexToByte("7"), 7);
   EXPECT_EQ(HexToByte(nullptr), 0);
}

TEST(Parse, Integers)
{
   // The second argument comes back when there are no digits or the value doesn't fit an int.
   // Leading spaces, a plus sign and trailing letters do no harm.
   EXPECT_EQ(StrToInt("  +42abc", -1), 42);
   EXPECT_EQ(StrToInt("-", -1), -1);
   EXPECT_EQ(StrToInt("", -1), -1);
   EXPECT_EQ(StrToInt("2147483647", -1), 2147483647);
   EXPECT_EQ(StrToInt("2147483648", -1), -1);
   // The lowest int is written as a subtraction because 2147483648 alone doesn't fit an int, so
   // its negation would have a wider type.
   EXPECT_EQ(StrToInt("-2147483648", -1), -2147483647 - 1);
   EXPECT_EQ(StrToInt("-2147483649", -1), -1);
   EXPECT_EQ(StrToInt("99999999999999999999999", 5), 5);
}

TEST(Parse, DecimalNumbers)
{
   // A comma also works as the decimal mark: -1.5 * 100 = -150.
   EXPECT_FLOAT_EQ(StrToFloat(" -1,5e2"), -150.0f);
   EXPECT_FLOAT_EQ(StrToFloat("abc"), 0.0f);
   // An exponent mark without digits is ignored and the number before it stands.
   EXPECT_FLOAT_EQ(StrToFloat("1.5e"), 1.5f);
   EXPECT_FLOAT_EQ(StrToFloat("2.5E-3"), 0.0025f);
   // An explicit "+" in the exponent is part of the number.
   EXPECT_FLOAT_EQ(StrToFloat("1e+05"), 100000.0f);
   // Integer parts beyond the int range do not overflow.
   EXPECT_DOUBLE_EQ(StrToDouble("12345678901234"), 12345678901234.0);

   int sign = 0;
   int integer = 0;
   unsigned fraction = 0;
   unsigned divisor = 0;
   int exponent = 0;
   // The fraction is returned as a numerator and a divisor. Of the ten digits here the last one is
   // dropped, leaving 234567890 / 1000000000.
   EXPECT_TRUE(BreakDecimalNumber("1.2345678901", sign, integer, fraction, divisor, exponent));
   EXPECT_EQ(fraction, 234567890u); // nine fraction digits count
   EXPECT_EQ(divisor, 1000000000u);
   // An integer part beyond int returns false but still fills the outputs: the integer stops at
   // the largest int and the sign is kept apart. An oversized exponent, below, doesn't make the
   // call fail.
   EXPECT_FALSE(BreakDecimalNumber("-99999999999", sign, integer, fraction, divisor, exponent));
   EXPECT_EQ(sign, -1);
   EXPECT_EQ(integer, 2147483647);
   EXPECT_TRUE(BreakDecimalNumber("1e99999999999", sign, integer, fraction, divisor, exponent));
   EXPECT_EQ(exponent, 0); // does not fit an int: no exponent
}

// The C library's strtod (in the C locale) is the peer for plain decimal texts.
TEST(Parse, AgreesWithStrtod)
{
   // The fixed seed repeats the same texts in each run with the same library, so a failure can be
   // reproduced.
   std::mt19937 rng(7);
   std::uniform_int_distribution<int> digits(0, 9);
   std::uniform_int_distribution<int> lengths(1, 7);
   std::uniform_int_distribution<int> exponents(-12, 12);
   for (int i = 0; i < 20000; ++i) {
      std::string text = i % 2 ? "-" : "";
      for (int n = lengths(rng); n > 0; --n)
         text.push_back(static_cast<char>('0' + digits(rng)));
      text.push_back('.');
      for (int n = lengths(rng); n > 0; --n)
         text.push_back(static_cast<char>('0' + digits(rng)));
      text += "e" + std::to_string(exponents(rng));
      const double expected = std::strtod(text.c_str(), nullptr);
      // The tolerance scales with the value. When all digits are zero it is 0 as well, and the
      // parser must then return exactly zero. The float parser gets a wider margin, as a float
      // holds only about seven digits.
      ASSERT_NEAR(StrToDouble(text), expected, std::abs(expected) * 1e-14) << text;
      ASSERT_NEAR(StrToFloat(text), expected, std::abs(expected) * 1e-5) << text;
   }
}

TEST(Parse, Dates)
{
   EXPECT_EQ(StrToDate("24.12.2024", '.', DateParseFormat::DayMonthYear), JulianDay(2024, 12, 24));
   EXPECT_EQ(StrToDate("2024-12-24", '-', DateParseFormat::YearMonthDay), JulianDay(2024, 12, 24));
   EXPECT_EQ(StrToDate("12/24/2024", '/', DateParseFormat::MonthDayYear), JulianDay(2024, 12, 24));
   // A value of 0 stands for "no date": here the year is missing, and in the next line the month
   // is 13.
   EXPECT_EQ(StrToDate("24.12", '.', DateParseFormat::DayMonthYear).GetValue(), 0);
   EXPECT_EQ(StrToDate("24.13.2024", '.', DateParseFormat::DayMonthYear).GetValue(), 0);
   // A day the month does not have is no date (not 2 March).
   EXPECT_EQ(StrToDate("31.02.2024", '.', DateParseFormat::DayMonthYear).GetValue(), 0);
   EXPECT_EQ(StrToDate("29.02.2024", '.', DateParseFormat::DayMonthYear), JulianDay(2024, 2, 29));
   // Only the first 11 characters are read.
   EXPECT_EQ(StrToDate("24.12.2024 and more", '.', DateParseFormat::DayMonthYear), JulianDay(2024, 12, 24));
   EXPECT_EQ(StrToDate(nullptr, '.', DateParseFormat::DayMonthYear).GetValue(), 0);
}

TEST(Strings, CaseAndGrouping)
{
   EXPECT_EQ(ToUpper("abc\xC3\xA9z"), "ABC\xC3\xA9Z"); // UTF-8 bytes pass unchanged
   EXPECT_EQ(IgnoreCaseCompare("abc", "ABC"), 0);
   // When one text is the start of the other, the shorter one sorts first.
   EXPECT_LT(IgnoreCaseCompare("abc", "ABCD"), 0);
   EXPECT_GT(IgnoreCaseCompare("b", "A"), 0);
   std::string s = "hello";
   CapitalizeFirst(s);
   EXPECT_EQ(s, "Hello");

   EXPECT_EQ(U64ToString(0), "0");
   EXPECT_EQ(U64ToString(999), "999");
   EXPECT_EQ(U64ToString(1000), "1'000");
   EXPECT_EQ(U64ToString(1234567), "1'234'567");
   // The largest 64-bit value is the longest result: 20 digits and 6 separators.
   EXPECT_EQ(U64ToString(18446744073709551615ull), "18'446'744'073'709'551'615");
   // Units step by 1000, not 1024, and a negative size is shown as zero.
   EXPECT_EQ(FormatBytesSize(1000), "1.00 kB");
   EXPECT_EQ(FormatBytesSize(-5), "0 B");
}

TEST(Strings, ReplaceAndSequences)
{
   std::string s = "a.b.c";
   // The replacement contains the search text, so the search must go on behind the inserted dots;
   // otherwise it would find them again without end.
   ReplaceAll(s, ".", "..");
   EXPECT_EQ(s, "a..b..c");
   // An empty search text would match at every position, so it must leave the string as it is.
   ReplaceAll(s, "", "x");
   EXPECT_EQ(s, "a..b..c");

   // A run becomes a range from three members on: 1, 2, 3 gives "1-3", but 5, 6 stay listed.
   EXPECT_EQ(FormatSequence({1, 2, 3, 5, 6}), "1-3,5,6");
   EXPECT_EQ(FormatSequence({4}), "4");
   EXPECT_EQ(FormatSequence({}), "");
   EXPECT_EQ(FormatSequence({1, 2}), "1,2");
   // The numbers are taken in the given order without sorting, so 10 followed by 2 starts a new
   // run.
   EXPECT_EQ(FormatSequence({7, 8, 9, 10, 2, 3, 4}), "7-10,2-4");
   const std::vector<int> v = {3, 4, 5, 7};
   // Counts only the run at the front: 3, 4, 5 makes 3, and the gap before 7 ends it.
   EXPECT_EQ(GetSequenceCount(v.begin(), v.end()), 3);
   EXPECT_EQ(GetSequenceCount(v.end(), v.end()), 0);
}

TEST(Strings, QtTexts)
{
   EXPECT_EQ(Capitalize("hELLO wORLD-x"), QString("Hello World-X"));
   EXPECT_EQ(Capitalize(QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xC3\xA0")),
             QString::fromUtf8("\xC3\x89t\xC3\xA9 \xC3\x80"));
   // The literal is split before "d" because d is a hex digit and would otherwise be read as part
   // of the escape before it.
   const QString zurich = QString::fromUtf8("Z\xC3\xBCrich \xC3\x86r\xC3\xB8 \xC5\x81\xC3\xB3"
                                            "d\xC5\xBA \xE1\xB8\x89");
   EXPECT_EQ(Decompose(zurich), QString::fromUtf8("Zurich Ar\xC3\xB8 Lodz c"));
   // One character in gives one character out, so a position in the decomposed text is also valid
   // in the original. The search below relies on this: its result 11 is the place of the accented
   // word in the input.
   EXPECT_EQ(Decompose(zurich).size(), zurich.size());
   EXPECT_EQ(DecomposedIndexOf(zurich, "lodz", 0, Qt::CaseInsensitive), 11);
   EXPECT_EQ(DecomposedIndexOf(zurich, "lodz", 0, Qt::CaseSensitive), -1);
}

TEST(Strings, CopyFileReplacesTheTargetOnlyWithAWholeCopy)
{
   // Qt replaces the X letters to make a unique folder name, and the folder is removed when dir
   // goes out of scope.
   QTemporaryDir dir(QString(TARVO_BINARY_DIR) + "/copyfile-XXXXXX");
   ASSERT_TRUE(dir.isValid());
   const QString source = dir.filePath("source.txt");
   const QString target = dir.filePath("target.txt");
   ASSERT_TRUE(WriteFile(source, "new"));
   ASSERT_TRUE(WriteFile(target, "old"));

   EXPECT_TRUE(CopyFile(source, target));
   EXPECT_EQ(ReadFile(target), "new");

   // Into a folder: the source's name.
   ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
   EXPECT_TRUE(CopyFile(source, dir.filePath("sub")));
   EXPECT_EQ(ReadFile(dir.filePath("sub/source.txt")), "new");

   // A copy that fails keeps the old file.
   ASSERT_TRUE(WriteFile(target, "old"));
   EXPECT_FALSE(CopyFile(dir.filePath("missing.txt"), target));
   EXPECT_EQ(ReadFile(target), "old");

   // A file copied onto itself is not lost.
   EXPECT_TRUE(CopyFile(target, target));
   EXPECT_EQ(ReadFile(target), "old");
   // No partial file may be left beside the target, whether a copy failed or the source was the
   // target itself.
   EXPECT_FALSE(QFile::exists(target + ".part"));
}

TEST(Strings, SetDirtyAndLinearSearch)
{
   bool dirty = false;
   std::string value = "a";
   // Assigning an equal value must not raise the flag; only a real change does.
   SetDirty(value, std::string("a"), dirty);
   EXPECT_FALSE(dirty);
   SetDirty(value, std::string("b"), dirty);
   EXPECT_TRUE(dirty);
   SetDirty(value, std::string("b"), dirty);
   EXPECT_TRUE(dirty); // never cleared here
   EXPECT_EQ(value, "b");

   container::HashLinearSearch<int, float> map;
   // Key 3 is added twice on purpose: push_back keeps both entries, and the order of insertion
   // decides which one find returns.
   map.push_back({3, 1.5f});
   map.push_back({5, 2.5f});
   map.push_back({3, 9.0f});
   ASSERT_NE(map.find(3), map.end());
   EXPECT_EQ(map.find(3)->second, 1.5f); // the first one from the front
   EXPECT_EQ(map.find(4), map.end());
}

// A byte limit never leaves half a UTF-8 character: "ü" is two bytes, "–"
// three.
TEST(TruncateUtf8, CutsBeforeAWholeCharacter)
{
   // The text has 14 bytes, and the first seven end with the "s". The dash takes bytes 8 to 10, so
   // limits 8 and 9 fall back to 7 bytes and only 10 includes it. Limit 2 would split the "ä" and
   // leaves just "S".
   const std::pair<std::size_t, std::string_view> cases[] = {{20, "S\xC3\xA4ntis\xE2\x80\x93Gruy"},
                                                             {16, "S\xC3\xA4ntis\xE2\x80\x93Gruy"},
                                                             {8, "S\xC3\xA4ntis"},
                                                             {9, "S\xC3\xA4ntis"},
                                                             {10, "S\xC3\xA4ntis\xE2\x80\x93"},
                                                             {2, "S"},
                                                             {1, "S"},
                                                             {0, ""}};
   for (const auto& [limit, expected] : cases)
      EXPECT_EQ(TruncateUtf8("S\xC3\xA4ntis\xE2\x80\x93Gruy", limit), expected) << limit;
   EXPECT_EQ(TruncateUtf8("PLAIN_NAME_LONGER", 15), "PLAIN_NAME_LONG");
}

} // namespace stringstest
