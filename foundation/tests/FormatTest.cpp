/*
 * Pins the exact display text of numbers, angles, times, dates and sizes, mostly as tables or
 * single calls with the expected string. The float formatter is also compared with the C library
 * on many random values. Angles go in as radians. The last test switches the process-wide locale
 * to one with a decimal comma and has to restore it, because the C library comparison depends on a
 * decimal point.
 */
#include "foundation/text/Format.h"
#include "foundation/text/Parse.h"
#include "foundation/text/Utf8.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/JulianDay.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace formattest {

using namespace common;

namespace {

constexpr float Deg = 3.14159265358979f / 180.0f;
const std::string DegreeSign = utf8::ToString(0xB0);

struct FloatCase
{
   float x;
   // A negative count rounds to the left of the decimal point: -2 gives whole hundreds.
   int decimals;
   const char* text;
};

} // namespace

TEST(FormatFloat, RoundsAsTheDisplayShows)
{
   // Without decimals, halves go towards plus infinity: 2.5 gives 3, -2.5 gives -2, and -1250 in
   // hundreds gives -1200. With decimals they go away from zero, so -1.25 gives -1.3. A result of
   // zero keeps its minus only when decimals are shown. More than nine decimals are cut to nine.
   const FloatCase cases[] = {
      {2.5f, 0, "3"},
      {-2.5f, 0, "-2"},
      {-2.6f, 0, "-3"},
      {-0.4f, 0, "0"},
      {0.05f, 1, "0.1"},
      {-0.04f, 1, "-0.0"},
      {1234.5f, -2, "1200"},
      {1250.0f, -2, "1300"},
      {-1250.0f, -2, "-1200"},
      {1.25f, 1, "1.3"},
      {-1.25f, 1, "-1.3"},
      {0.125f, 2, "0.13"},
      {999.96f, 1, "1000.0"},
      {3.14159f, 4, "3.1416"},
      {100.0f, 3, "100.000"},
      {0.0f, 2, "0.00"},
      {7.0f, 12, "7.000000000"},
      {123456.0f, -12, "0"},
      {1e10f, 2, "10000000000.00"},
   };
   for (const FloatCase& c : cases)
      EXPECT_EQ(FormatFloat(c.x, c.decimals), c.text) << c.x << " " << c.decimals;
}

TEST(FormatFloat, NumbersThatCannotBeShownAreNotShownAsNumbers)
{
   EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN(), 1), "---");
   EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity(), 0), "---");
   EXPECT_EQ(FormatAzimuth(std::numeric_limits<float>::quiet_NaN()), "---");
   // Beyond the integer path the text is still the number.
   EXPECT_EQ(FormatFloat(3e38f, 0).size(), 39u);
   // The digits are the exact value of the float nearest to -1e20, which is why they are not all
   // zeros.
   EXPECT_EQ(FormatFloat(-1e20f, 1), "-100000002004087734272.0");
}

// The C library rounds the exact binary value correctly; away from exact
// halves (where it rounds to even and the display rounds up) both agree.
TEST(FormatFloat, AgreesWithTheCLibraryAwayFromHalves)
{
   // The fixed seed makes a failure repeatable.
   std::mt19937 rng(12345);
   std::uniform_real_distribution<float> magnitude(-6.0f, 6.0f);
   std::uniform_int_distribution<int> decimals(1, 6);
   char buffer[64];
   for (int i = 0; i < 200000; ++i) {
      const float x = std::pow(10.0f, magnitude(rng)) * (i % 2 ? -1.0f : 1.0f);
      const int n = decimals(rng);
      // Scaling in double exposes exact halves: 0.125 with two decimals becomes 12.5 and is
      // skipped, since the library prints 0.12 and the display 0.13.
      const double scaled = std::fabs(static_cast<double>(x)) * std::pow(10.0, n);
      if (scaled - std::floor(scaled) == 0.5)
         continue;
      std::snprintf(buffer, sizeof(buffer), "%.*f", n, static_cast<double>(x));
      ASSERT_EQ(FormatFloat(x, n), buffer) << x << " " << n;
   }
}

