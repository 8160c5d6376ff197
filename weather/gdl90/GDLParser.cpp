/*
 * Decodes GDL 90 messages whose framing and check are already done. Process takes the lock and
 * picks a decoder by the first byte; the decoders that read fields at fixed offsets test the exact
 * length first. Heartbeats and traffic targets leave as 64-bit records through the sender, ownship
 * and identification are stored for the getters, and uplinks are walked for the APDUs inside them.
 * The private decoders rely on the lock held by Process and must not take it again. Positions are
 * kept in radians, heights in metres and speeds in m/s.
 */
#include "weather/gdl90/GDLParser.h"

#include "devices/model/AbstractSender.h"
#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vazu::gdl90 {

namespace {

constexpr float GdlFeet = 0.3048f;
constexpr float GdlPi = 3.14159265f;

// Byte 0 lands in the lowest 8 bits whatever the byte order of the host: {1, 2, 0, ...} gives
// 0x0201.
std::uint64_t GdlRecordWord(const std::array<std::uint8_t, 8>& bytes) noexcept
{
   std::uint64_t word = 0;
   for (std::size_t i = 0; i < bytes.size(); ++i) {
      word |= std::uint64_t{bytes[i]} << (8 * i);
   }
   return word;
}

// Most significant byte first: 01 02 03 gives 0x010203. The result holds four bytes; with more,
// the first ones would be shifted out.
std::uint32_t GdlBigEndian(std::span<const std::uint8_t> bytes) noexcept
{
   std::uint32_t value = 0;
   for (const std::uint8_t b : bytes) {
      value = value << 8 | b;
   }
   return value;
}

} // namespace

// A null table is replaced by a private one, so m_shortIds needs no check later.
ActiveTraffic::ActiveTraffic(std::shared_ptr<traffic::AssignShortId> shortIds)
   : m_shortIds(shortIds ? std::move(shortIds) : std::make_shared<traffic::AssignShortId>())
{
}

void ActiveTraffic::Update(traffic::ItemKey key, AbstractSender* sender)
{
   // Runs before the sender is tested, so the table learns of the target even when nothing can be
   // sent.
   const int send = m_shortIds->Process(key);
   if (sender == nullptr) {
      return;
   }
   if ((send & traffic::AssignShortId::Static) != 0) {
      sender->SendU64(can::Id::TrafficItemStatic, key.stat.GetU64(), can::CopySelf::Yes);
   }
   if ((send & traffic::AssignShortId::Dynamic) != 0) {
      sender->SendU64(can::Id::TrafficItemDynamic, key.dynamic.GetU64(), can::CopySelf::Yes);
   }
}

// The heartbeat time starts 10 s in the past, so a new parser does not look as if a heartbeat had
// just come in.
Parser::Parser(AbstractSender* sender, std::shared_ptr<traffic::AssignShortId> shortIds)
   : m_heartbeatTime(common::GetTime() - 10000), m_traffic(std::move(shortIds)), m_sender(sender)
{
}

// 180 degrees are 2^23 steps: 0x400000 is 90 degrees, returned as 1.5708 radians.
float Parser::ExtractCoordinate(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) noexcept
{
   std::int32_t value = static_cast<std::int32_t>(std::uint32_t{b0} << 16 | std::uint32_t{b1} << 8 | b2);
   // Bit 23 is the sign of the 24-bit number: 0xC00000 becomes -0x400000, which is -90 degrees.
   if ((value & 0x800000) != 0) {
      value -= 0x1000000;
   }
   const double degrees = static_cast<double>(value) * 180.0 / 8388608.0;
   return static_cast<float>(degrees * 3.141592653589793 / 180.0);
}

// Steps of 25 ft from -1000 ft: code 440 is 10000 ft, 3048 m. NoAltitude gets no special treatment
// here and would read as 101375 ft; ParseTrafficItem tests for it first.
float Parser::ExtractAltitude(std::uint16_t code) noexcept
{
   return static_cast<float>(static_cast<int>(code) * 25 - 1000) * GdlFeet;
}

float Parser::ExtractHorSpeed(std::uint16_t code) noexcept
{
   return static_cast<float>(code) * 0.5144445f;
}

