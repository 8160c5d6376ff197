#pragma once

#include "foundation/time/JulianDay.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace common {

// Parsing of separated fields, numbers and dates. Never locale dependent,
// never throws.

enum class KeepEmpty : std::uint8_t
{
   No = 0,
   Yes = 1,
};

enum class KeepQuotes : std::uint8_t
{
   No = 0,
   Yes = 1,
};

// Order of the three fields of a date.
enum class DateParseFormat : std::uint8_t
{
   DayMonthYear = 0,
   YearMonthDay = 1,
   MonthDayYear = 2,
};

// strncpy of at most size bytes, always terminated at size - 1 (size >= 1);
// a null source gives the empty text.
char* CopyString(char* destination, const char* source, int size) noexcept;

// Splits a zero-terminated text in place at separators outside double quotes
// into at most count fields; a field in double quotes loses them. Returns the
// number of fields; 0 when fields is null or count < 2.
int SplitString(char* text, char separator, char** fields, int count) noexcept;

// Fields between separators outside quotes; n separators give n + 1 fields.
// The views point into the text.
std::vector<std::string_view> Split(std::string_view text, char separator, bool keepEmpty = true, char quote = '"',
                                    bool keepQuotes = false, unsigned reserve = 8);
// The same into the caller's entries; an empty span when they are too few.
std::span<std::string_view> Split(std::string_view text, std::span<std::string_view> fields, char separator,
                                  KeepEmpty keepEmpty = KeepEmpty::Yes, char quote = '"',
                                  KeepQuotes keepQuotes = KeepQuotes::No) noexcept;

// Leading spaces skipped; with prefix the text must go on with "0x" or "0X"
// (else 0); then hexadecimal digits to the first other character; 0 without
// digits. Overflow is not detected: higher digits shift out.
std::uint32_t HexToUInt32(std::string_view text, bool prefix) noexcept;
std::uint64_t HexToUInt64(std::string_view text, bool prefix) noexcept;
// Two hexadecimal characters; a second non-digit gives the first digit
// alone, a first non-digit (or a null text) gives 0.
std::uint8_t HexToByte(const char* text) noexcept;

// Spaces, [+|-], digits, [. or , digits], [e|E [+|-] digits]. At most nine
// fraction digits count. Returns false when the integer part did not fit in
// an int (it is then clamped to the int range).
bool BreakDecimalNumber(std::string_view text, int& sign, int& integer, unsigned& fraction, unsigned& divisor,
                        int& exponent) noexcept;

// 0 for a text without digits.
float StrToFloat(std::string_view text) noexcept;
double StrToDouble(std::string_view text) noexcept;
// Spaces, one "+", an optional "-", digits; trailing text is ignored. No
// digits or a value outside the int range give the default.
int StrToInt(std::string_view text, int defaultValue) noexcept;

// Three fields of the first 11 characters in the given order; 0 (the invalid
// day) for anything else or an invalid date.
JulianDay StrToDate(const char* text, char separator, DateParseFormat order) noexcept;

} // namespace common
