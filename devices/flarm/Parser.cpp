/*
 * Turns split NMEA sentences into the FLARM records that a receiver reads back afterwards. A
 * sentence goes to the base parser first; one it does not take is matched by name to a method that
 * fills the record of its kind. The returned id tells the caller which record is new, so the
 * caller has to read it before the next sentence of that kind overwrites it. Between sentences the
 * parser keeps the records and the time of the last accepted PFLAU.
 */
#include "devices/flarm/Parser.h"

#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/text/Parse.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <cstdio>

namespace vazu::flarm {

namespace {

constexpr float FlarmPi = 3.1415927f;

std::uint32_t FlarmHexField(const nmea::Fields& fields, int i) noexcept
{
   return common::HexToUInt32(fields.GetField(i), false);
}

// Clamping has to come before the callers' narrowing casts: an alarm level of 300 becomes 3 here,
// where a bare cast to eight bits would make it 44.
int FlarmClampedInt(const nmea::Fields& fields, int i, int low, int high) noexcept
{
   return std::clamp(fields.GetInt(i), low, high);
}

} // namespace

// Back-dated by more than RecentMs, so the first PFLAU finds an age of at least 3000 ms and is not
// marked recent.
Parser::Parser() : m_lastAuMs(common::GetTime() - 3000u) {}

std::uint8_t Parser::Parse(const nmea::Fields& fields)
{
   const std::uint8_t id = nmea::Parser::Parse(fields);
   if (id != nmea::message::None) {
      return id;
   }
   const std::string_view address = fields.GetField(0);
   // Field 0 still carries one character before the five-letter name. The length check also keeps
   // substr(1) from throwing on an empty field.
   if (address.size() != 6) {
      return nmea::message::None;
   }
   const std::string_view name = address.substr(1);
   if (name == "PFLAU") {
      return ParsePFLAU(fields) ? nmea::message::PFLAU : nmea::message::None;
   }
   if (name == "PFLAA") {
      return ParsePFLAA(fields) ? nmea::message::PFLAA : nmea::message::None;
   }
   if (name == "PFLAE") {
      return ParsePFLAE(fields) ? nmea::message::PFLAE : nmea::message::None;
   }
   if (name == "PFLAO") {
      return ParsePFLAO(fields) ? nmea::message::PFLAO : nmea::message::None;
   }
   return nmea::message::None;
}

// $PFLAU,RX,TX,GPS,Power,AlarmLevel,RelativeBearing,AlarmType,
// RelativeVertical,RelativeDistance[,ID]
bool Parser::ParsePFLAU(const nmea::Fields& fields)
{
   const auto count = static_cast<int>(fields.GetCount());
   // The address and nine values make 10 fields, the optional ID makes 11. A rejected sentence
   // leaves the previous record and m_lastAuMs untouched.
   if (count != 10 && count != 11) {
      TARVO_WARN_LIMITED(devices, "PFLAU invalid field count {}.", count);
      return false;
   }
   const std::uint32_t now = common::GetTime();
   const std::uint32_t age = common::MsSince(m_lastAuMs, now);
   m_lastAuMs = now;

   AU au;
   au.SetAlarmLevel(static_cast<std::uint8_t>(FlarmClampedInt(fields, 5, 0, 3)));
   au.SetRelBearing(static_cast<std::int16_t>(FlarmClampedInt(fields, 6, -180, 359)));
   au.SetAlarmTypeFromInt(fields.GetInt(7));
   au.SetRelAltitude(static_cast<float>(fields.GetInt(8)));
   au.SetDistance(static_cast<float>(fields.GetInt(9)));
   au.SetId(FlarmHexField(fields, 10));
   // An empty bearing alone could just mean no target; with vertical and distance present it means
   // a target whose direction is unknown.
   au.SetNonDirectional(fields.GetField(6).empty() && !fields.GetField(8).empty() && !fields.GetField(9).empty());
   m_au = au;

   // The three flags go out low byte first: recent, GPS and transmitting together give 0x0E in
   // byte 0 and 0 in byte 1. The record is rebuilt each time, so no flag survives from the
   // sentence before.
   std::uint16_t status = 0;
   if (age <= RecentMs) {
      status |= StatusRecent;
   }
   if ((fields.GetInt(3) & 0xFF) != 0) {
      status |= StatusGps;
   }
   if ((fields.GetInt(2) & 0xFF) != 0) {
      status |= StatusTransmits;
   }
   m_status = can::TrafficRecord{};
   m_status.bytes[0] = static_cast<std::uint8_t>(status);
   m_status.bytes[1] = static_cast<std::uint8_t>(status >> 8);
   return true;
}

// $PFLAA,AlarmLevel,RelativeNorth,RelativeEast,RelativeVertical,IDType,ID,
// Track,TurnRate,GroundSpeed,ClimbRate,AcftType[,NoTrack,...]
bool Parser::ParsePFLAA(const nmea::Fields& fields)
{
   // Cleared before the count check, so unlike PFLAU a rejected sentence leaves a default record,
   // not the previous target.
   m_traffic = traffic::ItemKey{};
   const auto count = static_cast<int>(fields.GetCount());
   if (count < 12) {
      TARVO_WARN_LIMITED(devices, "PFLAA invalid field count {}.", count);
      return false;
   }
   traffic::ItemDynamic& d = m_traffic.dynamic;
   traffic::ItemStatic& s = m_traffic.stat;
   d.SetAlarmLevel(static_cast<std::uint8_t>(std::min(fields.GetUInt(1), 3u)));
   d.SetNorth(fields.GetFloat(2));
   d.SetEast(fields.GetFloat(3));
   d.SetDZ(static_cast<float>(static_cast<std::int16_t>(fields.GetInt(4))));
   // FLARM ids are 24 bits; the short-id table keys by them.
   m_traffic.address = FlarmHexField(fields, 6) & 0xFFFFFFu;
   d.SetTrack(fields.GetFloat(7) * FlarmPi / 180.0f);
   const unsigned groundSpeed = fields.GetUInt(9);
   d.SetHS(static_cast<float>(groundSpeed));
   // A speed of zero leaves the bit clear.
   d.SetFlag(traffic::ItemDynamic::GroundSpeedBit, groundSpeed != 0);
   d.SetVS(fields.GetFloat(10));
   // The type is a hex digit: "A" gives 10, and anything above "F" is held at 15 before it becomes
   // an AircraftType.
   s.SetCategory(ConvertFrom(static_cast<AircraftType>(std::min(FlarmHexField(fields, 11), 15u))));
   char callSign[16];
   // The 24-bit mask above keeps this to six digits, so 0xA1B2 becomes "00A1B2" and fits the
   // buffer with its terminator.
   std::snprintf(callSign, sizeof callSign, "%06X", m_traffic.address);
   s.SetCallSign(callSign);
   // An empty east offset marks a target known by distance only. Both the static and the dynamic
   // half carry the mark, as they can be sent separately.
   const bool nonPositional = fields.GetField(3).empty();
   s.SetNonPositional(nonPositional);
   d.SetFlag(traffic::ItemDynamic::NoPositionBit, nonPositional);
   // With a 13th field, its NoTrack value decides; without it, a filled track field does. A target
   // without position has no known track in either case.
   const bool trackKnown = count > 12 ? fields.GetInt(12) == 0 : !fields.GetField(7).empty();
   d.SetTrackKnown(trackKnown && !nonPositional);
   m_traffic.time = common::GetTime();
   return true;
}

// $PFLAE,QueryType,Severity,ErrorCode[,Message]
bool Parser::ParsePFLAE(const nmea::Fields& fields)
{
   // No field count is checked, as the message is optional. It is copied into a string, so the
   // record owns its text.
   m_ae.Set(static_cast<std::uint8_t>(fields.GetInt(2) & 0xFF), static_cast<std::uint16_t>(FlarmHexField(fields, 3)),
            std::string(fields.GetField(4)));
   return true;
}

// $PFLAO,AlarmLevel,Inside,Latitude,Longitude,Radius,Bottom,Top,
// ActivityLimit,ID,IDType,ZoneType
bool Parser::ParsePFLAO(const nmea::Fields& fields)
{
   // Positions come as integers in 1e-7 degrees: 473000000 is 47.3 degrees, or about 0.8255 rad.
   // The product is formed in double because a float cannot hold such integers exactly.
   constexpr double DegreesE7ToRadians = 3.14159265358979323846 / 180.0 / 1e7;
   AO ao;
   ao.SetIdWord(FlarmHexField(fields, 9), static_cast<std::uint8_t>(FlarmClampedInt(fields, 1, 0, 3)),
                static_cast<std::uint8_t>(FlarmClampedInt(fields, 10, 0, 2)), fields.GetInt(2) != 0);
   // The coordinate takes longitude first, while the sentence gives latitude first, hence field 4
   // before field 3.
   ao.centre = map::Coordinate2D(static_cast<float>(fields.GetInt(4) * DegreesE7ToRadians),
                                 static_cast<float>(fields.GetInt(3) * DegreesE7ToRadians));
   ao.radius = static_cast<std::uint16_t>(FlarmClampedInt(fields, 5, 0, 2000));
   // The bottom is signed and may lie below zero, down to -1000; the top is stored unsigned, so
   // its lower bound is 0.
   ao.bottom = static_cast<std::int16_t>(FlarmClampedInt(fields, 6, -1000, 6000));
   ao.top = static_cast<std::uint16_t>(FlarmClampedInt(fields, 7, 0, 6000));
   ao.activityLimit = fields.GetUInt(8);
   ao.zoneType = static_cast<std::uint8_t>(FlarmHexField(fields, 11));
   m_ao = ao;
   return true;
}

} // namespace vazu::flarm
