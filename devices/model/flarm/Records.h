#pragma once

#include "can/receiver/TrafficRecord.h"
#include "devices/model/flarm/Vocabulary.h"
#include "foundation/time/DateTime.h"
#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <string>

namespace vazu::flarm {

// The current alarm of a PFLAU sentence, the payload of frame 1803:
// bytes 0-2 the target's id, 3 the relative altitude code, 4 the bearing
// (6-degree steps, bits 0-5) and the alarm level (bits 6-7), 5 and bit 0 of
// 6 the distance code, bits 1-3 of 6 the alarm type, bit 4 of 6 a target
// without bearing.
struct AU : can::TrafficRecord
{
   static constexpr std::uint8_t NonDirectionalBit = 0x10;

   static AU From(const can::TrafficRecord& record) noexcept
   {
      AU au;
      au.bytes = record.bytes;
      return au;
   }

   std::uint32_t GetId() const noexcept;
   void SetId(std::uint32_t id) noexcept;
   void SetRelAltitude(float metres) noexcept;
   float GetRelAltitude() const noexcept;
   // Degrees; stored in 6-degree steps, rounded.
   void SetRelBearing(std::int16_t degrees) noexcept;
   int GetRelBearing() const noexcept;
   void SetDistance(float metres) noexcept;
   float GetDistance() const noexcept;
   std::uint8_t GetAlarmLevel() const noexcept { return static_cast<std::uint8_t>(bytes[4] >> 6); }
   void SetAlarmLevel(std::uint8_t level) noexcept;
   // Saturated at 5.
   void SetAlarmTypeFromInt(int type) noexcept;
   AlarmType GetAlarmType() const noexcept { return static_cast<AlarmType>((bytes[6] >> 1) & 7u); }
   bool IsNonDirectional() const noexcept { return (bytes[6] & NonDirectionalBit) != 0; }
   void SetNonDirectional(bool on) noexcept;
};

// A self-test report of a PFLAE sentence.
struct AE
{
   std::uint8_t level = 0; // ErrorLevel
   std::uint16_t code = 0;
   std::string text;

   void Set(std::uint8_t newLevel, std::uint16_t newCode, std::string newText)
   {
      level = newLevel;
      code = newCode;
      text = std::move(newText);
   }
   const char* GetErrorCodeText() const noexcept { return flarm::GetErrorCodeText(code); }

   bool operator==(const AE&) const = default;
};

// An alert zone of a PFLAO sentence.
struct AO
{
   // Bits 0-23 zone id, 24-25 alarm level, 26-27 id type, 28 inside.
   std::uint32_t idWord = 0;
   map::Coordinate2D centre{0, 0}; // radians, longitude first
   std::uint16_t radius = 0;       // m, 0-2000
   std::int16_t bottom = 0;        // m, -1000 to 6000
   std::uint16_t top = 0;          // m, 0-6000
   std::uint8_t zoneType = 0;
   std::uint8_t spare = 0;
   std::uint32_t activityLimit = 0; // s since 1970-01-01 00:00 UTC

   std::uint32_t GetZoneId() const noexcept { return idWord & 0xFFFFFFu; }
   std::uint8_t GetAlarmLevel() const noexcept { return static_cast<std::uint8_t>((idWord >> 24) & 3u); }
   IdType GetIdType() const noexcept { return static_cast<IdType>((idWord >> 26) & 3u); }
   bool IsInside() const noexcept { return (idWord >> 28 & 1u) != 0; }
   void SetIdWord(std::uint32_t zoneId, std::uint8_t alarmLevel, std::uint8_t idType, bool inside) noexcept
   {
      idWord = (zoneId & 0xFFFFFFu) | ((alarmLevel & 3u) << 24) | ((idType & 3u) << 26) | (inside ? 1u << 28 : 0u);
   }
   common::DateTime GetActivityLimitDateTime() const noexcept;

   bool operator==(const AO&) const = default;
};

} // namespace vazu::flarm
