#pragma once

// A unit formatter for METAR text tests: each glyph is printed as the unit's
// name (kt, m, hPa), and the units the display font has no glyph for (mm,
// cm, in) print nothing, as on the display.

#include "foundation/units/Unit.h"
#include "weather/MetarElement.h"

#include <string>

namespace weathertest {

class NameFormatter : public unit::Formatter
{
public:
   std::string Format(unit::Key k, unit::FormatType) const override
   {
      switch (k) {
      case unit::key::m: return "m";
      case unit::key::feet: return "ft";
      case unit::key::km: return "km";
      case unit::key::mi: return "mi";
      case unit::key::NM: return "NM";
      case unit::key::hPa: return "hPa";
      case unit::key::inHg: return "inHg";
      case unit::key::C: return "C";
      case unit::key::F: return "F";
      case unit::key::mps: return "m/s";
      case unit::key::kmh: return "km/h";
      case unit::key::kts: return "kt";
      default: return "";
      }
   }
   std::string GetDegree(vazu::AzimuthRef, vazu::AzimuthMode) const override { return ""; }
   std::string GetDegree(vazu::AzimuthRef) const override { return ""; }
};

inline const NameFormatter& Formatter()
{
   static const NameFormatter formatter;
   return formatter;
}

// Metres, knots, hPa, degrees Celsius, feet for heights.
inline vazu::metar::Units Metric()
{
   vazu::metar::Units units;
   units.formatter = &Formatter();
   return units;
}

// Feet and inches for the distances, as for any distance unit but km.
inline vazu::metar::Units Imperial()
{
   vazu::metar::Units units = Metric();
   units.runwayRange = units.visibility = units.waveHeight = units.ceiling = units.colorVisibility = unit::key::feet;
   units.depthSmall = units.depthLarge = 3;
   return units;
}

} // namespace weathertest