TEST(Format, IntegersAndDistances)
{
   EXPECT_EQ(FormatInt(0), "0");
   // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
   EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
   EXPECT_EQ(FormatIntWithLeadingZeros(7, 3), "007");
   EXPECT_EQ(FormatIntWithLeadingZeros(1234, 3), "1234");
   EXPECT_EQ(FormatIntWithLeadingZeros(5, 0), "5");
   // The minus sign counts towards the width, so only one zero is added; longer numbers are never
   // cut.
   EXPECT_EQ(FormatIntWithLeadingZeros(-5, 3), "-05");
   EXPECT_EQ(GetPowerOf10(9), 1000000000);
   EXPECT_EQ(FormatDistance(9.94f), "9.9");
   // The number of decimals is chosen from the unrounded value: 9.96 is below 10 and keeps one
   // decimal, although it rounds to 10.0.
   EXPECT_EQ(FormatDistance(9.96f), "10.0");
   EXPECT_EQ(FormatDistance(10.4f), "10");
}

TEST(Format, Azimuth)
{
   EXPECT_EQ(FormatAzimuth(0.0f), "360");
   // 0.00436 rad is about 0.25 degrees and rounds to 0, which is shown as 360; 359.6 degrees
   // rounds up to the same text.
   EXPECT_EQ(FormatAzimuth(0.00436f), "360");
   EXPECT_EQ(FormatAzimuth(0.0175f), "001");
   EXPECT_EQ(FormatAzimuth(90 * Deg), "090");
   EXPECT_EQ(FormatAzimuth(5 * Deg), "005");
   EXPECT_EQ(FormatAzimuth(359.6f * Deg), "360");
}

TEST(Format, SecondsAndTimes)
{
   EXPECT_EQ(FormatSecs(3725, ShowSeconds::Yes, ShowLeadZero::Yes), "01:02:05");
   EXPECT_EQ(FormatSecs(3725, ShowSeconds::Yes, ShowLeadZero::No), "1:02:05");
   EXPECT_EQ(FormatSecs(3725, ShowSeconds::No, ShowLeadZero::Yes), "01:02");
   EXPECT_EQ(FormatSecs(-90, ShowSeconds::Yes, ShowLeadZero::Yes), "-00:01:30");
   // Hidden seconds are dropped, not rounded, so 59 seconds show as zero minutes.
   EXPECT_EQ(FormatSecs(59, ShowSeconds::No, ShowLeadZero::No), "0:00");
   EXPECT_EQ(FormatSecs(90000, ShowSeconds::Yes, ShowLeadZero::Yes), "25:00:00");
   // 2147483648 seconds are 596523 hours, 14 minutes and 8 seconds. The magnitude does not fit an
   // int, so simply negating the argument would overflow.
   EXPECT_EQ(FormatSecs(-2147483647 - 1, ShowSeconds::Yes, ShowLeadZero::No), "-596523:14:08");
   // Whole hours are left out: 3725 seconds are 1:02:05, of which 02:05 remains.
   EXPECT_EQ(FormatMinSecs(3725), "02:05");

   // The second member is the time of day in milliseconds. Times round to the nearest second, so
   // 3725499 gives :05 and 3725500 gives :06.
   const DateTime t{JulianDay(2451545), 3725499};
   EXPECT_EQ(FormatTime(t, TimeFormat::Hms), "1:02:05");
   EXPECT_EQ(FormatTime(t, TimeFormat::HHms), "01:02:05");
   EXPECT_EQ(FormatTime(t, TimeFormat::HHmm), "01:02");
   EXPECT_EQ(FormatTime(DateTime{JulianDay(2451545), 3725500}, TimeFormat::HHms), "01:02:06");
}

TEST(Format, Dates)
{
   EXPECT_EQ(FormatDate(JulianDay(2451545), DateFormat::FourDigitYear, DateSeparator::Dot), "01.01.2000");
   EXPECT_EQ(FormatDate(JulianDay(2451545), DateFormat::TwoDigitYear, DateSeparator::None), "010100");
   EXPECT_EQ(FormatDate(JulianDay(2024, 12, 24), DateFormat::TwoDigitYear, DateSeparator::Dot), "24.12.24");
   EXPECT_EQ(FormatDate(DateTime{JulianDay(2460677), 0}, DateFormat::FourDigitYear), "01.01.2025");
   // Before year 1 the year prints as 0.
   const std::string early = FormatDate(JulianDay(1000), DateFormat::FourDigitYear, DateSeparator::Dot);
   // Day, month and two dots take six characters, so the year starts at index 6.
   EXPECT_EQ(early.substr(6), "0000");
   EXPECT_EQ(FormatDate(JulianDay(1000), DateFormat::TwoDigitYear, DateSeparator::Dot).substr(6), "00");
   EXPECT_EQ(FormatMonthLong(1), "January");
   EXPECT_EQ(FormatMonthLong(12), "December");
   // A month out of range gives an empty string.
   EXPECT_EQ(FormatMonthLong(13), "");
}

