#pragma once

#include "foundation/time/JulianDay.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The display's own fix as NMEA 0183 sentences (talker "GP") for devices
// that take position from it. Angles in radians, speeds in m/s, altitudes in
// metres, times of day in seconds. The sentence builders return the whole
// sentence with '$', checksum and carriage return plus line feed.
namespace nmea::builder {

// ddmm and the hundredths of a minute (truncated) of an angle in degrees.
std::pair<int, int> MakeDDMM_MM(float degrees) noexcept;
std::string FormatLonLat(float radians, char negative, char positive, int width);
std::string FormatLatitude(float radians);
std::string FormatLongitude(float radians);
std::string FormatSpeed(float ms);
std::string FormatTrack(float radians);
std::string FormatMagVar(float radians);
std::string FormatAltitude(float metres);
std::string FormatDaySecs(float seconds);
std::string FormatJulian(common::JulianDay date);
// The XOR of the characters: the NMEA checksum of the text between '$' and
// '*'.
std::uint8_t Checksum(std::string_view text) noexcept;
// Two upper-case hexadecimal digits.
std::string FormatChecksum(std::uint8_t checksum);
// The checksum tail of a body running from '$' to '*' inclusive: two
// upper-case hexadecimal digits and "\r\n".
std::string Sign(std::string_view body);

std::string CreateRMC(float daySeconds, common::JulianDay date, float longitude, float latitude, float groundSpeed,
                      float track, int fix, float magneticVariation);
std::string CreateGGA(float daySeconds, float longitude, float latitude, int fix, int satellites, float hdop,
                      float altitude);
std::string CreateGSA(unsigned char fix, std::span<const unsigned char> ids, float pdop, float hdop, float vdop);

} // namespace nmea::builder
