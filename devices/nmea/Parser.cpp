/*
 * Recognises receiver sentences by their address, converts the fields to metres per second and
 * radians, and keeps the latest values in a mutex-guarded store. Parse picks the sentence method,
 * which checks the field count before reading and passes its values to a Data setter in one call.
 * GSA and GSV meet in the store: satellites listed by GSA are marked when the last GSV message of
 * a cycle arrives, so a GSA has to be stored before that message to count in the cycle. Getters
 * return copies and lock separately, so two calls may straddle an update.
 */
#include "devices/nmea/Parser.h"

#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/text/Parse.h"

#include <algorithm>

namespace nmea {

namespace {

constexpr float KnotsToMs = 0.514444f;
constexpr float DegToRad = 3.1415927f / 180.0f;
// 6 January 1980 and 7 April 2019: the GPS week rollover window.
constexpr std::int32_t GpsEpoch = 2444245;
constexpr std::int32_t RolloverWindow = 2458581;
constexpr std::int32_t WeeksDays1024 = 7168;

std::size_t Index(IdGNSS system) noexcept
{
   return static_cast<std::size_t>(system);
}

} // namespace

void Data::SetGGA(float daySeconds, float longitude, float latitude, float altitude, Quality quality,
                  std::uint8_t satellites)
{
   std::lock_guard lock(m_mutex);
   m_daySeconds = daySeconds;
   m_coordinate = map::Coordinate3D(longitude, latitude, altitude);
   m_quality = quality;
   m_satellites = satellites;
}

void Data::SetRMC(float groundSpeed, float track, common::JulianDay date)
{
   std::lock_guard lock(m_mutex);
   m_groundSpeed = groundSpeed;
   m_track = track;
   m_date = date;
}

void Data::SetGSA(IdGNSS system, const std::array<std::uint8_t, 12>& used, float pdop, float hdop, float vdop)
{
   std::lock_guard lock(m_mutex);
   ConstellationData& c = m_constellations[Index(system)];
   c.used = used;
   c.pdop = ConstellationData::PackDOP(pdop);
   c.hdop = ConstellationData::PackDOP(hdop);
   c.vdop = ConstellationData::PackDOP(vdop);
}

void Data::UpdateGSV(IdGNSS system, unsigned count, unsigned index, const std::array<SatellitePosition, 4>& groups)
{
   std::lock_guard lock(m_mutex);
   ConstellationData& c = m_constellations[Index(system)];
   if (count == 0) {
      c.satellites.fill({});
      c.complete = 1;
      return;
   }
   // From the first message of a cycle until its last, complete stays 0, so whoever holds a copy
   // can tell a list that is still being filled.
   if (index == 0) {
      c.satellites.fill({});
      c.complete = 0;
   }
   for (std::size_t i = 0; i < groups.size(); ++i) {
      // Each message covers four slots: index 2 with i = 1 is slot 9. Satellites past the end of
      // the array are dropped.
      const std::size_t at = static_cast<std::size_t>(index) * 4 + i;
      if (at < c.satellites.size()) {
         c.satellites[at] = groups[i];
      }
   }
   if (index + 1 == count) {
      for (SatellitePosition& s : c.satellites) {
         // Id 0 is never marked, even when the used list itself contains zeros.
         if (s.GetId() != 0 && std::find(c.used.begin(), c.used.end(), s.GetId()) != c.used.end()) {
            s.SetUsed();
         }
      }
      c.complete = 1;
   }
}

map::Coordinate3D Data::GetCoordinate() const
{
   std::lock_guard lock(m_mutex);
   return m_coordinate;
}

std::pair<float, float> Data::GetGSAndTrack() const
{
   std::lock_guard lock(m_mutex);
   return {m_groundSpeed, m_track};
}

std::uint16_t Data::GetSatCountAndFix() const
{
   std::lock_guard lock(m_mutex);
   unsigned fix = 0;
   if (m_quality == Quality::GNSS) {
      fix = 3;
   } else if (m_quality >= Quality::Differential && m_quality <= Quality::RTKFloat) {
      fix = 4;
   }
   // Quality 2 with 9 satellites gives 4 << 8 | 9 = 1033.
   return static_cast<std::uint16_t>(fix << 8 | m_satellites);
}

// The date was stored by the last RMC and the seconds by the last GGA.
std::pair<common::JulianDay, float> Data::GetDateAndDaySecs() const
{
   std::lock_guard lock(m_mutex);
   return {m_date, m_daySeconds};
}

// The copy may be taken in the middle of a GSV cycle; its complete member tells.
ConstellationData Data::GetConstellation(IdGNSS system) const
{
   std::lock_guard lock(m_mutex);
   return m_constellations[Index(system)];
}

Quality Data::GetQuality() const
{
   std::lock_guard lock(m_mutex);
   return m_quality;
}

std::uint8_t Parser::Parse(const Fields& fields)
{
   const std::string_view address = fields.GetField(0);
   if (address.empty()) {
      return message::None;
   }
   // '$', two talker characters and three for the sentence type make six. An address of another
   // length can only match the PSTM prefix below.
   if (address.size() == 6) {
      const std::string_view a = address.substr(1);
      if (a == "GPRMC" || a == "GNRMC") {
         return ParseRMC(fields) ? message::RMC : message::None;
      }
      if (a == "GPGGA" || a == "GNGGA") {
         return ParseGGA(fields) ? message::GGA : message::None;
      }
      if (a == "GPGSA") {
         return ParseGSA(fields, IdGNSS::GPS) ? message::GSA_GPS : message::None;
      }
      if (a == "GLGSA") {
         return ParseGSA(fields, IdGNSS::GLONASS) ? message::GSA_GLONASS : message::None;
      }
      if (a == "GAGSA") {
         return ParseGSA(fields, IdGNSS::Galileo) ? message::GSA_Galileo : message::None;
      }
      if (a == "GNGSA") {
         if (fields.GetCount() == 19) {
            // NMEA 0183 4.10 system ids: 1 GPS, 2 GLONASS, 3 Galileo; other
            // systems (BeiDou, QZSS) have no constellation here.
            switch (fields.GetInt(18)) {
            case 1: ParseGSA(fields, IdGNSS::GPS); break;
            case 2: ParseGSA(fields, IdGNSS::GLONASS); break;
            case 3: ParseGSA(fields, IdGNSS::Galileo); break;
            default: break;
            }
            return message::None;
         }
         if (fields.GetCount() < 4) {
            return message::None;
         }
         // Without a system id the first satellite number decides: 301 and up is Galileo, 65 to
         // 300 GLONASS, the rest GPS. An empty slot reads as 0 and so counts as GPS.
         const unsigned first = fields.GetUInt(3);
         if (first > 300) {
            return ParseGSA(fields, IdGNSS::Galileo) ? message::GSA_Galileo : message::None;
         }
         if (first >= 65) {
            return ParseGSA(fields, IdGNSS::GLONASS) ? message::GSA_GLONASS : message::None;
         }
         return ParseGSA(fields, IdGNSS::GPS) ? message::GSA_GPS : message::None;
      }
      if (a == "GPGSV") {
         return ParseGSV(fields, IdGNSS::GPS) ? message::GSV_GPS : message::None;
      }
      if (a == "GLGSV") {
         return ParseGSV(fields, IdGNSS::GLONASS) ? message::GSV_GLONASS : message::None;
      }
      if (a == "GAGSV") {
         return ParseGSV(fields, IdGNSS::Galileo) ? message::GSV_Galileo : message::None;
      }
   }
   // Only the prefix is compared, so longer addresses match too. Nothing is stored; the caller
   // just learns that the sentence was recognised.
   if (address.size() >= 5 && address.substr(1, 4) == "PSTM") {
      return message::PSTM;
   }
   return message::None;
}

common::JulianDay Parser::ParseDate(std::string_view field) noexcept
{
   // An empty or odd-sized field gives a default date, which ParseRMC still stores, replacing the
   // earlier one.
   if (field.size() != 6) {
      return {};
   }
   const int day = common::StrToInt(field.substr(0, 2), 0);
   const int month = common::StrToInt(field.substr(2, 2), 0);
   const int yy = common::StrToInt(field.substr(4, 2), 0);
   // These years are taken as reported, including the days of 2019 before the window starts.
   if (yy >= 19 && yy <= 38) {
      return common::JulianDay(2000 + yy, month, day);
   }
   const common::JulianDay reported(yy >= 80 ? 1900 + yy : 2000 + yy, month, day);
   if (!reported.IsSet()) {
      return {};
   }
   // The distance from the epoch modulo 1024 weeks is laid onto the window start. "220899" is day
   // 2451413, exactly 7168 after the epoch, so the offset is 0 and the result 7 April 2019. For
   // the first days of January 1980 the remainder is negative; adding one period keeps the date
   // inside the window.
   const std::int32_t offset = (reported.GetValue() - GpsEpoch) % WeeksDays1024;
   return common::JulianDay(RolloverWindow + (offset < 0 ? offset + WeeksDays1024 : offset));
}

// The count includes the address: 12 fields in the older form, 13 with a mode indicator, 14 with a
// navigational status. Position and time of the sentence are not read here; they are taken from
// GGA.
bool Parser::ParseRMC(const Fields& fields)
{
   const std::size_t count = fields.GetCount();
   if (count < 12 || count > 14) {
      TARVO_WARN_LIMITED(devices, "RMC invalid field count {}.", count);
      return false;
   }
   const float speed = fields.GetFloat(7) * KnotsToMs;
   const float track = fields.GetFloat(8) * DegToRad;
   m_data.SetRMC(speed, track, ParseDate(fields.GetField(9)));
   return true;
}

bool Parser::ParseGGA(const Fields& fields)
{
   const std::size_t count = fields.GetCount();
   if (count != 15) {
      TARVO_WARN_LIMITED(devices, "GGA invalid field count {}.", count);
      return false;
   }
   float seconds = 0;
   const std::string_view time = fields.GetField(1);
   // "123519.5" becomes 12 * 3600 + 35 * 60 + 19.5 = 45319.5 seconds. A time shorter than hhmmss
   // leaves 0.
   if (time.size() >= 6) {
      seconds = static_cast<float>(common::StrToInt(time.substr(0, 2), 0) * 3600
                                   + common::StrToInt(time.substr(2, 2), 0) * 60)
              + common::StrToFloat(time.substr(4));
   }
   // The sentence carries latitude before longitude, while SetGGA takes longitude first.
   const float latitude = fields.GetLatitude(2, 3);
   const float longitude = fields.GetLongitude(4, 5);
   // Clamping keeps the cast within the enumerators; an empty field reads as 0, which is NoFix.
   const auto quality = static_cast<Quality>(std::clamp(fields.GetInt(6), 0, 8));
   const auto satellites = static_cast<std::uint8_t>(fields.GetInt(7) & 0xFF);
   const float altitude = fields.GetFloat(9);
   m_data.SetGGA(seconds, longitude, latitude, altitude, quality, satellites);
   return true;
}

// Fields 3 to 14 are the twelve satellite slots and 15 to 17 the dilution values, so 18 fields is
// the minimum; a nineteenth, the system id, is accepted and left to Parse. The whole used list is
// replaced, and it takes effect on the satellites at the end of the next GSV cycle.
bool Parser::ParseGSA(const Fields& fields, IdGNSS system)
{
   const std::size_t count = fields.GetCount();
   if (count < 18) {
      TARVO_WARN_LIMITED(devices, "GSA invalid field count {}.", count);
      return false;
   }
   std::array<std::uint8_t, 12> used{};
   for (std::size_t i = 0; i < used.size(); ++i) {
      used[i] = ReduceSatelliteId(fields.GetUInt(static_cast<int>(i) + 3));
   }
   m_data.SetGSA(system, used, fields.GetFloat(15), fields.GetFloat(16), fields.GetFloat(17));
   return true;
}

bool Parser::ParseGSV(const Fields& fields, IdGNSS system)
{
   const std::size_t count = fields.GetCount();
   // Valid counts are 4 + 4n, or one more with a signal id, so the remainder by 4 is 0 or 1 and
   // bit 2 is clear. 12 and 13 pass, 14 and 15 do not.
   if (count < 4 || (count & 2) != 0) {
      TARVO_WARN_LIMITED(devices, "GSV invalid field count {}.", count);
      return false;
   }
   // Entries not filled below stay default and are still written to their slots when the last
   // message has fewer than four satellites.
   std::array<SatellitePosition, 4> groups{};
   // Only the header fields are present: no satellites in view, which empties the list at once.
   if (count == 4) {
      m_data.UpdateGSV(system, 0, 0, groups);
      return true;
   }
   const unsigned total = fields.GetUInt(1);
   const unsigned number = fields.GetUInt(2);
   // Message numbers start at 1. The unsigned subtraction turns 0 into the largest value, so one
   // comparison refuses 0, a number above the total and a total of 0.
   if (number - 1 >= total) {
      TARVO_WARN_LIMITED(devices, "Invalid GSV message: iMsg = {}.", number);
      return false;
   }
   const std::size_t available = (count - 4) / 4; // a trailing signal id is dropped
   for (std::size_t g = 0; g < std::min<std::size_t>(available, groups.size()); ++g) {
      const int f = 4 + static_cast<int>(g) * 4;
      groups[g] = SatellitePosition::Make(fields.GetUInt(f), fields.GetUInt(f + 1), fields.GetUInt(f + 2),
                                          fields.GetUInt(f + 3));
   }
   m_data.UpdateGSV(system, total, number - 1, groups);
   return true;
}

} // namespace nmea
