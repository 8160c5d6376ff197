/*
 * Holds one parameter's readings, bands, names and attributes, and serves its values in system
 * units, user units or percent. Readings are pulled on demand: the value and stamp accessors go
 * through Refresh, which calls the getter once the cached element is older than CacheTimeMs,
 * filters the result and notes the read in can::ReadRecord. ForceValue bypasses cache and filter.
 * Conversion to user units happens on the way out, so elements, bands and attributes stay in
 * system units.
 */
#include "state/parameter/Parameter.h"

#include "can/IdTable.h"
#include "can/ReadRecord.h"
#include "foundation/log/Log.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace parameter {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;
constexpr std::uint32_t ColorFreshMs = 3000;

// Brings an angle difference into (-2 pi, 2 pi) by whole turns, truncating
// toward zero.
float ReduceTurns(float a) noexcept
{
   // 7.0 becomes about 0.717 and -7.0 about -0.717: the sign is kept.
   return a - TwoPi * std::trunc(a / TwoPi);
}

// A register the getter passed on as it is: its float is the value.
bool IsRawOfValue(const Reading& r) noexcept
{
   // A getter that doubles a register of 2.0 returns 4.0 and fails the comparison, so ShownOnScale
   // grants its reading no room.
   return r.fromStore && can::Register::FromU32(r.raw).AsFloat() == r.value.value;
}

const std::string& EmptyString()
{
   static const std::string empty;
   return empty;
}

} // namespace

FilterType MakeFilterType(can::Id id, Function function) noexcept
{
   // A function without a time constant is not smoothed, whatever its id.
   if (function_util::GetTimeConstant(function) == 0.0f)
      return FilterType::None;
   // Angles need their own filters because a plain average fails at the wrap: halfway between 359
   // and 1 degrees it would give 180 instead of 0.
   switch (id) {
   case can::Id::Roll:
   case can::Id::GnssLongitude:
   case can::Id::InsLatitude: return FilterType::AngleSigned;
   case can::Id::YawTrackAngle:
   case can::Id::WindDirection:
   case can::Id::GnssTrueTrack:
   case can::Id::MagneticHeading:
   case can::Id::TrueHeading: return FilterType::AngleUnsigned;
   default: return FilterType::LowPass;
   }
}

Parameter::Parameter() = default;

// A negative count gives no elements, and every read then returns "NC".
Parameter::Parameter(can::Id id, Function function, unit::Key systemUnit, int count, Getter getter)
   : m_elements(static_cast<std::size_t>(std::max(count, 0))),
     m_getter(std::move(getter)),
     m_filterType(MakeFilterType(id, function)),
     m_id(id),
     m_function(function),
     m_systemUnit(systemUnit)
{
}

void Parameter::SetUserUnit(unit::Key key) noexcept
{
   m_userUnit = key;
}

const std::string& Parameter::GetName(NameLength length) const noexcept
{
   const auto i = static_cast<std::size_t>(length);
   return i < m_names.size() ? m_names[i] : EmptyString();
}

void Parameter::SetName(NameLength length, std::string name)
{
   const auto i = static_cast<std::size_t>(length);
   if (i < m_names.size())
      m_names[i] = std::move(name);
}

bool Parameter::HasAttribute(Attribute attribute) const noexcept
{
   return std::any_of(m_attributes.begin(), m_attributes.end(),
                      [attribute](const auto& a) { return a.first == attribute; });
}

void Parameter::SetAttribute(Attribute attribute, float value)
{
   for (auto& a : m_attributes) {
      if (a.first == attribute) {
         a.second = value;
         m_percent100 = 0.0f; // the percent range may depend on it
         return;
      }
   }
   m_attributes.emplace_back(attribute, value);
   m_percent100 = 0.0f;
}

void Parameter::ClearAttributes() noexcept
{
   m_attributes.clear();
   m_percent100 = 0.0f;
}

void Parameter::SetCount(int count)
{
   m_elements.resize(static_cast<std::size_t>(std::max(count, 0)));
}

bool Parameter::IsValid() const noexcept
{
   // Key -1 marks a unit that is not set; without both units no value could be converted for
   // display.
   if (m_systemUnit == unit::Key(-1) || m_userUnit == unit::Key(-1))
      return false;
   return m_bands.IsValid();
}