// Twelve bits in two's complement, 64 ft/min a step: 0xFFF is -1, about -0.325 m/s.
float Parser::ExtractVerSpeed(std::uint16_t code) noexcept
{
   int value = code & 0xFFF;
   if ((value & 0x800) != 0) {
      value -= 0x1000;
   }
   return static_cast<float>(value * 64) * 0.00508f;
}

bool Parser::Process(const OwnPosition& own, std::span<const std::uint8_t> frame)
{
   if (frame.empty()) {
      return false;
   }
   // Held through sending and FIS-B decoding too. The mutex is not recursive, so nothing called
   // from here may use the getters that lock it.
   std::lock_guard lock(m_mutex);
   switch (frame[0]) {
   case Heartbeat: return ParseHeartBeat(frame);
   case Uplink: return ParseUplink(frame);
   case OwnshipReport: return ParseOwnship(frame);
   case OwnshipGeometricAltitude: return ParseOwnshipGeomAlt(frame);
   case TrafficReport: return ParseTraffic(own, frame);
   case ForeFlight: return ParseForeFlightID(frame);
   // The id alone is not enough: 0x58 must follow. The size is tested first so that frame[1]
   // exists.
   case StratuxStatus: return frame.size() > 1 && frame[1] == 0x58 && ParseStratuxStatus(frame);
   case 30:
   case 31:
   case 37:
   case 76:
   case 117:
   case 204: return false;
   default:
      TARVO_WARN_LIMITED(weather, "Unknown message id {}", static_cast<unsigned>(frame[0]));
      return false;
   }
}

std::pair<map::Coordinate3D, std::uint32_t> Parser::GetOwnPosition() const
{
   // Position and time are copied under one lock, so they come from the same report.
   std::lock_guard lock(m_mutex);
   return {m_ownship.position, m_ownship.time};
}

Ownship Parser::GetOwnship() const
{
   std::lock_guard lock(m_mutex);
   return m_ownship;
}

ForeFlightId Parser::GetForeFlightId() const
{
   std::lock_guard lock(m_mutex);
   return m_foreFlight;
}

// Nothing of the status is used; the message only counts as understood.
bool Parser::ParseStratuxStatus(std::span<const std::uint8_t>)
{
   return true;
}

bool Parser::ParseHeartBeat(std::span<const std::uint8_t> f)
{
   if (f.size() != HeartbeatLength) {
      return false;
   }
   // The time of arrival, not the stamp in the message. It is set after the length check, so a
   // malformed heartbeat does not count as a sign of life.
   m_heartbeatTime = common::GetTime();
   // Status word (bit 8 marks a GDL 90 source), the time stamp as received,
   // the message counts, 0; each least significant byte first.
   m_status = {f[2], static_cast<std::uint8_t>(f[1] | 1u), f[3], f[4], f[6], f[5], 0, 0};
   if (m_sender != nullptr) {
      m_sender->SendU64(can::Id::TrafficDeviceStatus, GdlRecordWord(m_status), can::CopySelf::Yes);
   }
   return true;
}

// Leaves the geometric altitude and its figure of merit alone, since they come in a message of
// their own.
bool Parser::ParseOwnship(std::span<const std::uint8_t> f)
{
   if (f.size() != ReportLength) {
      return false;
   }
   Ownship& o = m_ownship;
   o.addressType = static_cast<std::uint8_t>((f[1] & 0x0Fu) | ((f[12] & 0x0Fu) << 4));
   o.address = GdlBigEndian(f.subspan(2, 3));
   o.position.latitude = ExtractCoordinate(f[5], f[6], f[7]);
   o.position.longitude = ExtractCoordinate(f[8], f[9], f[10]);
   // The code is byte 11 and the high nibble of byte 12: 0x1B, 0x89 gives 0x1B8 = 440, 10000 ft.
   // The low nibble, 9, went into addressType above.
   o.position.altitude = ExtractAltitude(static_cast<std::uint16_t>(f[11] << 4 | f[12] >> 4));
   o.integrity = f[13];
   o.horizontalSpeed = ExtractHorSpeed(static_cast<std::uint16_t>(f[14] << 4 | f[15] >> 4));
   // Byte 15 is shared: its high nibble ends the horizontal speed, its low nibble begins the
   // vertical one.
   o.verticalSpeed = ExtractVerSpeed(static_cast<std::uint16_t>((f[15] & 0x0Fu) << 8 | f[16]));
   o.track = f[17];
   o.emitterCategory = f[18];
   // Eight characters as received, with no terminator added.
   std::memcpy(o.callSign.data(), f.data() + 19, o.callSign.size());
   o.time = common::GetTime();
   return true;
}

