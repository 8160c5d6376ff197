#include "devices/model/Gnss.h"

#include "can/DirectNOD.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::gnss {

namespace {

// Status words 2 (2-D) and 3 (3-D) are a fix.
constexpr std::uint32_t MinimumFixStatus = 2;
bool IsFresh(const can::StampedRegister& r, std::uint32_t now) noexcept
{
   return r.IsFresh(now);
}

Source ReadBank(const can::DirectNOD& store, std::uint8_t bank, std::uint32_t now)
{
   using can::Id;
   const can::StampedRegister lat = store.Get(Id::GnssLatitude, bank);
   const can::StampedRegister lon = store.Get(Id::GnssLongitude, bank);
   const can::StampedRegister alt = store.Get(Id::GnssAltitudeMSL, bank);
   const can::StampedRegister gs = store.Get(Id::GnssGroundSpeed, bank);
   const can::StampedRegister track = store.Get(Id::GnssTrueTrack, bank);
   const can::StampedRegister status = store.Get(Id::GnssStatus, bank);
   const can::StampedRegister date = store.Get(Id::UtcDate, bank);
   const can::StampedRegister time = store.Get(Id::UtcTime, bank);

   Source s;
   s.coordinate = map::Coordinate3D(lon.value.AsFloat(), lat.value.AsFloat(), alt.value.AsFloat());
   s.fix = IsFresh(status, now) && status.value.AsU32() >= MinimumFixStatus && IsFresh(lat, now) && IsFresh(lon, now)
        && map::IsValid(s.coordinate);
   s.groundSpeed = common::StampedValue<float>(gs.value.AsFloat(), gs.ms);
   s.track = common::StampedValue<float>(track.value.AsFloat(), track.ms);
   s.date = common::JulianDay(date.value.AsI32());
   s.timeOfDay = time.value.AsFloat();
   return s;
}

} // namespace

void GNSS::Update(const can::DirectNOD& store)
{
   const std::uint32_t now = common::GetTime();
   for (int bank = 0; bank < BankCount; ++bank) {
      m_banks[static_cast<std::size_t>(bank)] = ReadBank(store, static_cast<std::uint8_t>(bank), now);
   }
   m_active = (!m_banks[0].fix && m_banks[1].fix) ? 1 : 0;
}

} // namespace vazu::gnss
