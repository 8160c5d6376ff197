/*
 * Turns parameter values and azimuths into display text, with labels taken from one process-wide
 * formatter pointer. ToDisplayString checks freshness, ToString fetches the element's value, and
 * ToStringFromSystemUnit converts it and adds the label. The AzimuthData methods read the same
 * pointer for their degree glyphs.
 */
#include "state/format/ValueFormat.h"

#include "state/format/AzimuthData.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterFunction.h"

#include "foundation/text/Format.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::format {

const unit::Formatter* g_pUnitFormatter = nullptr;

void SetUnitFormatter(const unit::Formatter* formatter) noexcept
{
   // Only the pointer is kept, so the formatter must outlive every later call that formats a
   // value.
   g_pUnitFormatter = formatter;
}

const unit::Formatter* GetUnitFormatter() noexcept
{
   return g_pUnitFormatter;
}

std::string FormatUnit(unit::Key key, unit::FormatType type)
{
   return g_pUnitFormatter != nullptr ? g_pUnitFormatter->Format(key, type) : std::string();
}

std::string ToStringFromSystemUnit(const parameter::Parameter& parameter, float value, unit::FormatType type)
{
   // Special values are markers, not quantities, so they are caught before the unit conversion can
   // scale them.
   if (parameter::IsSpecial(value)) {
      return parameter::GetSpecialText(value);
   }
   const float user = parameter.ConvertToUser(value);
   // A percent text unit overrides the pilot's unit, and the one key drives both the digits and
   // the label so that they agree.
   const unit::Key key = parameter.GetTextUnit() == unit::key::percent ? unit::key::percent : parameter.GetUserUnit();
   return parameter::Format(user, parameter.GetFunction(), key) + FormatUnit(key, type);
}

std::string ToString(const parameter::Parameter& parameter, int element, unit::FormatType type)
{
   return ToStringFromSystemUnit(parameter, parameter.GetValueSystem(element), type);
}

std::string ToDisplayString(const parameter::Parameter& parameter, int element, unit::FormatType type)
{
   // The stamp is read per element, so one element can show dashes while another of the same
   // parameter still shows its value.
   if (!common::IsFreshStamp(parameter.GetTimeStamp(element), common::GetTime())) {
      return std::string(NoValueText);
   }
   return ToString(parameter, element, type);
}

} // namespace vazu::format

namespace vazu {

std::string AzimuthData::FormatAzimuth() const
{
   if (mode == AzimuthMode::Track && !moving) {
      return std::string(format::NoValueText);
   }
   return common::FormatAzimuth(azimuth);
}

std::string AzimuthData::FormatRefMode() const
{
   const unit::Formatter* f = format::GetUnitFormatter();
   return f != nullptr ? f->GetDegree(reference, mode) : std::string();
}

std::string AzimuthData::FormatReference() const
{
   const unit::Formatter* f = format::GetUnitFormatter();
   return f != nullptr ? f->GetDegree(reference) : std::string();
}

} // namespace vazu
