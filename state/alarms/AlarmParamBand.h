#pragma once

#include "state/alarms/AbstractAlarm.h"
#include "state/parameter/Bands.h"

#include <cstdint>

namespace vazu::alarms {

// The alarm of one coloured band of a parameter, from the band's alarm
// settings: high while the value (or, for a vector, the spread of its
// elements) lies in the band and the band's conditions hold.
class AlarmParamBand : public AbstractAlarm
{
public:
   static constexpr std::uint32_t HoldMs = 30000;

   // The parameter must outlive the alarm (the container's parameters live
   // for the run). The band's settings are copied: the list is rebuilt after
   // any edit of the bands, and a copy cannot dangle in between.
   AlarmParamBand(const parameter::Parameter* parameter, int band);

   Level GetLevel() const override;
   bool IsExternalSignal() const override;
   std::string GetPanicMsg() const override { return m_settings.message; }
   std::string GetAudio() const override { return m_settings.audio; }
   bool IsEnabled() const override;
   bool IsCreatable() const override;
   bool IsValid() const override;
   bool IsHigh(ConditionBit bits) const override;
   unsigned int GetTriggerDelayMS() const override { return m_settings.delay * 1000u; }
   const parameter::Parameter* GetParameter() const override { return m_parameter; }

   int GetBand() const noexcept { return m_band; }
   const parameter::Alarm& GetSettings() const noexcept { return m_settings; }

protected:
   const parameter::Parameter* m_parameter;
   parameter::Alarm m_settings;
   parameter::Color m_color;
   std::uint16_t m_band;
   bool m_multiElement;
   common::Range<float> m_bandRange;
   common::Range<float> m_wholeRange;
};

// A band alarm that watches its (low) band only after the value has once
// been above it, and stops when the value falls through the lower fraction
// of the band: the rotor's low-RPM alarm, quiet while the rotor is stopped.
class AlarmParamBandFromAbove : public AlarmParamBand
{
public:
   AlarmParamBandFromAbove(const parameter::Parameter* parameter, int band, float fraction);

   bool IsHigh(ConditionBit bits) const override;
   bool IsArmed() const noexcept { return m_armed; }

private:
   float m_fraction;
   mutable bool m_armed = false;
};

} // namespace vazu::alarms
