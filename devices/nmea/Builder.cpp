/*
 * Builds RMC, GGA and GSA sentences from the aircraft's values. Small formatters each make one
 * field, or a field with its unit or direction letter, and the Create functions join them with
 * commas. Each sentence is first completed up to '*', then Sign computes the checksum over it and
 * adds the tail.
 */
#include "devices/nmea/Builder.h"

#include "foundation/text/Format.h"

#include <cmath>

namespace nmea::builder {

namespace {
constexpr float Pi = 3.1415927f;

float ToDegrees(float radians) noexcept
{
   return radians * 180.0f / Pi;
}

constexpr char HexDigits[] = "0123456789ABCDEF";
} // namespace

// Needs an angle of zero or more, because floor would move a negative one to the next lower
// degree. 47.78125 degrees leaves 46.875 minutes and gives {4746, 87}.
std::pair<int, int> MakeDDMM_MM(float degrees) noexcept
{
   const float whole = std::floor(degrees);
   const float minutes = (degrees - whole) * 60.0f;
   const float wholeMinutes = std::floor(minutes);
   const int hundredths = static_cast<int>((minutes - wholeMinutes) * 100.0f);
   return {static_cast<int>(whole) * 100 + static_cast<int>(wholeMinutes), hundredths};
}

// The sign goes into the letter alone, and zero gets the positive one. The width counts the digits
// before the point, degrees and whole minutes together.
std::string FormatLonLat(float radians, char negative, char positive, int width)
{
   const auto [ddmm, hundredths] = MakeDDMM_MM(ToDegrees(std::fabs(radians)));
   std::string text = common::FormatIntWithLeadingZeros(ddmm, width);
   text += '.';
   text += common::FormatIntWithLeadingZeros(hundredths, 2);
   text += ',';
   text += radians < 0 ? negative : positive;
   return text;
}

std::string FormatLatitude(float radians)
{
   return FormatLonLat(radians, 'S', 'N', 4);
}

std::string FormatLongitude(float radians)
{
   // Longitude takes one digit more than latitude, as its degrees run to 180: 7 degrees 5 minutes
   // starts with "00705".
   return FormatLonLat(radians, 'W', 'E', 5);
}

std::string FormatSpeed(float ms)
{
   // Metres per second to knots: 10 becomes "19.4".
   return common::FormatFloat(ms * 1.9438444f, 1);
}

std::string FormatTrack(float radians)
{
   return common::FormatFloat(ToDegrees(radians), 1);
}

std::string FormatMagVar(float radians)
{
   return common::FormatFloat(ToDegrees(std::fabs(radians)), 1) + (radians < 0 ? ",W" : ",E");
}

std::string FormatAltitude(float metres)
{
   return common::FormatFloat(metres, 1) + ",M";
}

std::string FormatDaySecs(float seconds)
{
   const int s = static_cast<int>(seconds);
   const int hundredths = static_cast<int>((seconds - static_cast<float>(s)) * 100.0f);
   // Packs the time into one decimal number: 45296 s is 12 * 10000 + 34 * 100 + 56 = 123456. The
   // leading zeros below keep early hours at six digits.
   const int hhmmss = s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60;
   return common::FormatIntWithLeadingZeros(hhmmss, 6) + "." + common::FormatIntWithLeadingZeros(hundredths, 2);
}

std::string FormatJulian(common::JulianDay date)
{
   const common::YearMonthDay d = date.GetYearMonthDay();
   return common::FormatIntWithLeadingZeros(d.day, 2) + common::FormatIntWithLeadingZeros(d.month, 2)
        + common::FormatIntWithLeadingZeros(d.year % 100, 2);
}

std::uint8_t Checksum(std::string_view text) noexcept
{
   std::uint8_t sum = 0;
   for (const char c : text) {
      sum = static_cast<std::uint8_t>(sum ^ static_cast<std::uint8_t>(c));
   }
   return sum;
}

std::string FormatChecksum(std::uint8_t checksum)
{
   // The braces list two characters, high half first: 0x4A gives "4A".
   return {HexDigits[checksum >> 4], HexDigits[checksum & 0xF]};
}

std::string Sign(std::string_view body)
{
   // Leaves out the first and last characters, '$' and '*', which the checksum does not cover. A
   // body too short to hold both counts as empty and gives "00".
   const std::string_view between = body.size() >= 2 ? body.substr(1, body.size() - 2) : std::string_view();
   return FormatChecksum(Checksum(between)) + "\r\n";
}

std::string CreateRMC(float daySeconds, common::JulianDay date, float longitude, float latitude, float groundSpeed,
                      float track, int fix, float magneticVariation)
{
   // A fix value above 1 marks the data valid ('A'), others void ('V'). CreateGGA uses the same
   // threshold for its quality field, so the two sentences agree.
   std::string s = "$GPRMC," + FormatDaySecs(daySeconds) + "," + (fix > 1 ? "A," : "V,") + FormatLatitude(latitude)
                 + "," + FormatLongitude(longitude) + "," + FormatSpeed(groundSpeed) + "," + FormatTrack(track) + ","
                 + FormatJulian(date) + "," + FormatMagVar(magneticVariation) + "*";
   return s + Sign(s);
}

std::string CreateGGA(float daySeconds, float longitude, float latitude, int fix, int satellites, float hdop,
                      float altitude)
{
   std::string s = "$GPGGA," + FormatDaySecs(daySeconds) + "," + FormatLatitude(latitude) + ","
                 + FormatLongitude(longitude) + "," + (fix > 1 ? "1," : "0,")
                 + common::FormatIntWithLeadingZeros(satellites, 2) + "," + common::FormatFloat(hdop, 1) + ","
                 + FormatAltitude(altitude) + ",,M,,*";
   return s + Sign(s);
}

std::string CreateGSA(unsigned char fix, std::span<const unsigned char> ids, float pdop, float hdop, float vdop)
{
   std::string s = "$GPGSA,A," + common::FormatInt(fix) + ",";
   // An id of 0 leaves its field empty but keeps the comma, so the later fields stay in place. The
   // number of satellite fields is the size of ids; a GSA sentence has twelve.
   for (const unsigned char id : ids) {
      if (id != 0) {
         s += common::FormatInt(id);
      }
      s += ',';
   }
   s += common::FormatFloat(pdop, 1) + "," + common::FormatFloat(hdop, 1) + "," + common::FormatFloat(vdop, 1) + "*";
   return s + Sign(s);
}

} // namespace nmea::builder
