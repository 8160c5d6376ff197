#pragma once

#include "foundation/units/Range.h"
#include "foundation/units/Unit.h"
#include "state/parameter/AlarmBits.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace parameter {

enum class Color : std::uint8_t
{
   None = 0,
   Red = 1,
   Yellow = 2,
   Green = 3,
   Blue = 4,
   White = 5,
};

inline constexpr int ColorCount = 6;

// One coloured band: its upper end, colour and the position of that end on
// a non-linear scale (0 when the scale is linear).
struct Band
{
   float value = 0.0f;
   Color color = Color::None;
   float relative = 0.0f;

   bool operator==(const Band&) const = default;
};

// The alarm settings of the values that fall into a band.
struct Alarm
{
   static constexpr std::uint16_t DefaultDelay = 3;

   std::uint16_t conditions = 0;       // vazu::alarms::ConditionBit set
   std::uint16_t signals = 0;          // vazu::alarms::SignalBit set
   std::uint16_t delay = DefaultDelay; // seconds in the band before it fires
   std::string message;
   std::string audio;

   Alarm() = default;
   Alarm(std::string message, std::string audio, vazu::alarms::ConditionBit conditions, vazu::alarms::SignalBit signals,
         std::uint16_t delay);

   void SetCondition(vazu::alarms::ConditionBit bit, bool on) noexcept;
   void SetSignal(vazu::alarms::SignalBit bit, bool on) noexcept;
   bool HasCondition(vazu::alarms::ConditionBit bit) const noexcept;
   bool HasSignal(vazu::alarms::SignalBit bit) const noexcept;

   bool operator==(const Alarm&) const = default;
};

// The scale of a parameter from its low value up to the highest band, cut
// into coloured bands with their alarms, in the parameter's system unit.
// Valid: at least one band, low < band 0 < band 1 < ... (strictly).
class Bands
{
public:
   struct BandAlarm
   {
      Band band;
      Alarm alarm;

      bool operator==(const BandAlarm&) const = default;
   };

   Bands() = default;
   explicit Bands(float low) noexcept : m_low(low) {}

   float GetLow() const noexcept { return m_low; }
   int GetCount() const noexcept { return static_cast<int>(m_bands.size()); }
   const std::vector<BandAlarm>& GetBands() const noexcept { return m_bands; }

   bool IsValid() const noexcept;
   bool AnyColor() const noexcept;
   float GetHigh() const noexcept;
   common::Range<float> GetRange() const noexcept;
   // (lower end, upper end) of band i; (0, 0) for an index outside the list.
   common::Range<float> GetRange(int i) const noexcept;
   // Band i; an index outside the list gives an empty band with the
   // default alarm.
   const BandAlarm& GetBand(int i) const noexcept;
   const Alarm& GetAlarm(int i) const noexcept;
   int GetColorCount(Color c) const noexcept;
   int FindFirstColorPos(Color c) const noexcept;
   int FindLastColorPos(Color c) const noexcept;
   // The band that holds x: 0 at or below low, the last band above the top
   // (and for NaN). -1 when there are no bands.
   int GetIndex(float x) const noexcept;
   // Colour of GetIndex(x); no colour without bands.
   Color GetColorType(float x) const noexcept;
   // Position 0..1 of x on the scale; 0 when the scale has no width.
   float GetRelative(float x) const noexcept;
   common::Range<float> GetRelativeRange(int i) const noexcept;
   // How far x may move (strictly less) and keep both its band and its
   // place on the scale within relativeStep; off the scale, how far it is
   // from it. 0 for bands that are not valid, for a value that is no number
   // and at a band's edge.
   float GetStillRoom(float x, float relativeStep) const noexcept;
   common::Range<float> GetEditRangeLow(const common::Range<float>& range) const noexcept;
   common::Range<float> GetEditRange(unsigned int i, const common::Range<float>& range, float step) const noexcept;
   // Low and every band value v as ((v - p0) / (p100 - p0)) * 100; a set
   // without bands when p0 and p100 span no range.
   Bands ConvertToPercent(float p0, float p100) const;
   Bands Convert(unit::Key from, unit::Key to) const;

   void SetLow(float low);
   void SetHigh(float high);
   void Append(float value, Color color, float relative);
   void Append(const Band& band, const Alarm& alarm);
   // Before position i; a position past the end appends.
   void Insert(int i, float value, Color color, float relative);
   // Never removes the last band; an index outside the list does nothing.
   void Remove(int i);
   void SetColor(int i, Color color);
   void SetAlarm(int i, const Alarm& alarm);
   // Sets band i's value when it lies within GetEditRange and that range is
   // not empty; false otherwise.
   bool SetValue(int i, float value, const common::Range<float>& range, float step);
   void ResetScales() noexcept;

   bool operator==(const Bands&) const = default;

private:
   bool IsIndex(int i) const noexcept { return i >= 0 && i < GetCount(); }

   float m_low = 0.0f;
   std::vector<BandAlarm> m_bands;
};

} // namespace parameter
