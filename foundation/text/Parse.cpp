/*
 * Reads numbers, separated fields and dates out of text with hand-written scans that depend on no
 * locale. Decimal texts pass through Break, which cuts them into parts that ToNumber puts together
 * again; hexadecimal texts pass through HexToUInt, and both forms of Split through ForEachField.
 * StrToDate joins the span form of Split with StrToInt and then checks the date by converting it
 * back. Nothing is kept between calls. SplitString writes into its input, while the views from
 * Split point into the caller's text and are valid only as long as that text is.
 */
#include "foundation/text/Parse.h"

#include <climits>
#include <cstring>

namespace common {

namespace {

// Gives 0 to 15, or -1 for any other character, the terminating zero included; callers test for a
// negative result to find the end of the digits.
int HexDigit(char c) noexcept
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

// T must be unsigned, so that shifting digits out at the top is well defined. With 32 bits
// "123456789" gives 0x23456789.
template <typename T>
T HexToUInt(std::string_view text, bool prefix) noexcept
{
   std::size_t i = 0;
   while (i < text.size() && text[i] == ' ')
      ++i;
   if (prefix) {
      // Both characters of the prefix must exist before they are read; "0" alone is refused here
      // and gives 0.
      if (i + 1 >= text.size() || text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X'))
         return 0;
      i += 2;
   }
   T value = 0;
   for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0)
         break;
      value = static_cast<T>((value << 4) | static_cast<T>(d)); // higher digits shift out
   }
   return value;
}

// The parts of a decimal number; the integer part is kept in double so that
// no length of digits overflows.
struct DecimalParts
{
   // Kept apart from the integer part because that part is 0 in "-0.5" and could not carry the
   // minus.
   int sign = 1;
   double integer = 0.0;
   unsigned fraction = 0;
   // 10 to the number of fraction digits kept, so fraction / divisor is the value after the point:
   // "0.05" gives 5 and 100.
   unsigned divisor = 1;
   int exponent = 0;
};

// Each part is optional and the scan never fails: a missing part keeps its default and the first
// unexpected character ends the reading. "-12.50e3" gives sign -1, integer 12, fraction 50,
// divisor 100 and exponent 3.
DecimalParts Break(std::string_view text) noexcept
{
   DecimalParts r;
   std::size_t i = 0;
   const std::size_t n = text.size();
   while (i < n && text[i] == ' ')
      ++i;
   if (i < n && text[i] == '-') {
      r.sign = -1;
      ++i;
   } else if (i < n && text[i] == '+') {
      ++i;
   }
   while (i < n && text[i] >= '0' && text[i] <= '9')
      r.integer = r.integer * 10.0 + (text[i++] - '0');
   if (i < n && (text[i] == '.' || text[i] == ',')) {
      ++i;
      for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
         // Stops counting after nine digits, when divisor is 1000000000; one more factor of 10
         // would overflow 32 bits. Further digits are still consumed, so that an exponent behind
         // them is found.
         if (r.divisor <= 999999999u) {
            r.fraction = r.fraction * 10u + static_cast<unsigned>(text[i] - '0');
            r.divisor *= 10u;
         }
      }
   }
   if (i < n && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      bool negative = false;
      if (i < n && (text[i] == '-' || text[i] == '+')) {
         negative = text[i] == '-';
         ++i;
      }
      long long e = 0;
      bool digits = false;
      bool fits = true;
      for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
         digits = true;
         e = e * 10 + (text[i] - '0');
         if (e > INT_MAX) {
            fits = false;
            e = INT_MAX; // keep reading the digits without overflow
         }
      }
      // An "e" without digits behind it leaves the exponent at 0, so "5e" reads as 5.
      if (digits && fits)
         r.exponent = negative ? -static_cast<int>(e) : static_cast<int>(e);
   }
   return r;
}

// Squares the base once per bit of the exponent, so even a huge exponent takes at most 32 rounds.
// For 5, binary 101, the result takes 10 in the first round and 10^4 in the third, giving 10^5.
template <typename T>
T PowerOf10(int exponent) noexcept
{
   T base = exponent < 0 ? T(0.1) : T(10);
   // Negated as unsigned, which is defined for every int, whereas negating INT_MIN as an int is
   // not.
   unsigned e = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
   T result = 1;
   while (e != 0) {
      if (e & 1u)
         result *= base;
      base *= base;
      e >>= 1;
   }
   return result;
}

