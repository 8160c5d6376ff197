/*
 * Decides when the speed alarms exist, when they can be judged and when their condition is met.
 * The constructors fix the threshold, delays and texts; afterwards IsHigh compares current
 * readings with that threshold. Stall and gear alarms also keep an armed flag, which IsHigh
 * changes through CheckArmed, so calling it has an effect although it is const.
 */
#include "state/alarms/AirspeedGearAlarms.h"

#include "foundation/time/MonotonicClock.h"
#include "state/parameter/Parameter.h"

#include <algorithm>

namespace vazu::alarms {

namespace {

bool IsFreshParameter(const parameter::Parameter* p)
{
   return p != nullptr && IsFreshStamp(p->GetTimeStamp(0), common::GetTime());
}

float Attribute(const parameter::Parameter* p, parameter::Attribute a)
{
   // Without a parameter the threshold becomes 0, which fails the check for more than 1 in
   // ArmedAirspeedAlarm::IsCreatable.
   return p != nullptr ? p->GetAttribute(a, true) : 0.0f;
}

} // namespace

AirspeedAlarm::AirspeedAlarm(const parameter::Parameter* ias, float threshold, Level level, unsigned int delayMs,
                             std::uint32_t holdMs, const char* message, const char* audio)
   : AbstractAlarm(holdMs, false),
     m_ias(ias),
     m_threshold(threshold),
     m_level(level),
     m_delayMs(delayMs),
     m_message(message),
     m_audio(audio)
{
}

bool AirspeedAlarm::ReadIAS(float& ias) const
{
   if (m_ias == nullptr)
      return false;
   const common::StampedValue<float> v = m_ias->GetStampedValueSystem(0);
   // Written even when the reading is stale, so callers must check the result before using it.
   ias = v.value;
   return IsFreshStamp(v.ms, common::GetTime());
}

bool AirspeedAlarm::IsParameterValid(const parameter::Parameter* p) const
{
   return p != nullptr && p->IsValid();
}

AlarmFlapOverspeed::AlarmFlapOverspeed(const parameter::Parameter* ias, const parameter::Parameter* flaps)
   : AirspeedAlarm(ias, parameter::GetWhiteRange(ias, true).second, Level::Warning, 1000, 10000, "Flap overspeed",
                   "Alarm/FlapOverspeed.mp3"),
     m_flaps(flaps)
{
}

bool AlarmFlapOverspeed::IsCreatable() const
{
   return m_threshold > 0.0f && IsParameterValid(m_ias) && IsParameterValid(m_flaps) && !GetPanicMsg().empty();
}

bool AlarmFlapOverspeed::IsValid() const
{
   return IsFreshParameter(m_ias) && IsFreshParameter(m_flaps);
}

bool AlarmFlapOverspeed::IsHigh(ConditionBit) const
{
   if (m_ias == nullptr || m_flaps == nullptr)
      return false;
   // Both limits matter at the edge: flaps at exactly 0.08 do not count as out, a speed exactly at
   // the threshold does.
   return m_flaps->GetValueSystem(0) > 0.08f && m_ias->GetValueSystem(0) >= m_threshold;
}

AlarmVNE::AlarmVNE(const parameter::Parameter* ias, const parameter::Parameter* tas)
   : AirspeedAlarm(ias, parameter::GetVNE(ias), Level::Warning, 1000, 10000, "Airspeed high", ""), m_tas(tas)
{
}

bool AlarmVNE::IsCreatable() const
{
   return IsParameterValid(m_ias) && m_threshold > 0.0f && !GetPanicMsg().empty();
}

bool AlarmVNE::IsValid() const
{
   return IsFreshParameter(m_ias);
}

bool AlarmVNE::IsHigh(ConditionBit) const
{
   if (m_ias == nullptr)
      return false;
   float speed = m_ias->GetValueSystem(0);
   // With a threshold of 80, an indicated 70 and a fresh true airspeed of 82 are high; once the
   // true airspeed is stale, 70 alone decides and is not.
   if (IsFreshParameter(m_tas))
      speed = std::max(speed, m_tas->GetValueSystem(0));
   return speed >= m_threshold;
}

bool ArmedAirspeedAlarm::IsCreatable() const
{
   return m_threshold > 1.0f && IsParameterValid(m_ias) && !GetPanicMsg().empty();
}

AlarmStall::AlarmStall(const parameter::Parameter* ias)
   : ArmedAirspeedAlarm(ias, Attribute(ias, parameter::Attribute::Vsw), Level::Warning, 1000, 0, "STALL, STALL, STALL!",
                        "Alarm/Stall.mp3")
{
}

bool AlarmStall::IsValid() const
{
   return IsFreshParameter(m_ias);
}

bool AlarmStall::IsHigh(ConditionBit) const
{
   float ias = 0.0f;
   if (!ReadIAS(ias))
      return false;
   // With Vsw at 20, a reading of 21 arms the alarm, 19 is then high, and 14 disarms it because it
   // is below 15. A stale reading returns earlier and leaves the armed flag as it was.
   return CheckArmed(m_armed, ias > m_threshold, ias < 0.75f * m_threshold, ias <= m_threshold);
}

void GearAlarm::Acknowledge(unsigned int holdMs)
{
   ArmedAirspeedAlarm::Acknowledge(holdMs);
   // The speed must pass the arming mark again before a new alarm. Update evaluates IsHigh during
   // the hold too, so that can happen before the hold ends.
   m_armed = false;
}

bool GearAlarm::IsValid() const
{
   // Freshness is not required here: with a stale airspeed the alarm is still updated, and IsHigh
   // answers false.
   return IsParameterValid(m_ias);
}

GearRetracted::GearRetracted(const parameter::Parameter* ias)
   : GearAlarm(ias, Attribute(ias, parameter::Attribute::Vle), Level::Caution, 5000, 10000,
               "Check landing gear retracted!", "Alarm/GearRetracted.mp3")
{
}

bool GearRetracted::IsHigh(ConditionBit) const
{
   float ias = 0.0f;
   if (!ReadIAS(ias))
      return false;
   // With Vle at 50, a speed below 45 arms it and one above 50 is high. No speed disarms it.
   return CheckArmed(m_armed, ias<0.9f * m_threshold, false, ias> m_threshold);
}

GearExtended::GearExtended(const parameter::Parameter* ias)
   : GearAlarm(ias, Attribute(ias, parameter::Attribute::Vle), Level::Caution, 10000, 10000,
               "Check landing gear extended!", "Alarm/GearExtended.mp3")
{
}

bool GearExtended::IsHigh(ConditionBit) const
{
   float ias = 0.0f;
   if (!ReadIAS(ias))
      return false;
   // The mirror image: with Vle at 50, a speed above 55 arms it and one below 50 is high.
   return CheckArmed(m_armed, ias > 1.1f * m_threshold, false, ias < m_threshold);
}

} // namespace vazu::alarms
