#pragma once

#include <cstdint>

// The words of the FLARM data port: the enums of its sentences with their
// display texts, and the table of its error codes.
namespace vazu::flarm {

// Aircraft type of a PFLAA sentence (hexadecimal field 11).
enum class AircraftType : std::uint8_t
{
   Unknown = 0,
   Glider = 1,
   TowPlane = 2,
   Rotorcraft = 3,
   Parachute = 4,
   DropPlane = 5,
   HangGlider = 6,
   Paraglider = 7,
   Airplane = 8,
   Jet = 9,
   Balloon = 11,
   Blimp = 12,
   UAV = 13,
   Obstacle = 15,
};

// Id type of a PFLAO sentence (field 10).
enum class IdType : std::uint8_t
{
   Random = 0,
   ICAO = 1,
   Flarm = 2,
};

enum class Region : std::uint8_t
{
   Unknown = 0,
   Europe = 1,
   USA = 2,
   All = 3,
};

enum class TransponderMode : std::uint8_t
{
   None = 0,
   ModeC = 1,
   ModeS = 2,
};

// Severity of a PFLAE sentence (field 2).
enum class ErrorLevel : std::uint8_t
{
   NoError = 0,
   Info = 1,
   Warning = 2,
   Error = 3,
};

// The alarm type of the alarm record (3 bits, at most 5).
enum class AlarmType : std::uint8_t
{
   NoAlarm = 0,
   Aircraft = 2,
   AlertZone = 3,
   Obstacle = 4,
   TrafficAdvisory = 5,
};

const char* GetString(AircraftType type) noexcept;
const char* GetString(IdType type) noexcept;
const char* GetString(Region region) noexcept;
const char* GetString(TransponderMode mode) noexcept;
const char* GetString(ErrorLevel level) noexcept;

// The traffic category of the static record (numbered like the GDL 90
// emitter category); 0 for a type above 15.
std::uint8_t ConvertFrom(AircraftType type) noexcept;

// The name of a FLARM NMEA output setting; one static buffer that every
// call overwrites: not for two threads at once.
const char* GetStringNMEAOUT(std::uint8_t value) noexcept;

// The text of a FLARM error code, "Unknown Error" for a code not listed.
const char* GetErrorCodeText(std::uint16_t code) noexcept;

} // namespace vazu::flarm
