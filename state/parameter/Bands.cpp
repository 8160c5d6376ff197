/*
 * Keeps a scale as a low value plus a list of rising band ends, and answers where a value lies on
 * it, in which colour, and how far it may move before that changes. A band starts where the one
 * before it ends, so lower ends are looked up through GetRange and not stored. Append and Insert
 * do not check the order; IsValid tells afterwards whether it holds. SetValue does check, and
 * refuses a value outside the range its neighbours leave.
 */
#include "state/parameter/Bands.h"

#include <algorithm>
#include <cmath>

namespace parameter {

Alarm::Alarm(std::string msg, std::string sound, vazu::alarms::ConditionBit conditionBits,
             vazu::alarms::SignalBit signalBits, std::uint16_t delaySeconds)
   : conditions(static_cast<std::uint16_t>(conditionBits)),
     signals(static_cast<std::uint16_t>(signalBits)),
     delay(delaySeconds),
     message(std::move(msg)),
     audio(std::move(sound))
{
}

// ~b is computed as an int, so the result is cast back to 16 bits. With conditions 5, clearing
// EngineRunning (4) leaves 1, which is Always.
void Alarm::SetCondition(vazu::alarms::ConditionBit bit, bool on) noexcept
{
   const auto b = static_cast<std::uint16_t>(bit);
   conditions = static_cast<std::uint16_t>(on ? (conditions | b) : (conditions & ~b));
}

void Alarm::SetSignal(vazu::alarms::SignalBit bit, bool on) noexcept
{
   const auto b = static_cast<std::uint16_t>(bit);
   signals = static_cast<std::uint16_t>(on ? (signals | b) : (signals & ~b));
}

// All bits of a combined argument must be set. None is refused explicitly, since masking with 0
// would otherwise match every alarm.
bool Alarm::HasCondition(vazu::alarms::ConditionBit bit) const noexcept
{
   const auto b = static_cast<std::uint16_t>(bit);
   return b != 0 && (conditions & b) == b;
}

bool Alarm::HasSignal(vazu::alarms::SignalBit bit) const noexcept
{
   const auto b = static_cast<std::uint16_t>(bit);
   return b != 0 && (signals & b) == b;
}

bool Bands::IsValid() const noexcept
{
   if (m_bands.empty())
      return false;
   float previous = m_low;
   for (const BandAlarm& b : m_bands) {
      if (!(previous < b.band.value)) // also false for NaN
         return false;
      previous = b.band.value;
   }
   return true;
}

bool Bands::AnyColor() const noexcept
{
   return IsValid()
       && std::any_of(m_bands.begin(), m_bands.end(), [](const BandAlarm& b) { return b.band.color != Color::None; });
}

float Bands::GetHigh() const noexcept
{
   return m_bands.empty() ? m_low : m_bands.back().band.value;
}

common::Range<float> Bands::GetRange() const noexcept
{
   return {m_low, GetHigh()};
}

common::Range<float> Bands::GetRange(int i) const noexcept
{
   if (!IsIndex(i))
      return {0.0f, 0.0f};
   const float lower = i == 0 ? m_low : m_bands[static_cast<std::size_t>(i - 1)].band.value;
   return {lower, m_bands[static_cast<std::size_t>(i)].band.value};
}

// The static empty entry makes it possible to return a reference for a bad index too.
const Bands::BandAlarm& Bands::GetBand(int i) const noexcept
{
   static const BandAlarm empty{};
   return IsIndex(i) ? m_bands[static_cast<std::size_t>(i)] : empty;
}

const Alarm& Bands::GetAlarm(int i) const noexcept
{
   return GetBand(i).alarm;
}

int Bands::GetColorCount(Color c) const noexcept
{
   return static_cast<int>(
      std::count_if(m_bands.begin(), m_bands.end(), [c](const BandAlarm& b) { return b.band.color == c; }));
}

int Bands::FindFirstColorPos(Color c) const noexcept
{
   for (int i = 0; i < GetCount(); ++i)
      if (m_bands[static_cast<std::size_t>(i)].band.color == c)
         return i;
   return -1;
}

int Bands::FindLastColorPos(Color c) const noexcept
{
   for (int i = GetCount() - 1; i >= 0; --i)
      if (m_bands[static_cast<std::size_t>(i)].band.color == c)
         return i;
   return -1;
}

// An upper end belongs to its own band: with low 0 and ends 35, 50 and 80, 35 gives 0, 36 gives 1
// and 100 gives 2. The loop leaves out the last band, so values above the top, and NaN, for which
// every comparison fails, fall through to it.
int Bands::GetIndex(float x) const noexcept
{
   const int count = GetCount();
   if (count == 0)
      return -1;
   if (x <= m_low)
      return 0;
   for (int i = 0; i < count - 1; ++i)
      if (x <= m_bands[static_cast<std::size_t>(i)].band.value)
         return i;
   return count - 1;
}

Color Bands::GetColorType(float x) const noexcept
{
   const int i = GetIndex(x);
   return i < 0 ? Color::None : m_bands[static_cast<std::size_t>(i)].band.color;
}

float Bands::GetRelative(float x) const noexcept
{
   if (m_bands.empty())
      return 0.0f;
   const float high = GetHigh();
   // std::clamp needs its bounds in order, which bands that are not valid may not provide.
   x = std::clamp(x, std::min(m_low, high), std::max(m_low, high));
   // A last relative of exactly 1 marks a non-linear scale; with anything else the position is
   // plain proportion.
   if (m_bands.back().band.relative != 1.0f) {
      const float width = high - m_low;
      return width != 0.0f ? (x - m_low) / width : 0.0f;
   }
   const int i = GetIndex(x);
   const float r0 = i == 0 ? 0.0f : m_bands[static_cast<std::size_t>(i - 1)].band.relative;
   const float r1 = m_bands[static_cast<std::size_t>(i)].band.relative;
   const common::Range<float> range = GetRange(i);
   const float width = range.maximum - range.minimum;
   if (width == 0.0f)
      return r1;
   // Interpolates between the positions of the band's two ends: with low 0 and ends 100 at 0.5 and
   // 200 at 1, 150 lies at 0.5 + 0.5 * 50 / 100 = 0.75.
   return r0 + (r1 - r0) * (x - range.minimum) / width;
}

float Bands::GetStillRoom(float x, float relativeStep) const noexcept
{
   if (!IsValid() || !std::isfinite(x) || !(relativeStep > 0.0f))
      return 0.0f;
   // Off the scale the place stays at its end, in the end band's colour,
   // until it comes back onto it.
   const float high = GetHigh();
   if (x < m_low)
      return m_low - x;
   if (x > high)
      return x - high;
   const int i = GetIndex(x);
   const common::Range<float> range = GetRange(i);
   const float edges = std::min(x - range.minimum, range.maximum - x);
   const float relative = GetRelative(range.maximum) - GetRelative(range.minimum);
   if (!(edges > 0.0f) || !(relative > 0.0f))
      return 0.0f;
   // The second term turns a step on the scale into a step in value within this band. For one
   // linear band from 0 to 100 and a relativeStep of 0.01 it is 1, but at 99.5 the nearer edge
   // limits the room to 0.5.
   return std::min(edges, relativeStep * (range.maximum - range.minimum) / relative);
}

common::Range<float> Bands::GetRelativeRange(int i) const noexcept
{
   const common::Range<float> range = GetRange(i);
   return {GetRelative(range.minimum), GetRelative(range.maximum)};
}

common::Range<float> Bands::GetEditRangeLow(const common::Range<float>& range) const noexcept
{
   return {std::min(range.minimum, m_low), m_bands.empty() ? m_low : m_bands.front().band.value};
}

// Neighbours stay at least step apart: with ends 35, 50 and 80 and step 1, band 1 may lie from 36
// to 79. The last band may go up to the larger of its present end and range.maximum.
common::Range<float> Bands::GetEditRange(unsigned int i, const common::Range<float>& range, float step) const noexcept
{
   const auto count = m_bands.size();
   if (i >= count)
      return {1.0f, 0.0f}; // empty: there is no such band
   const float top = std::max(GetHigh(), range.maximum);
   const float lower = (i == 0 ? m_low : m_bands[i - 1].band.value) + step;
   const float upper = i + 1 < count ? m_bands[i + 1].band.value - step : top;
   return {lower, upper};
}

// Only low and the band ends are rescaled; colours, relative positions and alarms come along in
// the copy. With p0 20 and p100 120, 70 becomes 50.
Bands Bands::ConvertToPercent(float p0, float p100) const
{
   const float span = p100 - p0;
   if (!(span != 0.0f) || !std::isfinite(span))
      return Bands(); // no percent scale without a range
   auto percent = [p0, span](float v) { return (v - p0) / span * 100.0f; };
   Bands copy = *this;
   copy.m_low = percent(m_low);
   for (BandAlarm& b : copy.m_bands)
      b.band.value = percent(b.band.value);
   return copy;
}

Bands Bands::Convert(unit::Key from, unit::Key to) const
{
   Bands copy = *this;
   copy.m_low = unit::Convert(m_low, from, to);
   for (BandAlarm& b : copy.m_bands)
      b.band.value = unit::Convert(b.band.value, from, to);
   return copy;
}

// Bands that end at or below the new low have no width left and are dropped: of the ends 35, 50
// and 80, a low of 50 leaves just 80. A low at or above the top empties the list.
void Bands::SetLow(float low)
{
   m_low = low;
   const auto firstAbove = std::find_if(m_bands.begin(), m_bands.end(),
                                        [low](const BandAlarm& b) { return b.band.value > low; });
   m_bands.erase(m_bands.begin(), firstAbove);
}

// The first band that reaches high becomes the top and ends exactly there, and later ones are
// dropped: ends 35, 50 and 80 with high 40 become 35 and 40. A high above the top stretches the
// last band.
void Bands::SetHigh(float high)
{
   const auto first = std::find_if(m_bands.begin(), m_bands.end(),
                                   [high](const BandAlarm& b) { return b.band.value >= high; });
   if (first != m_bands.end())
      m_bands.erase(first + 1, m_bands.end());
   if (!m_bands.empty())
      m_bands.back().band.value = high;
   else
      Append(std::max(high, m_low), Color::None, 0.0f);
}

void Bands::Append(float value, Color color, float relative)
{
   m_bands.push_back({Band{value, color, relative}, Alarm{}});
}

void Bands::Append(const Band& band, const Alarm& alarm)
{
   m_bands.push_back({band, alarm});
}

void Bands::Insert(int i, float value, Color color, float relative)
{
   const int at = std::clamp(i, 0, GetCount());
   m_bands.insert(m_bands.begin() + at, {Band{value, color, relative}, Alarm{}});
}

void Bands::Remove(int i)
{
   if (m_bands.size() <= 1 || !IsIndex(i))
      return;
   m_bands.erase(m_bands.begin() + i);
}

void Bands::SetColor(int i, Color color)
{
   if (IsIndex(i))
      m_bands[static_cast<std::size_t>(i)].band.color = color;
}

void Bands::SetAlarm(int i, const Alarm& alarm)
{
   if (IsIndex(i))
      m_bands[static_cast<std::size_t>(i)].alarm = alarm;
}

bool Bands::SetValue(int i, float value, const common::Range<float>& range, float step)
{
   if (!IsIndex(i))
      return false;
   const common::Range<float> allowed = GetEditRange(static_cast<unsigned>(i), range, step);
   if (allowed.IsEmpty() || !allowed.Contains(value))
      return false;
   m_bands[static_cast<std::size_t>(i)].band.value = value;
   return true;
}

// With the last relative back at 0, GetRelative treats the scale as linear.
void Bands::ResetScales() noexcept
{
   for (BandAlarm& b : m_bands)
      b.band.relative = 0.0f;
}

} // namespace parameter