bool Parameter::IsDisplayable() const noexcept
{
   return m_displayable && IsValid();
}

float Parameter::Filter(FilterType type, float timeConstant, float previous, float next, float dt) noexcept
{
   switch (type) {
   // With previous 10, next 20, dt 100 and time constant 300 the result is 10 + 10 * 100 / 400 =
   // 12.5. Both times must be in the same unit; Refresh passes milliseconds.
   case FilterType::LowPass: return previous + (next - previous) * dt / (dt + timeConstant);
   case FilterType::AngleSigned:
   case FilterType::AngleUnsigned: {
      // The difference is brought into [-pi, pi), so the filter turns the short way. Unsigned,
      // from 6.2 to 0.1: d = -6.1 becomes 0.183, and with dt equal to the time constant r = 6.2 +
      // 0.092 = 6.292, reduced to about 0.008.
      float d = ReduceTurns(next - previous);
      if (d < -Pi)
         d += TwoPi;
      else if (d >= Pi)
         d -= TwoPi;
      float r = ReduceTurns(previous + d * dt / (dt + timeConstant));
      if (type == FilterType::AngleSigned) {
         if (r < -Pi)
            r += TwoPi;
         else if (r >= Pi)
            r -= TwoPi;
      } else {
         if (r < 0.0f)
            r += TwoPi;
         // Needed even after the addition above: a tiny negative r plus 2 pi rounds to 2 pi
         // itself, which lies outside [0, 2 pi).
         if (r >= TwoPi)
            r -= TwoPi;
      }
      return r;
   }
   case FilterType::None:
   default: return next;
   }
}

// Null for an index out of range, for an expired or unread element without a getter, and when the
// very first reading is not finite. The pointer leads into m_elements, so SetCount can invalidate
// it.
const Parameter::Element* Parameter::Refresh(int i) const
{
   if (i < 0 || static_cast<std::size_t>(i) >= m_elements.size())
      return nullptr;
   Element& e = m_elements[static_cast<std::size_t>(i)];
   // What the getter notes and the element's own note are one read: room
   // given to it leaves an earlier read of the same value exact.
   const can::ReadRecord::OneRead read;
   const std::uint32_t now = common::GetTime();
   // Modulo 2^32, so the age stays right across the wrap of the clock; a
   // record never read is always refreshed.
   const std::uint32_t age = now - static_cast<std::uint32_t>(e.readTime);
   if (e.read && age <= static_cast<std::uint32_t>(CacheTimeMs)) {
      // The reader shows the cached value: noted with the register it was
      // computed from, not the store's newer one.
      NoteRead(i, e);
      return &e;
   }
   if (!m_getter)
      return nullptr;

   const Reading r = m_getter(m_id, static_cast<std::uint8_t>(i));
   const common::StampedValue<float>& v = r.value;
   // A value the element leaves aside is still what the reader was given.
   e.raw = r.raw;
   e.fromStore = r.fromStore;
   e.rawIsValue = IsRawOfValue(r);
   NoteRead(i, e);
   if (!std::isfinite(v.value)) {
      TARVO_WARN(state, "Invalid float for can::Id: {}", can::GetIdDetail(m_id).name);
      // The last good value stays, with its old stamp, so it goes stale in the normal way. The
      // read time is not advanced either, so the next call asks the getter again.
      return e.read ? &e : nullptr;
   }
   // A filter only smooths a live signal: a new value after a stale one (the
   // never-received 0 at start, or a dropout) is taken as it is, or the
   // display would creep up from a number nobody sent.
   if (!e.read || IsSpecial(v.value) || IsSpecial(e.value) || !common::IsFreshStamp(e.stamp, now))
      e.value = v.value;
   else
      e.value = Filter(m_filterType, m_timeConstant, e.value, v.value, static_cast<float>(age));
   // The stamp of the data, not of this read: polling a silent source does not make it look fresh.
   e.stamp = v.ms;
   // Stored signed and cast back for the age: a read time of -16 and a clock of 16 give an age of
   // 32 ms across the wrap.
   e.readTime = static_cast<std::int32_t>(now);
   e.read = true;
   return &e;
}