// The fraction is added to the magnitude and the sign applied last; adding it to an already
// negative integer would turn "-1.5" into -0.5.
template <typename T>
T ToNumber(std::string_view text) noexcept
{
   const DecimalParts p = Break(text);
   T value = (static_cast<T>(p.fraction) / static_cast<T>(p.divisor) + static_cast<T>(p.integer));
   if (p.exponent != 0)
      value *= PowerOf10<T>(p.exponent);
   return p.sign < 0 ? -value : value;
}

} // namespace

// strncpy fills the rest of the buffer with zeros but writes no terminator when the source has
// size or more bytes; the last byte is therefore set afterwards. With size 4, "abcdef" becomes
// "abc".
char* CopyString(char* destination, const char* source, int size) noexcept
{
   if (destination == nullptr || size < 1)
      return destination;
   if (source == nullptr) {
      destination[0] = '\0';
      return destination;
   }
   std::strncpy(destination, source, static_cast<std::size_t>(size));
   destination[size - 1] = '\0';
   return destination;
}

// Works in two passes: the first ends fields by overwriting separators with zeros, the second
// strips quotes. The fields point into text, which must outlive them. Once count fields are found
// the scan stops, so the last one keeps its remaining separators: "a,b,c" with count 2 gives "a"
// and "b,c".
int SplitString(char* text, char separator, char** fields, int count) noexcept
{
   if (fields == nullptr || count < 2 || text == nullptr)
      return 0;
   int found = 1;
   fields[0] = text;
   bool quoted = false;
   for (char* p = text; *p != '\0' && found < count; ++p) {
      if (*p == '"') {
         quoted = !quoted;
      } else if (*p == separator && !quoted) {
         *p = '\0';
         fields[found++] = p + 1;
      }
   }
   // Quotes are removed only now because the first pass needs them to recognise protected
   // separators. Only a field that begins with a quote is changed, and it ends at its next quote.
   for (int i = 0; i < found; ++i) {
      if (fields[i][0] == '"') {
         ++fields[i];
         if (char* end = std::strchr(fields[i], '"'))
            *end = '\0';
      }
   }
   return found;
}

namespace {

// Calls add(field) for every field; stops early when add returns false.
template <typename Add>
bool ForEachField(std::string_view text, char separator, bool keepEmpty, char quote, bool keepQuotes, Add add)
{
   // A separator counts only while this is false, so a,"b,c",d has three fields. A quote that is
   // never closed protects everything up to the end of the text.
   bool quoted = false;
   std::size_t start = 0;
   auto emit = [&](std::size_t end) {
      std::string_view field = text.substr(start, end - start);
      // The size test keeps a lone quote character from being taken for both ends of a pair.
      // Quotes go before the test for emptiness, so "" counts as an empty field and is dropped
      // unless keepEmpty is set.
      if (!keepQuotes && field.size() >= 2 && field.front() == quote && field.back() == quote)
         field = field.substr(1, field.size() - 2);
      if (!keepEmpty && field.empty())
         return true;
      return add(field);
   };
   for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == quote) {
         quoted = !quoted;
      } else if (text[i] == separator && !quoted) {
         if (!emit(i))
            return false;
         start = i + 1;
      }
   }
   // The last field has no separator behind it and is emitted here; an empty text thus still gives
   // one empty field when keepEmpty is set.
   return emit(text.size());
}

} // namespace

// The reserve argument only sizes the first allocation; the vector grows beyond it when there are
// more fields.
std::vector<std::string_view> Split(std::string_view text, char separator, bool keepEmpty, char quote, bool keepQuotes,
                                    unsigned reserve)
{
   std::vector<std::string_view> fields;
   fields.reserve(reserve);
   ForEachField(text, separator, keepEmpty, quote, keepQuotes, [&](std::string_view f) {
      fields.push_back(f);
      return true;
   });
   return fields;
}

// Allocates nothing. When one field too many turns up the result is empty, not cut short, though
// the entries have been overwritten by then. With KeepEmpty::No an empty result can also mean that
// every field was empty.
std::span<std::string_view> Split(std::string_view text, std::span<std::string_view> fields, char separator,
                                  KeepEmpty keepEmpty, char quote, KeepQuotes keepQuotes) noexcept
{
   std::size_t count = 0;
   const bool ok = ForEachField(text, separator, keepEmpty == KeepEmpty::Yes, quote, keepQuotes == KeepQuotes::Yes,
                                [&](std::string_view f) {
                                   if (count == fields.size())
                                      return false;
                                   fields[count++] = f;
                                   return true;
                                });
   if (!ok)
      return {};
   return fields.first(count);
}

