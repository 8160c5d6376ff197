#pragma once

#include "foundation/units/AzimuthRef.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace unit {

// Index into the table of units (0 to 120); -1 means no unit.
using Key = std::int16_t;

inline constexpr Key NoUnit = -1;
inline constexpr int UnitCount = 121;

// Physical dimension of a unit; values of one dimension convert into each other.
enum class Dimension : std::uint32_t
{
   Length = 0,
   Area = 1,
   Volume = 2,
   SecondMomentOfArea = 3,
   Force = 4,
   Moment = 5,
   Pressure = 6,
   Temperature = 7,
   TemperatureDifference = 8,
   Mass = 9,
   Density = 10,
   PerTemperatureDifference = 11,
   Angle = 12,
   ForcePerLength = 13,
   MomentPerLength = 14,
   Speed = 15,
   VolumeFlow = 16,
   Frequency = 17,
   Voltage = 18,
   Current = 19,
   AngularRate = 20,
   Time = 21,
   Acceleration = 22,
   Ratio = 23,
   MassPerArea = 24,
   Power = 25,
};

// One row of the table: x in this unit is x * factor + offset in the base
// unit of its dimension.
struct Unit
{
   const char* signature;
   Dimension dimension;
   float offset;
   float factor;
};

// Frequently used keys.
namespace key {
inline constexpr Key m = 0;
inline constexpr Key ft = 4;
inline constexpr Key feet = 5;
inline constexpr Key km = 6;
inline constexpr Key mi = 7;
inline constexpr Key NM = 8;
inline constexpr Key l = 15;
inline constexpr Key gal = 20;
inline constexpr Key Nm = 33;
inline constexpr Key hPa = 44;
inline constexpr Key inHg = 47;
inline constexpr Key bar = 48;
inline constexpr Key psi = 49;
inline constexpr Key C = 50;
inline constexpr Key F = 51;
inline constexpr Key K = 52;
inline constexpr Key R = 53;
inline constexpr Key kg = 58;
inline constexpr Key lbs = 60;
inline constexpr Key rad = 70;
inline constexpr Key deg = 71;
inline constexpr Key mps = 81;
inline constexpr Key kmh = 82;
inline constexpr Key knots = 83;
inline constexpr Key kts = 84;
inline constexpr Key mph = 85;
inline constexpr Key ftmin = 87;
inline constexpr Key galh = 90;
inline constexpr Key lh = 91;
inline constexpr Key Hz = 92;
inline constexpr Key RPM = 96;
inline constexpr Key V = 98;
inline constexpr Key A = 101;
inline constexpr Key radps = 103;
inline constexpr Key degps = 104;
inline constexpr Key s = 105;
inline constexpr Key min = 106;
inline constexpr Key h = 107;
inline constexpr Key mps2 = 109;
inline constexpr Key G = 110;
inline constexpr Key PPM = 111;
inline constexpr Key percent = 113;
inline constexpr Key ratio = 114;
inline constexpr Key AFR = 115;
inline constexpr Key W = 118;
inline constexpr Key kW = 119;
} // namespace key

constexpr bool IsValidKey(Key k) noexcept
{
   return k >= 0 && k < UnitCount;
}

// The row of a key; null for a key outside 0 to 120.
const Unit* GetUnit(Key k) noexcept;
// The row GetKey finds for the signature, or null.
const Unit* GetUnit(const char* signature) noexcept;
// The first unit with exactly this signature; "SM" is the statute mile;
// -1 for a null or unknown text.
Key GetKey(const char* signature) noexcept;
Key GetKey(std::string_view signature) noexcept;
// The table signature; empty for a key outside the table.
const char* GetSignature(Key k) noexcept;

// (value * from.factor + from.offset - to.offset) / to.factor, in single
// precision. The dimensions are not compared.
float Convert(float value, const Unit& from, const Unit& to) noexcept;
// A key outside the table (-1 among them) on either side returns the value
// unchanged.
float Convert(float value, Key from, Key to) noexcept;
// Intervals (offsets ignored): value * from.factor / to.factor.
float ConvertDifference(float value, const Unit& from, const Unit& to) noexcept;
float ConvertDifference(float value, Key from, Key to) noexcept;

// 1 first glyph form, 2 second glyph form, 3 text signature, 4 text
// signature after one space; anything else gives an empty text.
enum class FormatType : std::uint8_t
{
   Glyph1 = 1,
   Glyph2 = 2,
   Text = 3,
   SpaceText = 4,
};

// Display strings of units and azimuths.
class Formatter
{
public:
   virtual ~Formatter() = default;
   virtual std::string Format(Key k, FormatType type) const = 0;
   virtual std::string GetDegree(vazu::AzimuthRef ref, vazu::AzimuthMode mode) const = 0;
   virtual std::string GetDegree(vazu::AzimuthRef ref) const = 0;

   // Three digits of the azimuth followed by the degree sign of the reference.
   std::string FormatAzimuth(float radians, vazu::AzimuthRef ref) const;
};

// UTF-8 strings; unit symbols and degree signs are private-use characters of
// the display's own font (U+E000 to U+E078).
class FormatterUtf8 : public Formatter
{
public:
   // Private-use code points of the font.
   static constexpr char32_t DegreeMagnetic = 0xE002;
   static constexpr char32_t DegreeTrue = 0xE003;

   // The signature for text: "C" and "F" get the degree sign U+00B0 in
   // front, and a text with a space is cut at its last space ("kWh V" ->
   // "kWh", "% " -> "%").
   static std::string GetSignature(Key k);
   // The font's glyph of a unit (form 1 or 2), 0 where it has none.
   static char32_t GetGlyph(Key k, int form) noexcept;

   std::string Format(Key k, FormatType type) const override;
   std::string GetDegree(vazu::AzimuthRef ref, vazu::AzimuthMode mode) const override;
   std::string GetDegree(vazu::AzimuthRef ref) const override;
};

} // namespace unit
