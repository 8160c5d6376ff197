#pragma once

#include <string>

namespace scale::style {

// Radial length and pen width of a dash; negative lengths point inward.
struct Dash
{
   float length = 0.0f;
   float width = 0.0f;
};

struct Font
{
   std::string family;
   int pixelSize = 0;
   bool bold = false;
};

// Pen width of an arc.
struct Band
{
   float width = 0.0f;
};

// The look of a scale; offsets are added to the arc's radius (negative:
// toward the centre).
struct Style
{
   Dash major;
   Dash minor;
   float bandWidth = 0.0f;
   Font font;
   float majorOffset = 0.0f;
   float minorOffset = 0.0f;
   float labelOffset = 0.0f;
   float bandOffset = 0.0f;
};

// What the airspeed dial adds: the white arc, V-speed marks and red dashes.
struct StyleIAS
{
   Band white;
   Dash mark;
   float triangleSize = 0.0f; // half the base of a V-speed triangle
   Dash red;
   float whiteOffset = 0.0f;
   float markOffset = 0.0f;
   float triangleOffset = 0.0f;
   float redOffset = 0.0f;
};

} // namespace scale::style
