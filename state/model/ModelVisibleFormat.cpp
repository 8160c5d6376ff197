// The azimuth and the formatted values of the visible model.

#include "state/model/AzimuthText.h"
#include "state/model/ModelVisible.h"

#include "foundation/text/Format.h"
#include "foundation/time/MonotonicClock.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterFunction.h"

#include <cmath>

namespace vazu {

namespace {

constexpr float FeetPerMetre = 3.28084f;

bool IsMagneticReference(const option::ModelBase& options) noexcept
{
   return options.azimuth.magneticReference != 0;
}

} // namespace

// Takes a true azimuth. With the magnetic reference the declination is subtracted, so 5 with a
// declination of 10 becomes -5, which is why the result goes through WrapAzimuth. With the true
// reference the value is returned as it came.
float ModelVisible::ConvertAzimuth(float azimuth) const
{
   if (IsMagneticReference(GetOptionsBase())) {
      return WrapAzimuth(azimuth - GetMagneticDeclination());
   }
   return azimuth;
}

// Picks the source in order: a fresh true heading if the options ask for it, then a fresh magnetic
// heading unless a fresh track is available while moving, then the track. The mode stays Heading
// except on the last path, and time is the chosen sample's own stamp, so its age can be judged
// later.
AzimuthData ModelVisible::GetAzimuthData() const
{
   const option::ModelBase& options = GetOptionsBase();
   const std::uint32_t now = common::GetTime();
   AzimuthData d;
   d.azimuth = 0;
   d.time = now - common::StampedValue<float>::NeverReceivedAgeMs;
   d.declination = GetMagneticDeclination();
   d.reference = IsMagneticReference(options) ? AzimuthRef::MagneticNorth : AzimuthRef::TrueNorth;
   d.mode = AzimuthMode::Heading;
   d.moving = IsMoving();

   if (options.azimuth.headingSource == 0 && m_trueHeading != nullptr) {
      const common::StampedValue<float> heading = m_trueHeading->GetStampedValueSystem(0);
      if (heading.IsFresh(now)) {
         d.azimuth = ConvertAzimuth(heading.value);
         d.time = heading.ms;
         return d;
      }
   }
   const common::StampedValue<float>& track = GetGNSS().GetActive().GetTrack();
   const bool trackFresh = track.IsFresh(now);
   // At standstill a track does not tell where the nose points, so the magnetic heading is
   // preferred even over a fresh track.
   if (!(trackFresh && d.moving) && m_magneticHeading != nullptr) {
      const common::StampedValue<float> heading = m_magneticHeading->GetStampedValueSystem(0);
      if (heading.IsFresh(now)) {
         // The sensor value is magnetic but ConvertAzimuth expects true, so it is made true first;
         // with the magnetic reference the declination then comes off again.
         d.azimuth = ConvertAzimuth(GetTrueFromMagnetic(heading.value));
         d.time = heading.ms;
         return d;
      }
   }
   // Last resort, taken even when the track is stale; d.time is then what shows it.
   d.mode = AzimuthMode::Track;
   d.time = track.ms;
   d.azimuth = ConvertAzimuth(track.value);
   return d;
}

std::string ModelVisible::GetFormattedAzimuth(float azimuth) const
{
   const unit::Formatter* f = format::GetUnitFormatter();
   const AzimuthRef ref = IsMagneticReference(GetOptionsBase()) ? AzimuthRef::MagneticNorth : AzimuthRef::TrueNorth;
   return f != nullptr ? f->FormatAzimuth(ConvertAzimuth(azimuth), ref)
                       : common::FormatAzimuth(ConvertAzimuth(azimuth));
}

std::string ModelVisible::GetFormattedETA(float seconds) const
{
   const float local = GetClock().ConvertDurationToSecondsLocal(seconds);
   // The negated comparison also catches NaN, and the 1e9 bound keeps the rounded value within a
   // 32-bit int for the cast below.
   if (!(std::fabs(local) < 1e9f)) {
      return std::string(format::NoValueText);
   }
   return common::FormatSecs(static_cast<int>(std::lroundf(local)), common::ShowSeconds::No, common::ShowLeadZero::Yes);
}

std::string ModelVisible::GetFormattedDistance(float metres, unit::FormatType type) const
{
   const unit::Key key = GetOptionsBase().units.GetKey(parameter::UnitGroup::Distance);
   return common::FormatDistance(unit::Convert(metres, unit::key::m, key)) + format::FormatUnit(key, type);
}

std::string ModelVisible::GetFormattedSpeed(float metresPerSecond, unit::FormatType type) const
{
   const unit::Key key = GetOptionsBase().units.GetKey(parameter::UnitGroup::Speed);
   return common::FormatFloat(unit::Convert(metresPerSecond, unit::key::mps, key), 0) + format::FormatUnit(key, type);
}

std::string ModelVisible::GetFormattedAltitude(float metres, unit::FormatType type, bool round) const
{
   const unit::Key key = GetOptionsBase().units.GetKey(parameter::UnitGroup::Altitude);
   std::string text;
   if (round) {
      const bool feet = key != unit::key::m;
      const float v = feet ? metres * FeetPerMetre : metres;
      const float step = feet ? 100.0f : 10.0f;
      const float n = std::round(v / step);
      // A value beyond any altitude (or NaN) is not a number to show.
      text = std::fabs(n) < 1e12f ? common::FormatInt(static_cast<std::int64_t>(step * n))
                                  : std::string(format::NoValueText);
   } else {
      text = parameter::Format(metres, parameter::Function::Altitude, unit::key::m, key, false);
   }
   return text + format::FormatUnit(key, type);
}

// Unlike GetFormattedAzimuth this does not consult the unit formatter, and it appends the
// reference mark itself. The azimuth passed in is true.
std::string FormatAzimuthText(const ModelVisible& model, float azimuth)
{
   return common::FormatAzimuth(model.ConvertAzimuth(azimuth))
          + FormatReferenceText(IsMagneticReference(model.GetOptionsBase()) ? AzimuthRef::MagneticNorth
                                                                            : AzimuthRef::TrueNorth);
}

// Only a true azimuth carries a letter; the bare degree sign stands for magnetic.
std::string FormatReferenceText(AzimuthRef reference)
{
   return reference == AzimuthRef::TrueNorth ? "\u00b0T" : "\u00b0";
}

} // namespace vazu
