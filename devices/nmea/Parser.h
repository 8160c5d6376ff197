#pragma once

#include "devices/model/Constellations.h"
#include "devices/nmea/Fields.h"
#include "foundation/time/JulianDay.h"
#include "mapdata/geo/MapBase.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <utility>

namespace nmea {

// GGA fix quality 0 (no fix) to 8 (simulation).
enum class Quality : std::uint8_t
{
   NoFix = 0,
   GNSS = 1,
   Differential = 2,
   Precise = 3,
   RTKFixed = 4,
   RTKFloat = 5,
   Estimated = 6,
   Manual = 7,
   Simulation = 8,
};

// What Parse took: 0 nothing; the derived parsers add theirs (FLARM 10-15,
// the external navigator 18-21).
namespace message {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t RMC = 1;
inline constexpr std::uint8_t GGA = 2;
inline constexpr std::uint8_t GSA_GPS = 3;
inline constexpr std::uint8_t GSV_GPS = 4;
inline constexpr std::uint8_t GSA_GLONASS = 5;
inline constexpr std::uint8_t GSV_GLONASS = 6;
inline constexpr std::uint8_t GSA_Galileo = 7;
inline constexpr std::uint8_t GSV_Galileo = 8;
inline constexpr std::uint8_t PSTM = 9;
} // namespace message

// The fix of a receiver, written by the device thread and read by others:
// every access holds the mutex for its copy.
class Data
{
public:
   void SetGGA(float daySeconds, float longitude, float latitude, float altitude, Quality quality,
               std::uint8_t satellites);
   void SetRMC(float groundSpeed, float track, common::JulianDay date);
   void SetGSA(IdGNSS system, const std::array<std::uint8_t, 12>& used, float pdop, float hdop, float vdop);
   // count 0: no satellites, complete. index 0 starts a cycle; the last
   // message marks the used satellites and completes it.
   void UpdateGSV(IdGNSS system, unsigned count, unsigned index, const std::array<SatellitePosition, 4>& groups);

   map::Coordinate3D GetCoordinate() const;
   // Ground speed (m/s) and true track (rad).
   std::pair<float, float> GetGSAndTrack() const;
   // Low byte the satellites used, high byte the fix code: 3 for quality 1,
   // 4 for 2 to 5, 0 otherwise.
   std::uint16_t GetSatCountAndFix() const;
   std::pair<common::JulianDay, float> GetDateAndDaySecs() const;
   ConstellationData GetConstellation(IdGNSS system) const;
   Quality GetQuality() const;

private:
   mutable std::mutex m_mutex;
   float m_daySeconds = 0;
   map::Coordinate3D m_coordinate;
   Quality m_quality = Quality::NoFix;
   std::uint8_t m_satellites = 0;
   float m_groundSpeed = 0;
   float m_track = 0;
   common::JulianDay m_date;
   std::array<ConstellationData, GNSSCount> m_constellations{};
};

// Turns the sentences of a GNSS receiver into fix data: RMC, GGA, GSA and
// GSV of GPS, GLONASS and Galileo. Derived parsers try their own sentences
// when this one takes nothing.
class Parser
{
public:
   Parser() = default;
   virtual ~Parser() = default;
   Parser(const Parser&) = delete;
   Parser& operator=(const Parser&) = delete;

   // The message id of what was taken, 0 for nothing.
   virtual std::uint8_t Parse(const Fields& fields);

   bool ParseRMC(const Fields& fields);
   bool ParseGGA(const Fields& fields);
   bool ParseGSA(const Fields& fields, IdGNSS system);
   bool ParseGSV(const Fields& fields, IdGNSS system);

   // The date of an RMC date field (ddmmyy); two-digit years outside 19 to 38
   // are moved by whole 1024-week periods into the window from 7 April 2019.
   static common::JulianDay ParseDate(std::string_view field) noexcept;

   Data& GetData() noexcept { return m_data; }
   const Data& GetData() const noexcept { return m_data; }

private:
   Data m_data;
};

} // namespace nmea