TEST(Format, OrdinalsAndSizes)
{
   // The last two digits decide first: 11, 12, 13 and 111 take "th" despite their last digit.
   // Negative numbers also get "th".
   const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},
                                                   {11, "11th"}, {12, "12th"}, {13, "13th"},   {21, "21st"},
                                                   {22, "22nd"}, {23, "23rd"}, {111, "111th"}, {-1, "-1th"}};
   for (const auto& [n, text] : ordinals)
      EXPECT_EQ(FormatOrdinalNumber(n), text);

   EXPECT_EQ(FormatDigitalSize(0), "0 B");
   EXPECT_EQ(FormatDigitalSize(999), "999 B");
   EXPECT_EQ(FormatDigitalSize(1000), "1.00 kB");
   // The unit is chosen before rounding to three digits, so 999.999 kB becomes 1000 kB and not
   // 1.00 MB.
   EXPECT_EQ(FormatDigitalSize(999999), "1000 kB");
   EXPECT_EQ(FormatDigitalSize(12300000), "12.3 MB");
   EXPECT_EQ(FormatDigitalSize(5000000000ull), "5.00 GB");
}

TEST(Format, LongitudesAndLatitudes)
{
   EXPECT_EQ(FormatLatitude(1.5f * Deg, 'N', 'S', 0xB0, AngleFormat::DegreesMinutes), "N 01" + DegreeSign + "30.00'");
   // 0.999999 degrees is 59 minutes 59.996 seconds; rounding has to carry into the degrees, or the
   // text would show 60 seconds.
   EXPECT_EQ(FormatLatitude(0.999999f * Deg, 'N', 'S', 0xB0, AngleFormat::DegreesMinutesSeconds),
             "N 01" + DegreeSign + "00'00\"");
   // Plain degrees are printed without the degree sign and without zero padding, even though a
   // sign is passed.
   EXPECT_EQ(FormatLongitude(14.5062f * Deg, 'E', 'W', 0xB0, AngleFormat::Degrees), "E 14.5062");
   // A negative longitude selects the second letter, and its degrees are padded to three digits
   // where latitudes use two.
   EXPECT_EQ(FormatLongitude(-14.506111f * Deg, 'E', 'W', 0xE008, AngleFormat::DegreesMinutesSeconds),
             "W 014" + utf8::ToString(0xE008) + "30'22\"");
   EXPECT_EQ(FormatLatitude(46.062f * Deg, 'N', 'S', 0xB0, AngleFormat::DegreesMinutes),
             "N 46" + DegreeSign + "03.72'");
}

// Formatting and parsing never take the decimal comma of a locale.
TEST(Format, IgnoresTheLocale)
{
   // An installed German locale, or one compiled into the build folder.
   QTemporaryDir dir(QString(TARVO_BINARY_DIR) + "/locale-XXXXXX");
   // A null result means that the locale is not installed, and leaves the current one in force.
   bool found = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
   if (!found && dir.isValid() && !QStandardPaths::findExecutable("localedef").isEmpty()) {
      // The exit code is not looked at; the second setlocale call decides whether the compiled
      // locale is usable.
      QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
      ::setenv("LOCPATH", dir.path().toLocal8Bit().constData(), 1);
      found = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
   }
   if (!found) {
      ::unsetenv("LOCPATH");
      GTEST_SKIP() << "no comma-decimal locale available";
   }
   char probe[16];
   std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
   EXPECT_STREQ(probe, "1,5"); // the locale is really in force

   EXPECT_EQ(FormatFloat(1.5f, 1), "1.5");
   EXPECT_EQ(FormatFloat(1234567.0f, 0), "1234567");
   EXPECT_EQ(FormatLatitude(1.5f * Deg, 'N', 'S', 0xB0, AngleFormat::Degrees), "N 1.5000");
   EXPECT_FLOAT_EQ(StrToFloat("1.5"), 1.5f);
   EXPECT_DOUBLE_EQ(StrToDouble("2.25"), 2.25);
   // The locale belongs to the whole process, so leaving it set would put commas into snprintf
   // output in later tests.
   std::setlocale(LC_ALL, "C");
   ::unsetenv("LOCPATH");
}

} // namespace formattest
