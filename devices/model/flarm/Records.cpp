/*
 * Packs and unpacks the bit fields of the alarm record in place, and splits a zone's time limit
 * into day and milliseconds. The setters rewrite only their own bits, because the level shares
 * byte 4 with the bearing, and the distance's ninth bit shares byte 6 with the alarm type and the
 * bearing flag. They can therefore be called in any order, and the getters return values rounded
 * to the step of the code.
 */
#include "devices/model/flarm/Records.h"

#include "can/receiver/RangeCode.h"

namespace vazu::flarm {

std::uint32_t AU::GetId() const noexcept
{
   return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
        | (static_cast<std::uint32_t>(bytes[2]) << 16);
}

void AU::SetId(std::uint32_t id) noexcept
{
   bytes[0] = static_cast<std::uint8_t>(id);
   bytes[1] = static_cast<std::uint8_t>(id >> 8);
   bytes[2] = static_cast<std::uint8_t>(id >> 16);
}

void AU::SetRelAltitude(float metres) noexcept
{
   bytes[3] = static_cast<std::uint8_t>(traffic::code::RelativeAltitude.Encode(metres));
}

float AU::GetRelAltitude() const noexcept
{
   return traffic::code::RelativeAltitude.Decode(bytes[3]);
}

void AU::SetRelBearing(std::int16_t degrees) noexcept
{
   int d = degrees % 360;
   if (d < 0) {
      d += 360;
   }
   // -30 has become 330 here, and (330 + 3) / 6 gives step 55. 357 gives 60, which the last modulo
   // turns into 0.
   const int step = ((d + 3) / 6) % 60;
   bytes[4] = static_cast<std::uint8_t>((bytes[4] & 0xC0u) | static_cast<unsigned>(step));
}

int AU::GetRelBearing() const noexcept
{
   return (bytes[4] & 0x3F) * 6;
}

void AU::SetDistance(float metres) noexcept
{
   const std::uint32_t code = traffic::code::AlarmDistance.Encode(metres);
   bytes[5] = static_cast<std::uint8_t>(code);
   bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0xFEu) | ((code >> 8) & 1u));
}

float AU::GetDistance() const noexcept
{
   return traffic::code::AlarmDistance.Decode(bytes[5] | ((bytes[6] & 1u) << 8));
}

void AU::SetAlarmLevel(std::uint8_t level) noexcept
{
   bytes[4] = static_cast<std::uint8_t>((bytes[4] & 0x3Fu) | ((level > 3 ? 3u : level) << 6));
}

void AU::SetAlarmTypeFromInt(int type) noexcept
{
   // Clamped before the shift, since 8 or more would spill into the bit of a target without
   // bearing.
   const unsigned t = type < 0 ? 0u : (type > 5 ? 5u : static_cast<unsigned>(type));
   bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0xF1u) | (t << 1));
}

void AU::SetNonDirectional(bool on) noexcept
{
   bytes[6] = static_cast<std::uint8_t>(on ? (bytes[6] | NonDirectionalBit) : (bytes[6] & ~NonDirectionalBit));
}

common::DateTime AO::GetActivityLimitDateTime() const noexcept
{
   // 1700000000 s is day 19675 after 1970 and 80000 s, so 80000000 ms.
   return {common::JulianDay(static_cast<std::int32_t>(activityLimit / 86400u) + common::JulianDay::Unix1970),
           (activityLimit % 86400u) * 1000u};
}

} // namespace vazu::flarm
