#pragma once

#include "state/alarms/AbstractAlarm.h"

namespace vazu::alarms {

// The airspeed and landing-gear alarms. They look at the indicated airspeed
// (and a second parameter where named), not at the condition bits; their
// thresholds are taken from the parameters at construction, in the system
// unit (m/s).
class AirspeedAlarm : public AbstractAlarm
{
public:
   Level GetLevel() const override { return m_level; }
   bool IsEnabled() const override { return true; }
   bool IsExternalSignal() const override { return false; }
   unsigned int GetTriggerDelayMS() const override { return m_delayMs; }
   std::string GetPanicMsg() const override { return m_message; }
   std::string GetAudio() const override { return m_audio; }

   float GetThreshold() const noexcept { return m_threshold; }

protected:
   AirspeedAlarm(const parameter::Parameter* ias, float threshold, Level level, unsigned int delayMs,
                 std::uint32_t holdMs, const char* message, const char* audio);

   // Element 0 of the indicated airspeed and whether it is fresh.
   bool ReadIAS(float& ias) const;
   bool IsParameterValid(const parameter::Parameter* p) const;

   const parameter::Parameter* m_ias;
   float m_threshold;

private:
   Level m_level;
   unsigned int m_delayMs;
   const char* m_message;
   const char* m_audio;
};

// Flaps out (above 0.08) at or above the top of the white arc.
class AlarmFlapOverspeed : public AirspeedAlarm
{
public:
   AlarmFlapOverspeed(const parameter::Parameter* ias, const parameter::Parameter* flaps);

   bool IsCreatable() const override;
   bool IsValid() const override;
   bool IsHigh(ConditionBit bits) const override;

private:
   const parameter::Parameter* m_flaps;
};

// The greater of indicated and true airspeed at or above the never-exceed
// speed (the lower end of the airspeed's final red band).
class AlarmVNE : public AirspeedAlarm
{
public:
   AlarmVNE(const parameter::Parameter* ias, const parameter::Parameter* tas);

   bool IsCreatable() const override;
   bool IsValid() const override;
   // A stale true airspeed is left out.
   bool IsHigh(ConditionBit bits) const override;

private:
   const parameter::Parameter* m_tas;
};

// The airspeed alarms that watch only once armed by the airspeed passing a
// mark (see CheckArmed); their threshold is an attribute of the airspeed.
class ArmedAirspeedAlarm : public AirspeedAlarm
{
public:
   bool IsCreatable() const override;
   bool IsArmed() const noexcept { return m_armed; }

protected:
   using AirspeedAlarm::AirspeedAlarm;

   mutable bool m_armed = false;
};

// At or below Vsw once the aircraft has been faster than Vsw, until it is
// slower than three quarters of it (on the ground). Drives the external signal.
class AlarmStall : public ArmedAirspeedAlarm
{
public:
   explicit AlarmStall(const parameter::Parameter* ias);

   bool IsExternalSignal() const override { return true; }
   bool IsValid() const override;
   bool IsHigh(ConditionBit bits) const override;
};

// The landing-gear alarms: valid while the airspeed parameter is, and
// disarmed by an acknowledgement.
class GearAlarm : public ArmedAirspeedAlarm
{
public:
   void Acknowledge(unsigned int holdMs) override;
   bool IsValid() const override;

protected:
   using ArmedAirspeedAlarm::ArmedAirspeedAlarm;
};

// Above Vle after having been clearly below it (90 %): the gear should be up.
class GearRetracted : public GearAlarm
{
public:
   explicit GearRetracted(const parameter::Parameter* ias);

   bool IsHigh(ConditionBit bits) const override;
};

// Below Vle after having been clearly above it (110 %): the gear should be down.
class GearExtended : public GearAlarm
{
public:
   explicit GearExtended(const parameter::Parameter* ias);

   bool IsHigh(ConditionBit bits) const override;
};

} // namespace vazu::alarms
