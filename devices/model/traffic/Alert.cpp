/*
 * Keeps the FLARM alarms now in force and turns their values into clock positions, angles and
 * display texts. Update takes a frame from the receiver and files it by target id, RemoveOnTimeout
 * drops stale entries, and the getters return copies. One mutex guards the list and the last
 * alert; changes to them bump a counter that the getters note.
 */
#include "devices/model/traffic/Alert.h"

#include "can/receiver/TrafficReceiver.h"
#include "devices/model/traffic/Expiry.h"
#include "foundation/text/Format.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <cmath>

namespace vazu::traffic {

namespace {

constexpr float AlertFeetPerMetre = 3.28084f;
constexpr float AlertNmPerMetre = 0.0005399568f;

// Half away from zero.
float RoundAwayFromZero(float x) noexcept
{
   return std::round(x);
}

} // namespace

Alert::Item::Item(const flarm::AU& record) : au(record), time(common::GetTime()) {}

void Alert::Item::Update(const flarm::AU& record)
{
   au = record;
   time = common::GetTime();
}

int Alert::Item::GetAge() const
{
   return static_cast<int>(common::MsSince(time, common::GetTime()));
}

int Alert::Item::GetOnClock() const noexcept
{
   return OnClock(au.GetRelBearing());
}

int Alert::Item::OnClock(int bearing) noexcept
{
   // A bearing to the left arrives negative: taken into 0..359 first, so the
   // position is always one of the twelve (-30 degrees is eleven o'clock).
   int d = (bearing + 15) % 360;
   if (d < 0) {
      d += 360;
   }
   // The added 15 centres each 30-degree sector on its hour: 342 gives 357 / 30 = 11, while 348
   // wraps to 3 and gives 0.
   return d / 30;
}

float Alert::Item::GetVerticalAngle() const noexcept
{
   // The floor also keeps a zero distance out of the division: 5 m above at distance 0 gives
   // atan(0.5).
   const float d = std::max(au.GetDistance(), 10.0f);
   return std::atan(au.GetRelAltitude() / d);
}

std::string Alert::Item::GetDistanceText(bool metric) const
{
   const float d = au.GetDistance();
   if (metric) {
      // Steps widen with distance: 3045 m rounds to six half kilometres, "3.0 km", and 1520 m to
      // fifteen hundreds, "1.5 km".
      if (d > 3000) {
         return common::FormatFloat(RoundAwayFromZero(d / 500) * 500 / 1000, 1) + " km";
      }
      if (d >= 1000) {
         return common::FormatFloat(RoundAwayFromZero(d / 100) * 100 / 1000, 1) + " km";
      }
      if (d >= 500) {
         return common::FormatFloat(RoundAwayFromZero(d / 100) * 100, 0) + " m";
      }
      return common::FormatFloat(RoundAwayFromZero(d / 10) * 10, 0) + " m";
   }
   const float n = d * AlertNmPerMetre;
   if (n > 2) {
      return common::FormatFloat(RoundAwayFromZero(n * 2) / 2, 1) + " NM";
   }
   if (n >= 1) {
      return common::FormatFloat(RoundAwayFromZero(n / 0.1f) * 0.1f, 1) + " NM";
   }
   // Under one nautical mile the unit changes to feet: 595 m is about 1952 ft and reads "2000 ft".
   return common::FormatFloat(RoundAwayFromZero(d * AlertFeetPerMetre / 500) * 500, 0) + " ft";
}

std::string Alert::Item::GetVerticalDistanceText(bool metric) const
{
   const float h = au.GetRelAltitude();
   if (metric) {
      // Cut toward zero, not rounded: 105 m reads "100 m" and -105 m reads "-100 m".
      return common::FormatInt(static_cast<std::int64_t>(std::trunc(h / 10)) * 10) + " m";
   }
   return common::FormatFloat(RoundAwayFromZero(h * AlertFeetPerMetre / 50) * 50, 0) + " ft";
}

Alert::Alert() : m_lastCheckMs(common::GetTime()) {}

void Alert::Update()
{
   if (m_receiver == nullptr) {
      return;
   }
   const flarm::AU au = flarm::AU::From(m_receiver->TakeAlert());
   if (au.IsEmpty()) {
      return;
   }
   std::lock_guard lock(m_mutex);
   m_changes.Bump();
   m_lastAlert = Item(au);
   // A level 0 frame becomes the last alert but neither adds an alarm nor ends a listed one, which
   // leaves only by time-out.
   if (au.GetAlarmLevel() == 0) {
      return;
   }
   const auto found = std::find_if(m_items.begin(), m_items.end(),
                                   [&](const Item& item) { return item.au.GetId() == au.GetId(); });
   if (found != m_items.end()) {
      found->Update(au);
   } else {
      m_items.push_back(m_lastAlert);
   }
}

void Alert::RemoveOnTimeout()
{
   std::lock_guard lock(m_mutex);
   const std::size_t before = m_items.size();
   // Passes are at least CheckPeriodMs apart, so an alarm can outlast FreshMs until the next one
   // runs.
   RemoveExpired(m_items, m_lastCheckMs, CheckPeriodMs, common::FreshMs);
   if (m_items.size() != before) {
      m_changes.Bump();
   }
}

bool Alert::IsAlarm() const
{
   m_changes.Note();
   std::lock_guard lock(m_mutex);
   return !m_items.empty();
}

std::vector<Alert::Item> Alert::GetVectorCopy() const
{
   m_changes.Note();
   std::lock_guard lock(m_mutex);
   return m_items;
}

Alert::Item Alert::GetLastAlert() const
{
   m_changes.Note();
   std::lock_guard lock(m_mutex);
   return m_lastAlert;
}

} // namespace vazu::traffic