void Parameter::NoteRead(int i, const Element& e) const noexcept
{
   // A computed value stands for no register of the store: its getter notes
   // what it reads there itself.
   if (e.fromStore)
      can::ReadRecord::Note(can::MakeValueKey(m_id, static_cast<std::uint32_t>(i)), e.raw);
}

void Parameter::ShownOnScale(int i, float relativeStep) const noexcept
{
   if (i < 0 || static_cast<std::size_t>(i) >= m_elements.size())
      return;
   // Works on the cached element without refreshing it, so it belongs after the read whose value
   // was drawn.
   const Element& e = m_elements[static_cast<std::size_t>(i)];
   // Room only for a register that is the value itself (anything the getter
   // made of it may move otherwise), and not for a marker ("NC", "Lo",
   // "Hi"), which may draw otherwise than its place.
   const float raw = can::Register::FromU32(e.raw).AsFloat();
   if (e.read && e.rawIsValue && !IsSpecial(raw))
      can::ReadRecord::TolerateLast(can::MakeValueKey(m_id, static_cast<std::uint32_t>(i)),
                                    m_bands.GetStillRoom(raw, relativeStep));
}

float Parameter::GetValueSystem(int i) const
{
   const Element* e = Refresh(i);
   return e ? e->value : NotConnected;
}

std::uint32_t Parameter::GetTimeStamp(int i) const
{
   const Element* e = Refresh(i);
   return e ? e->stamp : common::GetTime() - common::StampedValue<float>::NeverReceivedAgeMs;
}

// Value and stamp come from one Refresh; two separate calls could fall on either side of a cache
// expiry and mix two readings.
common::StampedValue<float> Parameter::GetStampedValueSystem(int i) const
{
   const Element* e = Refresh(i);
   if (!e)
      return {NotConnected, common::GetTime() - common::StampedValue<float>::NeverReceivedAgeMs};
   return {e->value, e->stamp};
}

bool Parameter::IsFresh(int i) const
{
   const std::uint32_t stamp = GetTimeStamp(i);
   return common::IsFreshStamp(stamp, common::GetTime());
}

// Replaces the element with the getter's reading at once, unfiltered. Reads within the next
// CacheTimeMs return this value, and later ones filter from it.
void Parameter::ForceValue(int i) const
{
   if (i < 0 || static_cast<std::size_t>(i) >= m_elements.size() || !m_getter)
      return;
   Element& e = m_elements[static_cast<std::size_t>(i)];
   const Reading r = m_getter(m_id, static_cast<std::uint8_t>(i));
   e.value = r.value.value;
   e.stamp = r.value.ms;
   e.raw = r.raw;
   e.fromStore = r.fromStore;
   e.rawIsValue = IsRawOfValue(r);
   e.readTime = static_cast<std::int32_t>(common::GetTime());
   e.read = true;
}

float Parameter::GetValue(unit::Key key, int i) const
{
   const float v = GetValueSystem(i);
   return IsSpecial(v) ? v : unit::Convert(v, m_systemUnit, key);
}

float Parameter::GetValueUser(int i) const
{
   const float v = GetValueSystem(i);
   return IsSpecial(v) ? v : ConvertToUser(v);
}

float Parameter::ConvertToUser(float system) const
{
   // Key 113 is percent, which has no fixed factor: its range comes from the parameter's own
   // attributes.
   if (m_userUnit == unit::Key(113))
      return ConvertToPercent(system);
   return unit::Convert(system, m_systemUnit, m_userUnit);
}

float Parameter::ConvertToPercent(float system) const
{
   CachePercents();
   // With a range of 20 to 120, a system value of 70 gives 50 * 100 / 100 = 50 percent. Values
   // outside the range are not clamped.
   return (system - m_percent0) * 100.0f / (m_percent100 - m_percent0);
}

void Parameter::CachePercents() const
{
   // 0 marks the range as not cached; SetAttribute and ClearAttributes set it back to 0 so that it
   // is read anew.
   if (m_percent100 != 0.0f)
      return;
   // Must ask for system values: with a percent user unit, the converted form would come back here
   // through ConvertToPercent and recurse without end.
   m_percent0 = GetAttribute(Attribute(2), true);
   m_percent100 = GetAttribute(Attribute(3), true);
   // Without either attribute the range becomes 0 to 1, so 0.5 reads as 50 percent and the
   // division by zero is avoided.
   if (m_percent0 == 0.0f && m_percent100 == 0.0f)
      m_percent100 = 1.0f;
}

