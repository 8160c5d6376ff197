#pragma once

#include "foundation/units/AzimuthRef.h"

#include <string>

namespace vazu {

class ModelVisible;

// An azimuth as ModelVisible::GetFormattedAzimuth gives it, for the widgets'
// fonts, which lack the panel font's degree glyphs: a plain degree sign with
// "T" after it for a true azimuth ("296°", "296°T").
std::string FormatAzimuthText(const ModelVisible& model, float azimuth);
// The reference as such a text puts it after the digits: "°" or "°T".
std::string FormatReferenceText(AzimuthRef reference);

} // namespace vazu
