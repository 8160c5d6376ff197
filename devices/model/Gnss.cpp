/*
 * Filters the GNSS values of two CAN sources and picks the one to use. On each update both banks
 * read their registers, smooth them and judge their own freshness and validity; then the active
 * bank is chosen and compared with what was last counted, which decides whether the change counts
 * are bumped. The banks and the active index change together under the mutex, so a copy taken on
 * another thread is consistent.
 */
#include "devices/model/Gnss.h"

#include "can/DirectNOD.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

#include <cmath>

namespace vazu::gnss {

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;

float IntoFullCircle(float x) noexcept
{
   // fmod keeps the sign of x, so a negative angle needs one more turn: -0.1 becomes about 6.183.
   x = std::fmod(x, TwoPi);
   if (x < 0) {
      x += TwoPi;
   }
   // Adding a full turn to a tiny negative x can round to exactly 2 pi, which lies outside the
   // range.
   return x >= TwoPi ? 0.0f : x;
}

} // namespace

float Bank::Wrap(float x) noexcept
{
   // Shifting by pi before the reduction and back after it centres the range on zero: 3.5 becomes
   // 6.64, then 0.36, then -2.78.
   x = std::fmod(x + Pi, TwoPi);
   if (x < 0) {
      x += TwoPi;
   }
   return x - Pi;
}

void Bank::Update(const can::DirectNOD& store, std::uint8_t index)
{
   using can::Id;
   const can::StampedRegister status = store.Get(Id::GnssStatus, index);
   const can::StampedRegister gs = store.Get(Id::GnssGroundSpeed, index);
   const can::StampedRegister track = store.Get(Id::GnssTrueTrack, index);
   const can::StampedRegister time = store.Get(Id::UtcTime, index);
   const can::StampedRegister date = store.Get(Id::UtcDate, index);
   const can::StampedRegister lon = store.Get(Id::GnssLongitude, index);
   const can::StampedRegister lat = store.Get(Id::GnssLatitude, index);
   const can::StampedRegister alt = store.Get(Id::GnssAltitudeMSL, index);

   m_status = {status.value.AsU32(), status.ms};
   // A low-pass filter that takes 1/41 of the difference per update: from 0 towards a steady 41
   // m/s, the first step gives 1 m/s.
   m_groundSpeed = {m_groundSpeed.value + (gs.value.AsFloat() - m_groundSpeed.value) / 41.0f, gs.ms};
   // Wrapping the difference turns the filter the short way through north: from 6.2 to a received
   // 0.1 it is +0.18, not -6.1, so the track moves to about 6.217.
   m_track = {IntoFullCircle(m_track.value + Wrap(track.value.AsFloat() - m_track.value) / 11.0f), track.ms};
   m_timeOfDay = {time.value.AsFloat(), time.ms};
   m_date = {common::JulianDay(date.value.AsI32()), date.ms};
   m_coordinate.longitude = Wrap(m_coordinate.longitude + Wrap(lon.value.AsFloat() - m_coordinate.longitude) / 7.0f);
   m_coordinate.latitude += (lat.value.AsFloat() - m_coordinate.latitude) / 7.0f;
   m_coordinate.altitude += (alt.value.AsFloat() - m_coordinate.altitude) / 41.0f;
   // The later of the two arrival times, taken across the 32-bit wrap.
   m_positionMs = static_cast<std::int32_t>(lat.ms - lon.ms) > 0 ? lat.ms : lon.ms;

   const std::uint32_t now = common::GetTime();
   m_fresh = common::IsFresh(m_status.GetAge(now)) && common::IsFreshStamp(m_positionMs, now)
          && common::IsFresh(m_track.GetAge(now)) && common::IsFresh(m_groundSpeed.GetAge(now))
          && common::IsFresh(m_date.GetAge(now)) && common::IsFresh(m_timeOfDay.GetAge(now));
   m_valid = m_fresh && !(m_coordinate.longitude == 0.0f && m_coordinate.latitude == 0.0f)
          && map::IsValid(m_coordinate);
}

void GNSS::Update(const can::DirectNOD& store)
{
   std::lock_guard lock(m_mutex);
   m_banks[0].Update(store, 0);
   m_banks[1].Update(store, 1);
   // Bank 0 takes over again as soon as it is valid.
   const int active = (!m_banks[0].IsValid() && m_banks[1].IsValid()) ? 1 : 0;
   bool changed = active != m_active;
   bool moved = false;
   m_active = active;
   for (int b = 0; b < BankCount; ++b) {
      const Bank& bank = m_banks[b];
      Counted& counted = m_counted[b];
      // The comparison is with the last counted values, not the previous update, so a slow drift
      // adds up until it reaches a step.
      if (HasChanged(counted, bank)) {
         counted.status = bank.GetStatus().value;
         counted.fresh = bank.IsFresh();
         counted.valid = bank.IsValid();
         counted.groundSpeed = bank.GetGroundSpeed().value;
         counted.track = bank.GetTrack().value;
         changed = true;
      }
      if (HasMoved(counted, bank)) {
         counted.coordinate = bank.GetCoordinate();
         moved = true;
      }
   }
   if (changed) {
      m_changes.Bump();
   }
   if (moved) {
      m_positionChanges.Bump();
   }
}

bool GNSS::HasChanged(const Counted& counted, const Bank& bank) noexcept
{
   using common::ChangeCount;
   // The track difference is wrapped so that crossing north, say from 6.283 to 0.0001, does not
   // count as a whole turn.
   return counted.status != bank.GetStatus().value || counted.fresh != bank.IsFresh()
       || counted.valid != bank.IsValid() || ChangeCount::HasMoved(counted.groundSpeed, bank.GetGroundSpeed().value, SpeedStep)
       || ChangeCount::HasMoved(Bank::Wrap(counted.track - bank.GetTrack().value), 0.0f, TrackStep);
}

bool GNSS::HasMoved(const Counted& counted, const Bank& bank) noexcept
{
   const map::Coordinate3D& c = bank.GetCoordinate();
   // Arc length over radius gives the step in radians, the unit of latitude and longitude.
   const float angle = PositionStep / map::EarthRadius;
   using common::ChangeCount;
   return ChangeCount::HasMoved(counted.coordinate.latitude, c.latitude, angle)
       || ChangeCount::HasMoved(counted.coordinate.longitude, c.longitude, angle)
       || ChangeCount::HasMoved(counted.coordinate.altitude, c.altitude, PositionStep);
}

Bank GNSS::GetActiveCopy() const
{
   std::lock_guard lock(m_mutex);
   return m_banks[m_active];
}

} // namespace vazu::gnss
