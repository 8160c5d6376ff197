/*
 * Packs one system's satellite constellation into the fixed 68-byte record, and that record into a
 * FlatBuffers payload, then turns a received payload back into the same form. Store decodes a
 * payload and keeps it with its arrival time in the slot of its system, and Get hands out a copy.
 * Both threads share the slots under one mutex.
 */
#include "devices/model/Constellations.h"

#include "Constellation_generated.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "options/flash/FlashBlock.h"

#include <cmath>
#include <cstring>

namespace nmea {

std::uint8_t ConstellationData::PackDOP(float dop) noexcept
{
   const float scaled = dop * 10.0f + 0.5f;
   // Written as a negated test so that NaN also ends here, since converting NaN to an integer is
   // undefined.
   if (!(scaled > 0.0f)) {
      return 0;
   }
   // The limit is tested before the cast, which is undefined beyond 255. A DOP of 1.26 gives 13.1
   // and is stored as 13.
   return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

bool Constellations::Store(IdGNSS system, std::span<const std::uint8_t> payload)
{
   const auto index = static_cast<std::size_t>(system);
   // An enum cast from a received index can hold any byte, so it is checked before it indexes the
   // array.
   if (index >= GNSSCount) {
      return false;
   }
   // Decoded before the lock is taken, so the mutex is held only for the copy and a refused
   // payload leaves the old entry and its time.
   std::optional<ConstellationData> data = fbs::MakeConstellation(payload);
   if (!data) {
      return false;
   }
   std::lock_guard lock(m_mutex);
   m_entries[index] = {*data, common::GetTime()};
   return true;
}

Constellations::Entry Constellations::Get(IdGNSS system) const
{
   const auto index = static_cast<std::size_t>(system);
   if (index >= GNSSCount) {
      return {};
   }
   std::lock_guard lock(m_mutex);
   return m_entries[index];
}

namespace fbs {

namespace {

BaseData ToBaseData(const ConstellationData& data) noexcept
{
   std::array<std::uint32_t, 16> satellites{};
   for (std::size_t i = 0; i < satellites.size(); ++i) {
      satellites[i] = data.satellites[i].bits;
   }
   return BaseData(data.pdop, data.hdop, data.vdop, 0, flatbuffers::make_span(satellites));
}

} // namespace

std::array<std::uint8_t, BaseDataSize> MakeBaseData(const ConstellationData& data) noexcept
{
   static_assert(sizeof(BaseData) == BaseDataSize);
   const BaseData base = ToBaseData(data);
   std::array<std::uint8_t, BaseDataSize> bytes{};
   std::memcpy(bytes.data(), &base, bytes.size()); // FlatBuffers structs are little-endian
   return bytes;
}

std::span<std::uint8_t> MakeBLOB(std::span<std::uint8_t> buffer, const ConstellationData& data)
{
   return flash::BuildBlock(buffer, "Constellation", [&](flash::Builder& builder) {
      const BaseData base = ToBaseData(data);
      return CreateConstellation(builder, &base);
   });
}

std::optional<ConstellationData> MakeConstellation(std::span<const std::uint8_t> payload)
{
   if (payload.empty()) {
      return ConstellationData{}; // a peer with nothing to tell: no satellites
   }
   const Constellation* root = flash::VerifiedRoot<Constellation>(payload, "Constellation broadcast");
   if (root == nullptr) {
      return std::nullopt;
   }
   ConstellationData data;
   const BaseData* base = root->base();
   if (base == nullptr) {
      return data;
   }
   data.pdop = base->pdop();
   data.hdop = base->hdop();
   data.vdop = base->vdop();
   std::size_t used = 0;
   for (std::size_t i = 0; i < data.satellites.size(); ++i) {
      const SatellitePosition s{base->satellites()->Get(static_cast<flatbuffers::uoffset_t>(i))};
      data.satellites[i] = s;
      if (s.bits != 0) {
         ++data.count;
      }
      // Satellites beyond the twelfth used one still count and keep their used bit, but find no
      // room in the id list.
      if (s.IsUsed() && used < data.used.size()) {
         data.used[used++] = s.GetId();
      }
   }
   return data;
}

} // namespace fbs

} // namespace nmea
