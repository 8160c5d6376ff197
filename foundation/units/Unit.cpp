/*
 * Holds the table of units, converts values between them and turns keys into text or font glyphs.
 * A key is the row number in s_aUnit, so inserting or moving a row breaks the constants in
 * namespace key, the glyph table and the unit groups, which repeat these numbers. Conversion
 * passes through the base unit of a dimension; the bases don't combine across dimensions, as
 * volume is in m3 but flow in l/s. Lookups answer a bad key with null or an empty string, and
 * conversions return the value unchanged.
 */
#include "foundation/units/Unit.h"

#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/text/Utf8.h"

#include <cstring>

   namespace unit
{

   namespace {

   using D = Dimension;

   // Factors are those of the SI definitions (checked against GNU units).
   // Temperatures are based on degrees Celsius: 0 K is -273.15 C. "RPM" and
   // "Prop243" (the propeller of a 2.43 reduction gearbox) are per-minute units
   // of frequency.
   constexpr Unit s_aUnit[UnitCount] = {
      {"m", D::Length, 0.0f, 1.0f},
      {"cm", D::Length, 0.0f, 0.01f},
      {"mm", D::Length, 0.0f, 0.001f},
      {"in", D::Length, 0.0f, 0.0254f},
      {"ft", D::Length, 0.0f, 0.3048f},
      {"feet", D::Length, 0.0f, 0.3048f},
      {"km", D::Length, 0.0f, 1000.0f},
      {"mi", D::Length, 0.0f, 1609.344f},
      {"NM", D::Length, 0.0f, 1852.0f},
      {"mm2", D::Area, 0.0f, 0.000001f},
      {"cm2", D::Area, 0.0f, 0.0001f},
      {"m2", D::Area, 0.0f, 1.0f},
      {"in2", D::Area, 0.0f, 0.00064516f},
      {"ft2", D::Area, 0.0f, 0.09290304f},
      {"m3", D::Volume, 0.0f, 1.0f},
      {"l", D::Volume, 0.0f, 0.001f},
      {"cm3", D::Volume, 0.0f, 0.000001f},
      {"mm3", D::Volume, 0.0f, 0.000000001f},
      {"in3", D::Volume, 0.0f, 0.000016387064f},
      {"ft3", D::Volume, 0.0f, 0.028316847f},
      {"gal", D::Volume, 0.0f, 0.0037854118f},
      {"kWh V", D::Volume, 0.0f, 0.001f}, // electric energy as fuel: 1 kWh as 1 l
      {"cm4", D::SecondMomentOfArea, 0.0f, 0.00000001f},
      {"m4", D::SecondMomentOfArea, 0.0f, 1.0f},
      {"in4", D::SecondMomentOfArea, 0.0f, 4.1623143e-07f},
      {"ft4", D::SecondMomentOfArea, 0.0f, 0.0086309748f},
      {"N", D::Force, 0.0f, 0.001f},
      {"kN", D::Force, 0.0f, 1.0f},
      {"MN", D::Force, 0.0f, 1000.0f},
      {"lbf", D::Force, 0.0f, 0.0044482216f},
      {"klbf", D::Force, 0.0f, 4.4482216f},
      {"kNcm", D::Moment, 0.0f, 0.01f},
      {"kNm", D::Moment, 0.0f, 1.0f},
      {"Nm", D::Moment, 0.0f, 0.001f},
      {"klbf ft", D::Moment, 0.0f, 1.3558180f},
      {"klbf in", D::Moment, 0.0f, 0.11298483f},
      {"kN/m2", D::Pressure, 0.0f, 1.0f},
      {"Pa", D::Pressure, 0.0f, 0.001f},
      {"N/m2", D::Pressure, 0.0f, 0.001f},
      {"N/cm2", D::Pressure, 0.0f, 10.0f},
      {"N/mm2", D::Pressure, 0.0f, 1000.0f},
      {"kN/cm2", D::Pressure, 0.0f, 10000.0f},
      {"klbf/in2", D::Pressure, 0.0f, 6894.7573f},
      {"klbf/ft2", D::Pressure, 0.0f, 47.880259f},
      {"hPa", D::Pressure, 0.0f, 0.1f},
      {"kPa", D::Pressure, 0.0f, 1.0f},
      {"mmHg", D::Pressure, 0.0f, 0.13332239f},
      {"inHg", D::Pressure, 0.0f, 3.3863886f},
      {"bar", D::Pressure, 0.0f, 100.0f},
      {"psi", D::Pressure, 0.0f, 6.8947573f},
      {"C", D::Temperature, 0.0f, 1.0f},
      {"F", D::Temperature, -17.777778f, 0.55555556f},
      {"K", D::Temperature, -273.15f, 1.0f},
      {"R", D::Temperature, -273.15f, 0.55555556f},
      {"dC", D::TemperatureDifference, 0.0f, 1.0f},
      {"dF", D::TemperatureDifference, 0.0f, 0.55555556f},
      {"dK", D::TemperatureDifference, 0.0f, 1.0f},
      {"dR", D::TemperatureDifference, 0.0f, 0.55555556f},
      {"kg", D::Mass, 0.0f, 1.0f},
      {"g", D::Mass, 0.0f, 0.001f},
      {"lbs", D::Mass, 0.0f, 0.45359237f},
      {"oz", D::Mass, 0.0f, 0.028349523f},
      {"kg/m3", D::Density, 0.0f, 1.0f},
      {"g/cm3", D::Density, 0.0f, 1000.0f},
      {"lb/ft3", D::Density, 0.0f, 16.018463f},
      {"oz/in3", D::Density, 0.0f, 1729.994f},
      {"1/dC", D::PerTemperatureDifference, 0.0f, 1.0f},
      {"1/dF", D::PerTemperatureDifference, 0.0f, 1.8f},
      {"1/dK", D::PerTemperatureDifference, 0.0f, 1.0f},
      {"1/dR", D::PerTemperatureDifference, 0.0f, 1.8f},
      {"rad", D::Angle, 0.0f, 1.0f},
      {"deg", D::Angle, 0.0f, 0.017453292f},
      {"grad", D::Angle, 0.0f, 0.015707963f},
      {"kN/cm", D::ForcePerLength, 0.0f, 1.0f},
      {"kN/m", D::ForcePerLength, 0.0f, 0.01f},
      {"klbf/ft", D::ForcePerLength, 0.0f, 0.14593903f},
      {"klbf/in", D::ForcePerLength, 0.0f, 1.7512684f},
      {"kNcm/cm", D::MomentPerLength, 0.0f, 1.0f},
      {"kNm/m", D::MomentPerLength, 0.0f, 1.0f},
      {"klbf ft/ft", D::MomentPerLength, 0.0f, 4.4482216f},
      {"klbf in/in", D::MomentPerLength, 0.0f, 4.4482216f},
      {"m/s", D::Speed, 0.0f, 1.0f},
      {"km/h", D::Speed, 0.0f, 0.27777778f},
      {"knots", D::Speed, 0.0f, 0.51444444f},
      {"kts", D::Speed, 0.0f, 0.51444444f},
      {"mph", D::Speed, 0.0f, 0.44704f},
      {"m/min", D::Speed, 0.0f, 0.016666667f},
      {"ft/min", D::Speed, 0.0f, 0.00508f},
      {"kW VF", D::VolumeFlow, 0.0f, 0.00027777778f}, // electric power as fuel flow: 1 kW as 1 l/h
      {"l/s", D::VolumeFlow, 0.0f, 1.0f},
      {"gal/h", D::VolumeFlow, 0.0f, 0.0010515033f},
      {"l/h", D::VolumeFlow, 0.0f, 0.00027777778f},
      {"Hz", D::Frequency, 0.0f, 1.0f},
      {"kHz", D::Frequency, 0.0f, 1000.0f},
      {"MHz", D::Frequency, 0.0f, 1000000.0f},
      {"GHz", D::Frequency, 0.0f, 1000000000.0f},
      {"RPM", D::Frequency, 0.0f, 0.016666667f},
      {"Prop243", D::Frequency, 0.0f, 0.0405f},
      {"V", D::Voltage, 0.0f, 1.0f},
      {"kV", D::Voltage, 0.0f, 1000.0f},
      {"mV", D::Voltage, 0.0f, 0.001f},
      {"A", D::Current, 0.0f, 1.0f},
      {"mA", D::Current, 0.0f, 0.001f},
      {"rad/s", D::AngularRate, 0.0f, 1.0f},
      {"deg/s", D::AngularRate, 0.0f, 0.017453292f},
      {"s", D::Time, 0.0f, 1.0f},
      {"min", D::Time, 0.0f, 60.0f},
      {"h", D::Time, 0.0f, 3600.0f},
      {"msec", D::Time, 0.0f, 0.001f},
      {"m/s2", D::Acceleration, 0.0f, 1.0f},
      {"G", D::Acceleration, 0.0f, 9.80665f},
      {"PPM", D::Ratio, 0.0f, 0.000001f},
      {"\xE2\x80\xB0 ", D::Ratio, 0.0f, 0.001f}, // per mille sign and a space
      {"% ", D::Ratio, 0.0f, 0.01f},
      {"/", D::Ratio, 0.0f, 1.0f},
      {"AFR", D::Ratio, 0.0f, 0.068027211f}, // lambda 1 is an air-fuel ratio of 14.7
      {"kg/m2", D::MassPerArea, 0.0f, 1.0f},
      {"lbs/ft2", D::MassPerArea, 0.0f, 4.8824276f},
      {"W", D::Power, 0.0f, 1.0f},
      {"kW", D::Power, 0.0f, 1000.0f},
      {"HP", D::Power, 0.0f, 745.7f},
   };

