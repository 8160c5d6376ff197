#pragma once

#include "foundation/units/Unit.h"

#include <cstdint>
#include <string>

namespace vazu::metar {

// The kinds of decoded METAR element; the value indexes the title table.
enum class ElementType : int
{
   Wind = 0,
   Clouds = 1,
   Weather = 2,
   RecentWeather = 3,
   ReportTime = 4,
   TrendTime = 5,
   Temperature = 6,
   QNH = 7,
   Visibility = 8,
   RunwayVisualRange = 9,
   RunwayState = 10,
   WindShear = 11,
   SeaSurface = 12,
   NatoColor = 13,
};

// Short texts for lists, long texts for the details; any value but 0 is long.
enum class Length : int
{
   Short = 0,
   Long = 1,
};

// The units the value texts are printed in, and the formatter of their
// glyphs (it must outlive this set).
struct Units
{
   unit::Key pressure = unit::key::hPa;
   unit::Key temperature = unit::key::C;
   unit::Key windSpeed = unit::key::kts;
   unit::Key altitude = unit::key::feet;
   unit::Key runwayRange = unit::key::m;
   unit::Key visibility = unit::key::m;
   unit::Key depthSmall = 2;
   unit::Key depthLarge = 1;
   unit::Key waveHeight = unit::key::m;
   unit::Key ceiling = unit::key::m;
   unit::Key colorVisibility = unit::key::m;
   const unit::Formatter* formatter = nullptr;
};

// The short or long title of an element type (0 to 13).
const char* GetText(ElementType type, Length length) noexcept;

// One decoded group (or list of groups) of a report. It keeps the values as
// reported and prints them anew in whatever units it is asked for.
class AbstractElement
{
public:
   // The prefix letter of a value: "P" more than, "M" less than.
   enum Comparison : int
   {
      None = 0,
      MoreThan = 1,
      LessThan = 2,
   };

   struct Value
   {
      float value = -1.0f;
      Comparison comparison = None;
   };

   AbstractElement() = default;
   AbstractElement(const AbstractElement&) = delete;
   AbstractElement& operator=(const AbstractElement&) = delete;
   virtual ~AbstractElement() = default;

   virtual ElementType GetType() const = 0;
   virtual std::string GetValueShort(const Units& units) const = 0;
   virtual std::string GetValueLong(const Units& units) const = 0;

   std::string GetValue(Length length, const Units& units) const;

   // -1 for an empty text, a text that does not begin with a number ("//")
   // or a number too long for an int; else the number the text begins with.
   static int ToInt(const std::string& text) noexcept;
   // -1.0 for the same cases; else the number the text begins with.
   static float ToFloat(const std::string& text) noexcept;
   // -1.0 stays -1.0 (missing); else the value in the other unit, rounded to
   // a whole number, halves away from zero.
   static float Convert(const float& value, unit::Key from, unit::Key to) noexcept;
   // "KT", "MPS", "KPH", "FT"; -1 for anything else.
   static unit::Key GetKeyFromMetarUnits(const std::string& text) noexcept;
   // The eight-point sector of a direction (0 N ... 7 NW).
   static int MapDegreesToDirection(int degrees) noexcept;
   static std::string GetOrdinalNumber(int number);
   // The text followed directly by the unit's glyph (none for mm, cm, in).
   static std::string GetValueUnit(const std::string& text, unit::Key key, const unit::Formatter* formatter);
   static std::string GetValueUnit(int value, unit::Key key, const unit::Formatter* formatter);
   // "more than " or "less than " before the number when compared.
   static std::string GetComparisonValue(int value, Comparison comparison);
   // Removes a final ", ".
   static void TrimEnd(std::string& text);
   // A whole converted value as an int, clamped to the int range.
   static int ToWhole(float value) noexcept;
};

} // namespace vazu::metar
