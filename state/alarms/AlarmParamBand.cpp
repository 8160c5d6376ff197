/*
 * Turns one coloured band of a parameter into an alarm. The constructor takes the band's settings,
 * colour and ranges once, and the queries work from those copies, going back to the parameter for
 * what changes, such as its value and time stamp. IsHigh tests the conditions first, then the
 * value or the element spread. The from-above variant puts a stateful gate in front of that same
 * test.
 */
#include "state/alarms/AlarmParamBand.h"

#include "foundation/time/MonotonicClock.h"
#include "state/parameter/Parameter.h"

#include <algorithm>

namespace vazu::alarms {

namespace {

bool Lacks(std::uint16_t required, ConditionBit bits) noexcept
{
   // A required bit absent from bits makes this true: 5 against 1 leaves 4, so the band stays
   // quiet; 5 against 5 leaves 0.
   return (required & ~static_cast<std::uint16_t>(bits)) != 0;
}

} // namespace

AlarmParamBand::AlarmParamBand(const parameter::Parameter* parameter, int band)
   : AbstractAlarm(HoldMs, true),
     m_parameter(parameter),
     m_settings(parameter ? parameter->GetBands().GetAlarm(band) : parameter::Alarm()),
     m_color(parameter ? parameter->GetBands().GetBand(band).band.color : parameter::Color::None),
     m_band(static_cast<std::uint16_t>(band)),
     m_multiElement(parameter && parameter->GetCount() > 1),
     m_bandRange(parameter ? parameter->GetBands().GetRange(band) : common::Range<float>{}),
     m_wholeRange(parameter ? parameter->GetBands().GetRange() : common::Range<float>{})
{
}

Level AlarmParamBand::GetLevel() const
{
   return m_color == parameter::Color::Red ? Level::Warning : Level::Caution;
}

bool AlarmParamBand::IsExternalSignal() const
{
   return (m_settings.signals & static_cast<std::uint16_t>(SignalBit::Raise)) != 0;
}

bool AlarmParamBand::IsEnabled() const
{
   return (m_settings.conditions & static_cast<std::uint16_t>(ConditionBit::Always)) != 0;
}

bool AlarmParamBand::IsCreatable() const
{
   return !m_settings.message.empty() && m_parameter != nullptr && m_parameter->IsValid()
       && (m_color == parameter::Color::Red || m_color == parameter::Color::Yellow);
}

bool AlarmParamBand::IsValid() const
{
   return m_parameter != nullptr && IsFreshStamp(m_parameter->GetTimeStamp(0), common::GetTime());
}

bool AlarmParamBand::IsHigh(ConditionBit bits) const
{
   if (m_parameter == nullptr || Lacks(m_settings.conditions, bits))
      return false;
   if (m_multiElement) {
      const auto [min, max] = m_parameter->GetValueSystemRange();
      if (parameter::IsSpecial(min))
         return false;
      // A strict overlap of the elements' spread with the band: equal
      // elements inside the band do not count.
      return std::min(m_bandRange.maximum, max) > std::max(m_bandRange.minimum, min);
   }
   float v = m_parameter->GetValueSystem(0);
   if (parameter::IsSpecial(v))
      return false;
   // A reading beyond the scale counts as its end: with a scale of 0 to 100 and a band of 90 to
   // 100, 120 becomes 100 and is high.
   v = std::clamp(v, m_wholeRange.minimum, m_wholeRange.maximum);
   return m_bandRange.minimum <= v && v <= m_bandRange.maximum;
}

AlarmParamBandFromAbove::AlarmParamBandFromAbove(const parameter::Parameter* parameter, int band, float fraction)
   : AlarmParamBand(parameter, band), m_fraction(fraction)
{
}

bool AlarmParamBandFromAbove::IsHigh(ConditionBit bits) const
{
   if (m_parameter == nullptr)
      return false;
   const float v = m_parameter->GetValueSystem(0);
   // With a band of 500 to 1500 and a fraction of 0.2, stopped holds at 700 and below. This runs
   // before the conditions are looked at, so the watch follows the value even while they do not
   // hold.
   const bool stopped = v <= m_bandRange.minimum + m_fraction * (m_bandRange.maximum - m_bandRange.minimum);
   // Only an armed watch asks the band itself.
   if (!CheckArmed(m_armed, v > m_bandRange.maximum, stopped, true))
      return false;
   return AlarmParamBand::IsHigh(bits);
}

} // namespace vazu::alarms