   // Glyphs of the font: first and second form of each unit's symbol.
   struct Glyphs
   {
      // Row number in s_aUnit, written out by hand; the compiler doesn't notice when the two
      // tables drift apart.
      Key key;
      char16_t first;
      char16_t second;
   };

   // Sparse and searched by key, not indexed. Units with two signatures share their symbols: 4 and
   // 5 (ft, feet), 83 and 84 (knots, kts). A unit without a row here gets 0 from GetGlyph.
   constexpr Glyphs g_aSL[] = {
      {0, 0xE026, 0xE021},   {4, 0xE029, 0xE024},   {5, 0xE029, 0xE024},   {6, 0xE025, 0xE020},   {7, 0xE028, 0xE023},
      {8, 0xE027, 0xE022},   {15, 0xE044, 0xE040},  {20, 0xE045, 0xE041},  {44, 0xE034, 0xE030},  {47, 0xE035, 0xE031},
      {48, 0xE036, 0xE032},  {49, 0xE037, 0xE033},  {50, 0xE000, 0xE000},  {51, 0xE001, 0xE001},  {71, 0xE008, 0xE008},
      {81, 0xE016, 0xE011},  {82, 0xE015, 0xE010},  {83, 0xE017, 0xE012},  {84, 0xE017, 0xE012},  {85, 0xE018, 0xE013},
      {87, 0xE019, 0xE014},  {90, 0xE047, 0xE043},  {91, 0xE046, 0xE042},  {98, 0xE071, 0xE061},  {101, 0xE070, 0xE060},
      {105, 0xE073, 0xE063}, {106, 0xE074, 0xE064}, {107, 0xE072, 0xE062}, {110, 0xE075, 0xE065}, {112, 0xE077, 0xE067},
      {113, 0xE076, 0xE066}, {115, 0xE078, 0xE068},
   };