Bands Parameter::GetUserBands() const
{
   if (m_userUnit == unit::Key(113)) {
      // The two limits are handed over directly here, so they have to be filled first.
      CachePercents();
      return m_bands.ConvertToPercent(m_percent0, m_percent100);
   }
   return m_bands.Convert(m_systemUnit, m_userUnit);
}

float Parameter::GetAttribute(Attribute attribute, bool system) const
{
   for (const auto& a : m_attributes)
      if (a.first == attribute)
         return system ? a.second : ConvertToUser(a.second);
   // A missing attribute is 0 in either mode, without conversion; HasAttribute tells it from a
   // stored 0.
   return 0.0f;
}

// A special value beats every number: 80, "NC", 90 gives "NC", not 80. With several, the first one
// found is returned. Without elements the result is "NC".
float Parameter::GetValueSystemMin() const
{
   float m = GetValueSystem(0);
   for (int i = 1; i < GetCount(); ++i) {
      if (IsSpecial(m))
         return m;
      const float v = GetValueSystem(i);
      m = IsSpecial(v) ? v : std::min(m, v);
   }
   return m;
}

float Parameter::GetValueSystemMax() const
{
   float m = GetValueSystem(0);
   for (int i = 1; i < GetCount(); ++i) {
      if (IsSpecial(m))
         return m;
      const float v = GetValueSystem(i);
      m = IsSpecial(v) ? v : std::max(m, v);
   }
   return m;
}

// A special element fills both ends, so testing one of them is enough for the caller.
std::pair<float, float> Parameter::GetValueSystemRange() const
{
   const float first = GetValueSystem(0);
   if (IsSpecial(first) || GetCount() <= 1)
      return {first, first};
   float lo = first;
   float hi = first;
   for (int i = 1; i < GetCount(); ++i) {
      const float v = GetValueSystem(i);
      if (IsSpecial(v))
         return {v, v};
      lo = std::min(lo, v);
      hi = std::max(hi, v);
   }
   return {lo, hi};
}

// The worst colour among the elements: red ends the search, yellow is remembered in case a red
// follows, and every other colour counts as green. Elements older than ColorFreshMs are passed
// over, so the result is also Green when none is recent.
Color Parameter::GetCommonColor() const
{
   if (m_elements.empty() || !m_bands.IsValid())
      return Color::Green;
   const std::uint32_t now = common::GetTime();
   bool yellow = false;
   for (int i = 0; i < GetCount(); ++i) {
      const float value = GetValueSystem(i);
      const std::uint32_t stamp = GetTimeStamp(i);
      if (now - stamp > ColorFreshMs)
         continue;
      const Color c = m_bands.GetColorType(value);
      if (c == Color::Red)
         return Color::Red;
      if (c == Color::Yellow)
         yellow = true;
   }
   return yellow ? Color::Yellow : Color::Green;
}

float GetVNE(const Parameter* parameter)
{
   if (!parameter)
      return 0.0f;
   const Bands& bands = parameter->GetBands();
   const int count = bands.GetCount();
   // The limit is the lower edge of the topmost band, if that is red. Bands ending at 50 green, 64
   // yellow and 340 red give 64, the end of the band before. A lone band has no such edge, hence
   // the minimum of two.
   if (count < 2 || bands.GetBand(count - 1).band.color != Color::Red)
      return 0.0f;
   return bands.GetBand(count - 2).band.value;
}

std::pair<float, float> GetWhiteRange(const Parameter* parameter, bool system)
{
   if (!parameter)
      return {0.0f, 0.0f};
   const float low = parameter->GetAttribute(Attribute(0), system);
   const float high = parameter->GetAttribute(Attribute(1), system);
   // Written as a negation so that NaN is turned away too; with both attributes missing, 0 < 0
   // fails and the range is empty.
   if (!(low < high))
      return {0.0f, 0.0f};
   return {low, high};
}

} // namespace parameter