std::uint32_t HexToUInt32(std::string_view text, bool prefix) noexcept
{
   return HexToUInt<std::uint32_t>(text, prefix);
}

std::uint64_t HexToUInt64(std::string_view text, bool prefix) noexcept
{
   return HexToUInt<std::uint64_t>(text, prefix);
}

std::uint8_t HexToByte(const char* text) noexcept
{
   if (text == nullptr)
      return 0;
   const int high = HexDigit(text[0]);
   if (high < 0)
      return 0;
   // The second character is read only after the first proved to be a digit and so not the
   // terminator; an empty text is never read past its end.
   const int low = HexDigit(text[1]);
   if (low < 0)
      return static_cast<std::uint8_t>(high);
   return static_cast<std::uint8_t>(high * 16 + low);
}

// The integer is a magnitude: the caller must apply sign itself. All outputs are set even when the
// result is false.
bool BreakDecimalNumber(std::string_view text, int& sign, int& integer, unsigned& fraction, unsigned& divisor,
                        int& exponent) noexcept
{
   const DecimalParts p = Break(text);
   sign = p.sign;
   fraction = p.fraction;
   divisor = p.divisor;
   exponent = p.exponent;
   if (p.integer > static_cast<double>(INT_MAX)) {
      integer = INT_MAX;
      return false;
   }
   integer = static_cast<int>(p.integer);
   return true;
}

float StrToFloat(std::string_view text) noexcept
{
   return ToNumber<float>(text);
}

double StrToDouble(std::string_view text) noexcept
{
   return ToNumber<double>(text);
}

int StrToInt(std::string_view text, int defaultValue) noexcept
{
   std::size_t i = 0;
   const std::size_t n = text.size();
   while (i < n && text[i] == ' ')
      ++i;
   if (i < n && text[i] == '+')
      ++i;
   bool negative = false;
   if (i < n && text[i] == '-') {
      negative = true;
      ++i;
   }
   long long value = 0;
   bool digits = false;
   for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      digits = true;
      value = value * 10 + (text[i] - '0');
      // Allows one more than INT_MAX so that "-2147483648" gets through, and leaves the loop long
      // before value could overflow.
      if (value > static_cast<long long>(INT_MAX) + 1)
         return defaultValue;
   }
   if (!digits)
      return defaultValue;
   if (negative)
      value = -value;
   if (value > INT_MAX || value < INT_MIN)
      return defaultValue;
   return static_cast<int>(value);
}

// The entries array has exactly three places, so a fourth field makes Split return an empty span
// and the text is refused just like one with too few fields.
JulianDay StrToDate(const char* text, char separator, DateParseFormat order) noexcept
{
   if (text == nullptr)
      return JulianDay();
   // At most 11 bytes are looked at, so the text may be longer or lack a terminator within them.
   const std::string_view all(text, ::strnlen(text, 11));
   std::string_view entries[3];
   const auto fields = Split(all, entries, separator, KeepEmpty::Yes, '"', KeepQuotes::Yes);
   if (fields.size() != 3)
      return JulianDay();
   int day = 0;
   int month = 0;
   int year = 0;
   switch (order) {
   case DateParseFormat::DayMonthYear:
      day = StrToInt(fields[0], 0);
      month = StrToInt(fields[1], 0);
      year = StrToInt(fields[2], 0);
      break;
   case DateParseFormat::YearMonthDay:
      year = StrToInt(fields[0], 0);
      month = StrToInt(fields[1], 0);
      day = StrToInt(fields[2], 0);
      break;
   case DateParseFormat::MonthDayYear:
      month = StrToInt(fields[0], 0);
      day = StrToInt(fields[1], 0);
      year = StrToInt(fields[2], 0);
      break;
   default: return JulianDay();
   }
   JulianDay result;
   result.Set(year, month, day);
   // The day number formula accepts 31 February; such a text is no date.
   int y = 0;
   int m = 0;
   int d = 0;
   result.GetGregorian(y, m, d);
   if (y != year || m != month || d != day)
      return JulianDay();
   return result;
}

} // namespace common