   // Degree signs by reference and mode (aRM).
   constexpr char32_t DegreeMagneticTrack = 0xE009;
   // The four signs with a mode tell heading from track; DegreeMagnetic and DegreeTrue in the
   // class serve callers that know just the reference.
   constexpr char32_t DegreeMagneticHeading = 0xE00A;
   constexpr char32_t DegreeTrueTrack = 0xE00B;
   constexpr char32_t DegreeTrueHeading = 0xE00C;

   // A standard Unicode character, unlike the private-use codes above, so the text forms don't
   // depend on the display's own font.
   constexpr char32_t DegreeSign = 0x00B0;

   } // namespace

   // The pointer leads into the constant table: it stays valid for the whole run and must not be
   // freed.
   const Unit* GetUnit(Key k) noexcept
   {
      return IsValidKey(k) ? &s_aUnit[k] : nullptr;
   }

   // A null or unknown signature becomes NoUnit in GetKey, which the overload above turns into
   // null.
   const Unit* GetUnit(const char* signature) noexcept
   {
      return GetUnit(GetKey(signature));
   }

   Key GetKey(const char* signature) noexcept
   {
      // Must come before the conversion below: building a string_view from a null pointer is
      // undefined.
      if (signature == nullptr)
         return NoUnit;
      return GetKey(std::string_view(signature));
   }

   // Scans from row 0 and compares the text exactly, case and spaces included. Case alone
   // separates "NM" (8, a length) from "Nm" (33, a moment), and "%" finds nothing because the
   // row's signature is "% " with a space.
   Key GetKey(std::string_view signature) noexcept
   {
      for (Key k = 0; k < UnitCount; ++k)
         if (signature == s_aUnit[k].signature)
            return k;
      // An alias without a row of its own: GetSignature gives "mi" back for this key, not "SM".
      if (signature == "SM")
         return key::mi;
      return NoUnit;
   }

   const char* GetSignature(Key k) noexcept
   {
      return IsValidKey(k) ? s_aUnit[k].signature : "";
   }

