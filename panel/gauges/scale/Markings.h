#pragma once

#include "foundation/units/Range.h"

#include <QRgb>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scale {

// Steps of a scale in label units (values / multiplier).
struct Markings
{
   float majorStep = 0.0f;
   int minorCount = 0; // minor divisions per major step
   float firstLabel = 0.0f;
   float labelStep = 0.0f;
   float multiplier = 1.0f;
   int decimals = 0;
};

enum class Shape : std::uint8_t
{
   Dash = 0,
   Triangle = 1,
   TriangleDot = 2,
};

// A V-speed mark on the airspeed dial; the text is carried, not drawn.
struct VMark
{
   float value = 0.0f; // in the unit of the scale's bands
   QRgb color = 0;
   std::string text;
   Shape shape = Shape::Dash;
};

struct MarkingsIAS
{
   common::Range<float> white;
   std::vector<VMark> marks;
};

} // namespace scale

namespace parameter::gui {

// A colour per parameter::Color (none, red, yellow, green, blue, white).
using Colors = std::array<QRgb, 6>;

// The colours of the painted scales.
inline constexpr Colors ScaleColors = {0x00fffffeu, 0xffe00a0au, 0xfff9de01u, 0xff3bae13u, 0x000000ffu, 0x00ffffffu};

} // namespace parameter::gui
