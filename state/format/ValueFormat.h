#pragma once

#include "foundation/units/Unit.h"

#include <string>
#include <string_view>

namespace parameter {
class Parameter;
}

// Instrument values as text with their unit labels.
namespace vazu::format {

// The process-wide unit formatter; null until the application sets it at
// start. Without it values are written without their unit labels.
extern const unit::Formatter* g_pUnitFormatter;

void SetUnitFormatter(const unit::Formatter* formatter) noexcept;
const unit::Formatter* GetUnitFormatter() noexcept;
// The formatter's label of the unit; empty without a formatter.
std::string FormatUnit(unit::Key key, unit::FormatType type);

// A value in the system unit of the parameter, in the pilot's unit with its
// label; "NC", "Lo" or "Hi" (no label) for the special values.
std::string ToStringFromSystemUnit(const parameter::Parameter& parameter, float value, unit::FormatType type);
std::string ToString(const parameter::Parameter& parameter, int element, unit::FormatType type);

// The text shown in place of a value there is none of (stale, or nothing to
// compute it from) where the screen shows text rather than the cross.
inline constexpr std::string_view NoValueText = "---";

// The one display text of a live element: NoValueText when it is stale (the
// one freshness rule), otherwise ToString.
std::string ToDisplayString(const parameter::Parameter& parameter, int element, unit::FormatType type);

} // namespace vazu::format