   // Takes the value to the base unit, then from there to the target. For 212 F to K, 212 * 0.5556
   // - 17.78 = 100 in degrees Celsius, then (100 + 273.15) / 1 = 373.15. Both offsets are in the
   // base unit, so they are applied after the first factor and before the division. The table has
   // no factor of 0; a Unit built by a caller must keep to that as well.
   float Convert(float value, const Unit& from, const Unit& to) noexcept
   {
      return (value * from.factor + from.offset - to.offset) / to.factor;
   }

   float Convert(float value, Key from, Key to) noexcept
   {
      // The caller gets no sign that nothing was converted, so the number still counts in its old
      // unit.
      if (!IsValidKey(from) || !IsValidKey(to))
         return value;
      return Convert(value, s_aUnit[from], s_aUnit[to]);
   }

   // For spans such as a temperature rise: 18 F becomes 18 * 0.5556 = 10 C, where Convert would
   // give -7.78. Between units with offset 0 the two functions agree.
   float ConvertDifference(float value, const Unit& from, const Unit& to) noexcept
   {
      return value * from.factor / to.factor;
   }

   float ConvertDifference(float value, Key from, Key to) noexcept
   {
      if (!IsValidKey(from) || !IsValidKey(to))
         return value;
      return ConvertDifference(value, s_aUnit[from], s_aUnit[to]);
   }

   // The sign comes from the virtual GetDegree, so the derived class decides how it is encoded.
   // The prefix common:: is required, because inside the class the plain name finds this member
   // and not the free function.
   std::string Formatter::FormatAzimuth(float radians, vazu::AzimuthRef ref) const
   {
      return common::FormatAzimuth(radians) + GetDegree(ref);
   }

   std::string FormatterUtf8::GetSignature(Key k)
   {
      if (!IsValidKey(k))
         return {};
      std::string s;
      // K and R are temperatures too but are shown without the sign.
      if (k == key::C || k == key::F)
         utf8::AppendToString(s, DegreeSign);
      s += s_aUnit[k].signature;
      // Different rows can end up with the same text: "kW VF" (88) becomes "kW", just like row
      // 119. GetKey on the shortened text would then find the power unit, so keep the key and not
      // this string.
      const auto space = s.rfind(' ');
      if (space != std::string::npos)
         s.resize(space);
      return s;
   }

   char32_t FormatterUtf8::GetGlyph(Key k, int form) noexcept
   {
      for (const Glyphs& g : g_aSL)
         if (g.key == k)
            return form == 1 ? g.first : (form == 2 ? g.second : 0);
      return 0;
   }

   std::string FormatterUtf8::Format(Key k, FormatType type) const
   {
      // NoUnit is an ordinary case and stays silent, while another key outside the table is
      // logged.
      if (k == NoUnit)
         return {};
      if (!IsValidKey(k)) {
         TARVO_WARN(foundation, "Index too large for format table.");
         return {};
      }
      switch (type) {
      case FormatType::Glyph1:
      case FormatType::Glyph2: {
         // 0 marks a missing glyph and is not encoded as a character. The string is then empty, so
         // a caller that needs some symbol has to ask for the text form itself.
         const char32_t glyph = GetGlyph(k, type == FormatType::Glyph1 ? 1 : 2);
         return glyph != 0 ? utf8::ToString(glyph) : std::string();
      }
      case FormatType::Text: return GetSignature(k);
      // Can be appended directly to a number: key 50 gives a space, the degree sign and C.
      case FormatType::SpaceText: {
         // Not " " + text: GCC 12 at -O3 warns of a bogus memcpy bound there.
         std::string text(1, ' ');
         text += GetSignature(k);
         return text;
      }
      }
      // Reached by a value outside the enum, for instance one cast from an integer.
      return {};
   }

   std::string FormatterUtf8::GetDegree(vazu::AzimuthRef ref, vazu::AzimuthMode mode) const
   {
      const bool track = mode == vazu::AzimuthMode::Track;
      // A reference other than MagneticNorth is treated as true north, here and in the overload
      // below.
      if (ref == vazu::AzimuthRef::MagneticNorth)
         return utf8::ToString(track ? DegreeMagneticTrack : DegreeMagneticHeading);
      return utf8::ToString(track ? DegreeTrueTrack : DegreeTrueHeading);
   }

   std::string FormatterUtf8::GetDegree(vazu::AzimuthRef ref) const
   {
      return utf8::ToString(ref == vazu::AzimuthRef::MagneticNorth ? DegreeMagnetic : DegreeTrue);
   }

} // namespace unit