bool Parser::ParseOwnshipGeomAlt(std::span<const std::uint8_t> f)
{
   if (f.size() != GeometricAltitudeLength) {
      return false;
   }
   // The cast to 16 bits brings in the sign: 0xFFEC is -20, so -100 ft.
   const auto feet5 = static_cast<std::int16_t>(f[1] << 8 | f[2]);
   m_ownship.geometricAltitude = static_cast<float>(feet5) * 5.0f * GdlFeet;
   m_ownship.verticalFigureOfMerit = static_cast<std::uint16_t>(f[3] << 8 | f[4]);
   return true;
}

bool Parser::ParseForeFlightID(std::span<const std::uint8_t> f)
{
   if (f.size() != ForeFlightLength || f[1] != 0 || f[2] != 1) {
      return false;
   }
   // Two halves, because GdlBigEndian returns 32 bits; the first is widened before the shift, or
   // it would be lost.
   m_foreFlight.serial = std::uint64_t{GdlBigEndian(f.subspan(3, 4))} << 32 | GdlBigEndian(f.subspan(7, 4));
   std::memcpy(m_foreFlight.name.data(), f.data() + 11, m_foreFlight.name.size());
   std::memcpy(m_foreFlight.longName.data(), f.data() + 19, m_foreFlight.longName.size());
   m_foreFlight.capabilities = GdlBigEndian(f.subspan(35, 4));
   return true;
}

// The time is written last, so an early return gives a key that reads as no item even when other
// fields are already set.
traffic::ItemKey Parser::ParseTrafficItem(const OwnPosition& own, std::span<const std::uint8_t> f)
{
   traffic::ItemKey key;
   if (f.size() != ReportLength) {
      return key;
   }
   if (!own.valid) {
      // Relative to nothing, a target would be drawn at a made-up place.
      ++m_noOwnPosition;
      return key;
   }
   const auto altitudeCode = static_cast<std::uint16_t>(f[11] << 4 | f[12] >> 4);
   if (altitudeCode == NoAltitude) {
      return key; // no pressure altitude: it cannot be filtered or shown
   }
   key.dynamic.SetAlarmLevel((f[1] >> 4) == 1 ? 3 : 0);
   const std::uint32_t address = GdlBigEndian(f.subspan(2, 3));
   const float latitude = ExtractCoordinate(f[5], f[6], f[7]);
   const float longitude = ExtractCoordinate(f[8], f[9], f[10]);
   const float dz = ExtractAltitude(altitudeCode) - own.position.altitude;
   if (std::fabs(dz) > m_maxAltitudeDiff) {
      return key;
   }
   // The plane is centred on the own position, which makes east and north offsets from the
   // aircraft. Longitude comes first in these calls.
   const map::FlatEarth flat(own.position.longitude, own.position.latitude);
   float east = 0;
   float north = 0;
   flat.GetFlatFromWGS(longitude, latitude, east, north);
   if (std::sqrt(east * east + north * north) > m_maxDistance) {
      return key;
   }
   key.dynamic.SetDZ(dz);
   key.dynamic.SetEast(east);
   key.dynamic.SetNorth(north);
   // Bit 3 of this nibble sets the ground speed flag, and a non-zero value in the low two bits
   // means the track is known: 0x9 gives both.
   const std::uint8_t misc = f[12] & 0x0Fu;
   key.dynamic.SetFlag(traffic::ItemDynamic::GroundSpeedBit, (misc & 0x08u) != 0);
   key.dynamic.SetTrackKnown((misc & 0x03u) != 0);
   const unsigned nic = f[13] >> 4;
   const unsigned nacp = f[13] & 0x0Fu;
   // Either value at 4 or below is enough: 0x4A sets the flag, 0x55 does not.
   key.dynamic.SetFlag(traffic::ItemDynamic::NoPositionBit, nic <= 4 || nacp <= 4);
   key.dynamic.SetHS(ExtractHorSpeed(static_cast<std::uint16_t>(f[14] << 4 | f[15] >> 4)));
   const auto vsCode = static_cast<std::uint16_t>((f[15] & 0x0Fu) << 8 | f[16]);
   // Decoded like any other code, 0x800 would show a descent of about 666 m/s.
   key.dynamic.SetVS(vsCode == NoVerticalSpeed ? 0.0f : ExtractVerSpeed(vsCode));
   key.dynamic.bytes[1] = f[17];
   if (f[19] != 0) {
      key.stat.SetCallSign(std::string_view(reinterpret_cast<const char*>(f.data() + 19), 8));
   } else {
      // Six digits and the terminator. The address has 24 bits, so it cannot need more; 0xA1B2
      // becomes "00A1B2".
      char text[7];
      std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(address));
      key.stat.SetCallSign(std::string_view(text, 6));
   }
   key.stat.SetCategory(f[18]);
   key.address = address;
   key.time = common::GetTime();
   if (key.time == 0) {
      key.time = 1; // 0 means no item
   }
   return key;
}

