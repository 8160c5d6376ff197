#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

class JulianDay;
struct DateTime;

// Text of numbers, angles, times and dates as the screens show them. Never
// locale dependent: "." is the decimal point and numbers carry no group
// separators. Values that are not finite print as "---" (never as a number).

enum class ShowSeconds : std::uint8_t
{
   No = 0,
   Yes = 1,
};

enum class ShowLeadZero : std::uint8_t
{
   No = 0,
   Yes = 1,
};

enum class DateFormat : std::uint8_t
{
   TwoDigitYear = 0,
   FourDigitYear = 1,
};

enum class DateSeparator : std::uint8_t
{
   None = 0,
   Dot = 1,
};

enum class TimeFormat : std::uint8_t
{
   Hms = 0,  // hours with as many digits as needed, minutes, seconds
   HHms = 1, // hours with two digits, minutes, seconds
   HHmm = 2, // hours with two digits, minutes
};

enum class AngleFormat : std::uint8_t
{
   Degrees = 0,
   DegreesMinutes = 1,
   DegreesMinutesSeconds = 2,
};

// The text shown for a number that cannot be shown (NaN, infinity).
inline constexpr std::string_view InvalidNumberText = "---";

// 10 to the power i, i from 0 to 9 (clamped to that range).
std::int32_t GetPowerOf10(int i) noexcept;

// floor(x + 0.5): halves go up, so -2.5 gives -2. Saturates at the limits of
// the result; NaN gives 0.
std::int64_t RoundHalfUp(double x) noexcept;

std::string FormatInt(std::int64_t value);
// Zeros in front up to the width; a minus sign stays in front of the zeros.
std::string FormatIntWithLeadingZeros(std::int64_t value, int width);

// decimals from -9 to 9 (clamped). Rounding is done in double precision:
// n <= 0 rounds halves up (-2.5 -> "-2"); n > 0 rounds the magnitude, halves
// away from zero, and a negative value keeps its sign ("-0.0").
std::string FormatFloat(float x, int decimals);
// One decimal below 10, none from 10 on.
std::string FormatDistance(float x);
// Whole degrees of an angle in radians, three digits at least; 0 is "360".
std::string FormatAzimuth(float radians);
// "January" ... "December"; empty for a month outside 1 to 12.
std::string_view FormatMonthLong(int month) noexcept;
// (seconds mod 3600) as "mm:ss".
std::string FormatMinSecs(int seconds);
// [-]h:mm[:ss]; hours may exceed 24.
std::string FormatSecs(int seconds, ShowSeconds showSeconds, ShowLeadZero showLeadZero);
// dd[.]mm[.]yy or yyyy; a year before 1 prints as 0.
std::string FormatDate(JulianDay day, DateFormat format, DateSeparator separator);
std::string FormatDate(const DateTime& dateTime, DateFormat format);
std::string FormatTime(const DateTime& dateTime, TimeFormat format);
// "1st", "2nd", "3rd", "4th", "11th", "21st" ...
std::string FormatOrdinalNumber(int n);
// Decimal sizes: "999 B", "1.00 kB", "12.3 MB", "5.00 GB".
std::string FormatDigitalSize(std::uint64_t bytes);

// "N 46<deg>03.72'" and the like; the degree sign is a code point of the
// font, the width pads the whole degrees (2 for latitude, 3 for longitude).
std::string FormatLonLat(float radians, char positive, char negative, std::uint32_t degreeCodePoint, AngleFormat format,
                         std::uint8_t degreeWidth);
std::string FormatLongitude(float radians, char positive, char negative, std::uint32_t degreeCodePoint,
                            AngleFormat format);
std::string FormatLatitude(float radians, char positive, char negative, std::uint32_t degreeCodePoint,
                           AngleFormat format);

// Appends the decimal digits of a value (no sign), two digits at a time.
void AppendUnsigned(std::string& out, std::uint64_t value);

} // namespace common
