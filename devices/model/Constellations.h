#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

// Satellite constellations: what a GNSS receiver reports per system and what
// the displays exchange as CAN broadcast 8.
namespace nmea {

// The GNSS systems; the index of a constellation broadcast.
enum class IdGNSS : std::uint8_t
{
   GPS = 0,     // talker "GP"
   GLONASS = 1, // "GL"
   Galileo = 2, // "GA"
};
inline constexpr std::size_t GNSSCount = 3;

// Satellite ids above 300 (Galileo 301-336) are kept as id - 44 cut to
// 8 bits, which is id - 300: Galileo 301-336 become 1-36, the same numbers
// as GPS 1-32 (the system tells them apart). Ids up to 300 are cut to 8
// bits as they are.
constexpr std::uint8_t ReduceSatelliteId(unsigned id) noexcept
{
   return static_cast<std::uint8_t>(id > 300 ? id - 44 : id);
}

// One satellite in 32 bits: id (bits 0-7), elevation in degrees (8-14),
// azimuth in degrees (15-23), signal-to-noise in dB (24-30), used in the fix
// (31). Id 0 is an empty slot.
struct SatellitePosition
{
   std::uint32_t bits = 0;

   static SatellitePosition Make(unsigned id, unsigned elevation, unsigned azimuth, unsigned snr) noexcept
   {
      return {static_cast<std::uint32_t>(ReduceSatelliteId(id)) | (elevation & 0x7Fu) << 8 | (azimuth & 0x1FFu) << 15
              | (snr & 0x7Fu) << 24};
   }
   std::uint8_t GetId() const noexcept { return static_cast<std::uint8_t>(bits & 0xFFu); }
   unsigned GetElevation() const noexcept { return bits >> 8 & 0x7Fu; }
   unsigned GetAzimuth() const noexcept { return bits >> 15 & 0x1FFu; }
   unsigned GetSNR() const noexcept { return bits >> 24 & 0x7Fu; }
   bool IsUsed() const noexcept { return (bits & 0x80000000u) != 0; }
   void SetUsed() noexcept { bits |= 0x80000000u; }
   friend bool operator==(const SatellitePosition&, const SatellitePosition&) = default;
};

// One system's constellation.
struct ConstellationData
{
   std::array<std::uint8_t, 12> used{}; // ids used in the fix, 0 = none
   std::array<SatellitePosition, 16> satellites{};
   std::uint8_t pdop = 0; // x 10, 255 for 25.45 and above
   std::uint8_t hdop = 0;
   std::uint8_t vdop = 0;
   std::uint8_t complete = 0; // a whole GSV cycle is stored
   std::uint8_t count = 0;    // non-empty satellites (read from a broadcast)

   // min(255, trunc(dop x 10 + 0.5)).
   static std::uint8_t PackDOP(float dop) noexcept;
   friend bool operator==(const ConstellationData&, const ConstellationData&) = default;
};

using Constellation = ConstellationData;

// The latest constellation of each system received from another display,
// with its receive time. Written on the GUI thread when a broadcast arrives,
// read there and by the device thread: every access copies under the lock.
class Constellations
{
public:
   struct Entry
   {
      Constellation constellation;
      std::uint32_t ms = 0; // monotonic receive time
   };

   // Stores the broadcast payload of a system. False, and nothing changed,
   // for a system above 2 or a payload that fails the FlatBuffers Verifier.
   bool Store(IdGNSS system, std::span<const std::uint8_t> payload);
   Entry Get(IdGNSS system) const;

private:
   mutable std::mutex m_mutex;
   std::array<Entry, GNSSCount> m_entries{};
};

namespace fbs {

inline constexpr std::size_t BaseDataSize = 68;

// The 68-byte record: PDOP, HDOP, VDOP, 0, then 16 satellites little-endian.
std::array<std::uint8_t, BaseDataSize> MakeBaseData(const ConstellationData& data) noexcept;
// The broadcast payload, built at the end of buffer; empty when it does not
// fit.
std::span<std::uint8_t> MakeBLOB(std::span<std::uint8_t> buffer, const ConstellationData& data);
// The received payload: nullopt when it fails the Verifier; all zero when its
// root table has no record. Count and used ids follow from the satellites.
std::optional<ConstellationData> MakeConstellation(std::span<const std::uint8_t> payload);

} // namespace fbs

} // namespace nmea