// False also covers a well-formed report that was filtered out by distance or altitude.
bool Parser::ParseTraffic(const OwnPosition& own, std::span<const std::uint8_t> frame)
{
   const traffic::ItemKey key = ParseTrafficItem(own, frame);
   if (key.time == 0) {
      return false;
   }
   m_traffic.Update(key, m_sender);
   return true;
}

bool Parser::ParseUplink(std::span<const std::uint8_t> f)
{
   // Both bits, 0x80 and 0x20, must be set; one alone is refused.
   if (f.size() != UplinkLength || (f[10] & 0xA0u) != 0xA0u) {
      return false;
   }
   // 23 bits in steps of 360/2^24 degrees. The lowest bit of byte 6 is left out, as it is the top
   // bit of the longitude.
   double lat = static_cast<double>(std::uint32_t{f[4]} << 15 | std::uint32_t{f[5]} << 7 | f[6] >> 1) * 360.0
              / 16777216.0;
   // Southern latitudes arrive 180 degrees too high: 170 stands for -10. In the same way a
   // longitude of 237.7 stands for -122.3.
   if (lat > 90.0) {
      lat -= 180.0;
   }
   double lon = static_cast<double>(std::uint32_t{f[6] & 1u} << 23 | std::uint32_t{f[7]} << 15
                                    | std::uint32_t{f[8]} << 7 | f[9] >> 1)
              * 360.0 / 16777216.0;
   if (lon > 180.0) {
      lon -= 360.0;
   }
   const RadioStation station{{static_cast<float>(lon * GdlPi / 180.0), static_cast<float>(lat * GdlPi / 180.0)},
                              static_cast<std::uint8_t>(f[11] >> 4)};
   std::size_t p = 12;
   // p never passes the end, thanks to the check below, so the unsigned subtraction cannot wrap.
   while (f.size() - p >= 3) {
      // Nine bits: the first byte and the top bit of the second, so 212 and 0 give 424. The two
      // header bytes are not counted.
      const std::size_t length = static_cast<std::size_t>(f[p] << 1 | f[p + 1] >> 7);
      if (length == 0) {
         break;
      }
      const std::size_t dataBegin = p + 2;
      if (dataBegin + length > f.size()) {
         TARVO_WARN_LIMITED(weather, "Frame end is beyond UAT end, diff {}.",
                            static_cast<std::ptrdiff_t>(dataBegin + length - f.size()));
         break;
      }
      // Other frame types and very short frames are stepped over, and the walk goes on behind
      // them.
      if (length > 3 && (f[p + 1] & 0x0Fu) == 0) {
         m_fisb.Parse(station, f.data() + dataBegin, f.data() + dataBegin + length);
      }
      p = dataBegin + length;
   }
   return true;
}

} // namespace vazu::gdl90
