/*
 * Holds the unit table to two independent sources: the GNU units program, run as a child process,
 * and a second copy of the table written out here. Both lists are matched to the unit table by
 * position, which is the key, so a unit added or moved there must be added or moved here too. The
 * other tests work through fixed examples of conversion, lookup by name and the formatter's texts
 * and glyphs. Keys outside the table are among the examples, because the calls answer them with a
 * neutral value.
 */
#include "foundation/text/Utf8.h"
#include "foundation/units/Unit.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

// The tables below are laid out by hand, row by row as they are read.
// clang-format off

namespace {

// How GNU units writes each unit of the table, in key order, and the unit of
// its dimension that has factor 1 here. Temperatures are absolute and use
// GNU units' temperature functions. Empty: GNU units cannot express it.
struct Peer
{
   // The test reads the first character, so a unit without a peer needs an empty text here and not
   // a null pointer.
   const char* expression;
   // Must be as large as the unit BaseKey finds for the dimension, since both results are compared
   // as plain numbers. For moments that is kN m, so "kN cm" has to come out as 0.01 on both sides.
   const char* base;
};

// The place in the list is the key: "ft" stands twice because keys 4 and 5 are "ft" and "feet".
constexpr Peer aPeer[unit::UnitCount] = {
   {"m", "m"},             {"cm", "m"},            {"mm", "m"},              {"inch", "m"},
   {"ft", "m"},            {"ft", "m"},            {"km", "m"},              {"mile", "m"},
   {"nmile", "m"},         {"mm^2", "m^2"},        {"cm^2", "m^2"},          {"m^2", "m^2"},
   {"inch^2", "m^2"},      {"ft^2", "m^2"},        {"m^3", "m^3"},           {"liter", "m^3"},
   {"cm^3", "m^3"},        {"mm^3", "m^3"},        {"inch^3", "m^3"},        {"ft^3", "m^3"},
   {"gallon", "m^3"},      {"", ""},               {"cm^4", "m^4"},          {"m^4", "m^4"},
   {"inch^4", "m^4"},      {"ft^4", "m^4"},        {"N", "kN"},              {"kN", "kN"},
   {"MN", "kN"},           {"lbf", "kN"},          {"klbf", "kN"},           {"kN cm", "kN m"},
   {"kN m", "kN m"},       {"N m", "kN m"},        {"klbf ft", "kN m"},      {"klbf inch", "kN m"},
   {"kN/m^2", "kPa"},      {"Pa", "kPa"},          {"N/m^2", "kPa"},         {"N/cm^2", "kPa"},
   {"N/mm^2", "kPa"},      {"kN/cm^2", "kPa"},     {"klbf/inch^2", "kPa"},   {"klbf/ft^2", "kPa"},
   {"hPa", "kPa"},         {"kPa", "kPa"},         {"mmHg", "kPa"},          {"inHg", "kPa"},
   {"bar", "kPa"},         {"psi", "kPa"},         {"tempC", "tempC"},       {"tempF", "tempC"},
   {"tempK", "tempC"},     {"tempR", "tempC"},     {"K", "K"},               {"degF", "K"},
   {"K", "K"},             {"degR", "K"},          {"kg", "kg"},             {"gram", "kg"},
   {"lb", "kg"},           {"oz", "kg"},           {"kg/m^3", "kg/m^3"},     {"g/cm^3", "kg/m^3"},
   {"lb/ft^3", "kg/m^3"},  {"oz/inch^3", "kg/m^3"}, {"1/K", "1/K"},          {"1/degF", "1/K"},
   {"1/K", "1/K"},         {"1/degR", "1/K"},      {"radian", "radian"},     {"degree", "radian"},
   {"gon", "radian"},      {"kN/cm", "kN/cm"},     {"kN/m", "kN/cm"},        {"klbf/ft", "kN/cm"},
   {"klbf/inch", "kN/cm"}, {"kN cm/cm", "kN"},     {"kN m/m", "kN"},         {"klbf ft/ft", "kN"},
   {"klbf inch/inch", "kN"}, {"m/s", "m/s"},       {"km/hr", "m/s"},         {"knot", "m/s"},
   {"knot", "m/s"},        {"mph", "m/s"},         {"m/min", "m/s"},         {"ft/min", "m/s"},
   {"", ""},               {"liter/s", "liter/s"}, {"gallon/hr", "liter/s"}, {"liter/hr", "liter/s"},
   {"Hz", "Hz"},           {"kHz", "Hz"},          {"MHz", "Hz"},            {"GHz", "Hz"},
   {"1/min", "Hz"},        {"2.43/min", "Hz"},     {"V", "V"},               {"kV", "V"},
   {"mV", "V"},            {"A", "A"},             {"mA", "A"},              {"radian/s", "radian/s"},
   {"degree/s", "radian/s"}, {"s", "s"},           {"min", "s"},             {"hr", "s"},
   {"ms", "s"},            {"m/s^2", "m/s^2"},     {"gravity", "m/s^2"},     {"ppm", "1"},
   {"0.001", "1"},         {"percent", "1"},       {"1", "1"},               {"1/14.7", "1"},
   {"kg/m^2", "kg/m^2"},   {"lb/ft^2", "kg/m^2"},  {"W", "W"},               {"kW", "W"},
   {"hp", "W"},
};

// float carries about 6e-8 of relative error; a wrong digit in a factor or
// an offset of 273.16 in place of 273.15 lies far above this.
constexpr double Tolerance = 5e-7;

// Runs units once and returns the number it prints for have expressed in want. No answer within
// ten seconds, an exit code other than 0 and output that is no number all give nullopt, so the
// caller has one case to test.
std::optional<double> AskUnits(const std::string& have, const std::string& want)
{
   QProcess p;
   // -t cuts the output down to the bare number, and -d 15 asks for more digits than a float
   // holds, so rounding in the text does not disturb the comparison. The arguments go as a list
   // without a shell, so blanks, brackets and carets need no quoting.
   p.start("units", {"-t", "-d", "15", QString::fromStdString(have), QString::fromStdString(want)});
   if (!p.waitForFinished(10000) || p.exitCode() != 0)
      return std::nullopt;
   bool ok = false;
   // QByteArray reads the number in the C locale, so a system locale with a decimal comma makes no
   // difference.
   const double v = p.readAllStandardOutput().trimmed().toDouble(&ok);
   return ok ? std::optional<double>(v) : std::nullopt;
}

// Finds the first key of the dimension with factor 1 and offset 0. The offset matters for
// temperatures: Kelvin has factor 1 as well, and Celsius is the match. For pressure kN/m2 comes
// before kPa, which is the same size. Both numbers are exact in float, so == can be used.
unit::Key BaseKey(unit::Dimension d)
{
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      const unit::Unit* u = unit::GetUnit(k);
      if (u->dimension == d && u->factor == 1.0f && u->offset == 0.0f)
         return k;
   }
   return unit::NoUnit;
}

// The allowed error grows with the expected value but stays at 5e-7 below 1, so an expected 0 can
// still be met. For -273.15 it is about 1.4e-4, and an offset wrong by 0.01 stands out.
void ExpectClose(double ours, double peer, const std::string& what)
{
   EXPECT_NEAR(ours, peer, Tolerance * std::max(1.0, std::fabs(peer))) << what;
}

} // namespace

TEST(Units, EveryFactorAgreesWithGnuUnits)
{
   if (QStandardPaths::findExecutable("units").isEmpty())
      GTEST_SKIP() << "GNU units is not installed";
   int checked = 0;
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      const Peer& peer = aPeer[k];
      if (*peer.expression == '\0')
         continue;
      const unit::Unit* u = unit::GetUnit(k);
      const unit::Key base = BaseKey(u->dimension);
      // Convert returns its input unchanged for NoUnit, so without a base the comparisons below
      // would say nothing about the factor.
      ASSERT_NE(base, unit::NoUnit) << u->signature;
      const std::string name = u->signature;
      if (u->dimension == unit::Dimension::Temperature) {
         // One point cannot tell a wrong offset from a wrong factor, so two are taken. For
         // Fahrenheit, 0 gives the offset, -17.78, and 100 gives 37.78, which is the offset plus
         // 100 times the factor.
         for (double v : {0.0, 100.0}) {
            const std::string have = std::string(peer.expression) + "(" + std::to_string(v) + ")";
            const auto expected = AskUnits(have, peer.base);
            ASSERT_TRUE(expected.has_value()) << have;
            ExpectClose(unit::Convert(static_cast<float>(v), k, base), *expected, name + " at " + std::to_string(v));
         }
      } else {
         const auto expected = AskUnits(std::string("1 ") + peer.expression, peer.base);
         ASSERT_TRUE(expected.has_value()) << peer.expression;
         ExpectClose(unit::Convert(1.0f, k, base), *expected, name);
         // At 1 the result is factor plus offset, so the comparison above speaks for the factor
         // alone if the offset is 0.
         EXPECT_EQ(u->offset, 0.0f) << name;
      }
      ++checked;
   }
   // Keeps a row that was emptied by mistake from dropping out unnoticed. The two without a peer
   // are "kWh V" and "kW VF", which leaves 119 of 121.
   EXPECT_EQ(checked, unit::UnitCount - 2);
}

// The unit table whole: the signature by which settings and layouts name a
// unit, its dimension, and the factor and offset into the dimension's base.
TEST(Units, EveryRowWhole)
{
   struct Row
   {
      const char* signature;
      int dimension;
      // Added after the factor is applied: 212 F is 212 * 0.5555556 - 17.777779 = 100 C. In the
      // rows it stands before the factor, the reverse of the order of use.
      double offset;
      double factor;
   };
   // Signatures are compared byte by byte, so the blank that ends the per mille and percent rows
   // counts.
   static const Row rows[] = {
      {"m", 0, 0, 1},
      {"cm", 0, 0, 0.01},
      {"mm", 0, 0, 0.001},
      {"in", 0, 0, 0.0254},
      {"ft", 0, 0, 0.3048},
      {"feet", 0, 0, 0.3048},
      {"km", 0, 0, 1000},
      {"mi", 0, 0, 1609.344},
      {"NM", 0, 0, 1852},
      {"mm2", 1, 0, 0.000001},
      {"cm2", 1, 0, 0.0001},
      {"m2", 1, 0, 1},
      {"in2", 1, 0, 0.00064516},
      {"ft2", 1, 0, 0.09290304},
      {"m3", 2, 0, 1},
      {"l", 2, 0, 0.001},
      {"cm3", 2, 0, 0.000001},
      {"mm3", 2, 0, 0.000000001},
      {"in3", 2, 0, 0.000016387065},
      {"ft3", 2, 0, 0.028316846},
      {"gal", 2, 0, 0.0037854118},
      {"kWh V", 2, 0, 0.001},
      {"cm4", 3, 0, 0.00000001},
      {"m4", 3, 0, 1},
      {"in4", 3, 0, 4.1623142e-07},
      {"ft4", 3, 0, 0.008630975},
      {"N", 4, 0, 0.001},
      {"kN", 4, 0, 1},
      {"MN", 4, 0, 1000},
      {"lbf", 4, 0, 0.004448222},
      {"klbf", 4, 0, 4.448222},
      {"kNcm", 5, 0, 0.01},
      {"kNm", 5, 0, 1},
      {"Nm", 5, 0, 0.001},
      {"klbf ft", 5, 0, 1.355818},
      {"klbf in", 5, 0, 0.112984836},
      {"kN/m2", 6, 0, 1},
      {"Pa", 6, 0, 0.001},
      {"N/m2", 6, 0, 0.001},
      {"N/cm2", 6, 0, 10},
      {"N/mm2", 6, 0, 1000},
      {"kN/cm2", 6, 0, 10000},
      {"klbf/in2", 6, 0, 6894.758},
      {"klbf/ft2", 6, 0, 47.880264},
      {"hPa", 6, 0, 0.1},
      {"kPa", 6, 0, 1},
      {"mmHg", 6, 0, 0.133322},
      {"inHg", 6, 0, 3.386388},
      {"bar", 6, 0, 100},
      {"psi", 6, 0, 6.894757},
      {"C", 7, 0, 1},
      {"F", 7, -17.777779, 0.5555556},
      {"K", 7, -273.16, 1},
      {"R", 7, -273.16, 0.5555556},
      {"dC", 8, 0, 1},
      {"dF", 8, 0, 0.5555556},
      {"dK", 8, 0, 1},
      {"dR", 8, 0, 0.5555556},
      {"kg", 9, 0, 1},
      {"g", 9, 0, 0.001},
      {"lbs", 9, 0, 0.45359236},
      {"oz", 9, 0, 0.028349523},
      {"kg/m3", 10, 0, 1},
      {"g/cm3", 10, 0, 1000},
      {"lb/ft3", 10, 0, 16.018463},
      {"oz/in3", 10, 0, 1729.994},
      {"1/dC", 11, 0, 1},
      {"1/dF", 11, 0, 1.8},
      {"1/dK", 11, 0, 1},
      {"1/dR", 11, 0, 1.8},
      {"rad", 12, 0, 1},
      {"deg", 12, 0, 0.017453292},
      {"grad", 12, 0, 0.015707964},
      {"kN/cm", 13, 0, 1},
      {"kN/m", 13, 0, 0.01},
      {"klbf/ft", 13, 0, 0.14593904},
      {"klbf/in", 13, 0, 1.7512685},
      {"kNcm/cm", 14, 0, 1},
      {"kNm/m", 14, 0, 1},
      {"klbf ft/ft", 14, 0, 4.448222},
      {"klbf in/in", 14, 0, 4.448222},
      {"m/s", 15, 0, 1},
      {"km/h", 15, 0, 0.2777778},
      {"knots", 15, 0, 0.5144445},
      {"kts", 15, 0, 0.5144445},
      {"mph", 15, 0, 0.44704},
      {"m/min", 15, 0, 0.016666668},
      {"ft/min", 15, 0, 0.00508},
      {"kW VF", 16, 0, 0.00027777778},
      {"l/s", 16, 0, 1},
      {"gal/h", 16, 0, 0.0010515032},
      {"l/h", 16, 0, 0.00027777778},
      {"Hz", 17, 0, 1},
      {"kHz", 17, 0, 1000},
      {"MHz", 17, 0, 1000000},
      {"GHz", 17, 0, 1000000000},
      {"RPM", 17, 0, 60},
      {"Prop243", 17, 0, 145.8},
      {"V", 18, 0, 1},
      {"kV", 18, 0, 1000},
      {"mV", 18, 0, 0.001},
      {"A", 19, 0, 1},
      {"mA", 19, 0, 0.001},
      {"rad/s", 20, 0, 1},
      {"deg/s", 20, 0, 0.017453292},
      {"s", 21, 0, 1},
      {"min", 21, 0, 60},
      {"h", 21, 0, 3600},
      {"msec", 21, 0, 0.001},
      {"m/s2", 22, 0, 1},
      {"G", 22, 0, 9.80665},
      {"PPM", 23, 0, 0.000001},
      {"‰ ", 23, 0, 0.001},
      {"% ", 23, 0, 0.01},
      {"/", 23, 0, 1},
      {"AFR", 23, 0, 0.06802721},
      {"kg/m2", 24, 0, 1},
      {"lbs/ft2", 24, 0, 4.882424},
      {"W", 25, 0, 1},
      {"kW", 25, 0, 1000},
      {"HP", 25, 0, 745.7},
   };
   // The array takes its size from its rows, so a row too few stops the build instead of letting
   // the loop below read past the end.
   static_assert(std::size(rows) == unit::UnitCount);
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      const unit::Unit* u = unit::GetUnit(k);
      const Row& r = rows[k];
      EXPECT_STREQ(u->signature, r.signature) << k;
      EXPECT_EQ(static_cast<int>(u->dimension), r.dimension) << k;
      // "RPM" and "Prop243" are written per minute; they convert into each
      // other as written, and into hertz as the peer check above holds them.
      if (k != unit::key::RPM && k != unit::GetKey("Prop243")) {
         // The tolerance is purely relative, because the factors reach from 1e-9 for mm3 to 1e9
         // for GHz: it is 5e-15 for the one and 5000 for the other.
         EXPECT_NEAR(u->factor, r.factor, 5e-6 * std::fabs(r.factor)) << k;
      }
      // Kelvin and Rankine sit 273.15 below Celsius, as the peer check above
      // holds them.
      const double offset = r.dimension == 7 && r.offset == -273.16 ? -273.15 : r.offset;
      // Most offsets are 0, where a relative tolerance would allow nothing, so this one is
      // absolute. 1e-4 leaves room for float, whose steps near 273 are about 3e-5, and still tells
      // 273.15 from 273.16.
      EXPECT_NEAR(u->offset, offset, 1e-4) << k;
   }
   // What is held here is the ratio of the two, 145.8 / 60 = 2.43; a scale common to both cancels
   // out.
   EXPECT_NEAR(unit::GetUnit(97)->factor / unit::GetUnit(96)->factor, rows[97].factor / rows[96].factor, 1e-5);
   EXPECT_EQ(unit::GetUnit(unit::UnitCount), nullptr);
}

TEST(Units, ElectricStandInsMatchTheirFuelUnits)
{
   // 1 kWh counts as 1 l, 1 kW as 1 l/h.
   EXPECT_EQ(unit::GetUnit(unit::GetKey("kWh V"))->factor, unit::GetUnit(unit::key::l)->factor);
   // Compared exactly: the two factors must be the same float, 1/3600 of the base l/s, so that a
   // number stays the same when it changes from one unit to the other.
   EXPECT_EQ(unit::GetUnit(unit::GetKey("kW VF"))->factor, unit::GetUnit(unit::key::lh)->factor);
}

TEST(Units, Conversions)
{
   // The way leads into the base and out again: 100 C is 100 in the base, and (100 + 17.777779) /
   // 0.5555556 is 212.
   EXPECT_NEAR(unit::Convert(100.0f, unit::key::C, unit::key::F), 212.0f, 1e-4f);
   EXPECT_NEAR(unit::Convert(0.0f, unit::key::K, unit::key::C), -273.15f, 1e-4f);
   // Here both units have an offset: 491.67 R is 273.15 - 273.15 = 0 C, and that is 32 F.
   EXPECT_NEAR(unit::Convert(491.67f, unit::key::R, unit::key::F), 32.0f, 1e-3f);
   EXPECT_NEAR(unit::Convert(1.0f, unit::key::NM, unit::key::km), 1.852f, 1e-6f);
   EXPECT_NEAR(unit::Convert(1.0f, unit::key::kts, unit::key::kmh), 1.852f, 1e-5f);
   EXPECT_NEAR(unit::Convert(2430.0f, unit::key::RPM, unit::GetKey("Prop243")), 1000.0f, 1e-3f);
   // This needs the factor 1/60 for RPM, not the 60 written in the row table above.
   EXPECT_NEAR(unit::Convert(6000.0f, unit::key::RPM, unit::key::Hz), 100.0f, 1e-4f);
   EXPECT_NEAR(unit::ConvertDifference(10.0f, unit::GetKey("dC"), unit::GetKey("dF")), 18.0f, 1e-4f);
   // Differences leave the offsets out: 10 degrees more in Celsius are 18 more in Fahrenheit,
   // whereas Convert would turn 10 C into 50 F. C and F give the same as dC and dF, so the unit of
   // the readings themselves can be passed.
   EXPECT_NEAR(unit::ConvertDifference(10.0f, unit::key::C, unit::key::F), 18.0f, 1e-4f);
   // No unit, or a key outside the table, on either side: unchanged.
   EXPECT_EQ(unit::Convert(12.5f, unit::NoUnit, unit::key::F), 12.5f);
   EXPECT_EQ(unit::Convert(12.5f, unit::key::C, unit::NoUnit), 12.5f);
   // The last key is 120, so 121 is the first one past the table.
   EXPECT_EQ(unit::Convert(12.5f, unit::key::C, 121), 12.5f);
   EXPECT_EQ(unit::Convert(12.5f, -7, unit::key::C), 12.5f);
}

TEST(Units, Keys)
{
   EXPECT_EQ(unit::GetKey("feet"), 5);
   EXPECT_EQ(unit::GetKey("ft"), 4);
   EXPECT_EQ(unit::GetKey("kts"), 84);
   // No row has the signature "SM"; it is a second name for key 7, whose own signature is "mi".
   // The next line shows that case counts.
   EXPECT_EQ(unit::GetKey("SM"), 7);
   EXPECT_EQ(unit::GetKey("sm"), -1);
   EXPECT_EQ(unit::GetKey(static_cast<const char*>(nullptr)), -1);
   EXPECT_EQ(unit::GetUnit("nothing"), nullptr);
   EXPECT_EQ(unit::GetUnit(121), nullptr);
   // Gives an empty text and not null, unlike GetUnit, so the result can go straight into a string
   // or a stream.
   EXPECT_STREQ(unit::GetSignature(-1), "");
   for (unit::Key k = 0; k < unit::UnitCount; ++k)
      EXPECT_EQ(unit::GetKey(unit::GetSignature(k)), k); // every signature is its own
}

TEST(Units, FormatterTexts)
{
   const unit::FormatterUtf8 f;
   const std::string degree = utf8::ToString(0xB0);
   EXPECT_EQ(unit::FormatterUtf8::GetSignature(unit::key::C), degree + "C");
   EXPECT_EQ(unit::FormatterUtf8::GetSignature(unit::key::F), degree + "F");
   // The expected text stops at the first blank of the signature. What follows it, such as the
   // "VF" that keeps this key apart from the real "kW", is not shown.
   EXPECT_EQ(unit::FormatterUtf8::GetSignature(unit::GetKey("kWh V")), "kWh");
   EXPECT_EQ(unit::FormatterUtf8::GetSignature(unit::GetKey("kW VF")), "kW");
   EXPECT_EQ(unit::FormatterUtf8::GetSignature(unit::key::percent), "%");
   EXPECT_EQ(unit::FormatterUtf8::GetSignature(112), "\xE2\x80\xB0");
   EXPECT_EQ(unit::FormatterUtf8::GetSignature(unit::GetKey("klbf ft")), "klbf");

   EXPECT_EQ(f.Format(unit::key::m, unit::FormatType::Glyph1), utf8::ToString(0xE026));
   EXPECT_EQ(f.Format(unit::key::m, unit::FormatType::Glyph2), utf8::ToString(0xE021));
   EXPECT_EQ(f.Format(unit::key::feet, unit::FormatType::Glyph1), utf8::ToString(0xE029));
   EXPECT_EQ(f.Format(unit::key::AFR, unit::FormatType::Glyph2), utf8::ToString(0xE068));
   // Key 2 is mm, which has no glyph: the answer is an empty text, not the written symbol in its
   // place.
   EXPECT_EQ(f.Format(2, unit::FormatType::Glyph1), "");
   EXPECT_EQ(f.Format(unit::key::kmh, unit::FormatType::Text), "km/h");
   EXPECT_EQ(f.Format(unit::key::C, unit::FormatType::SpaceText), " " + degree + "C");
   EXPECT_EQ(f.Format(unit::key::C, static_cast<unit::FormatType>(9)), "");
   EXPECT_EQ(f.Format(unit::NoUnit, unit::FormatType::Text), "");

   // A key past the table also writes a line to stderr. GetCapturedStderr ends the capture, so it
   // has to come after the call.
   testing::internal::CaptureStderr();
   EXPECT_EQ(f.Format(121, unit::FormatType::Text), "");
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Index too large for format table.\n");
}

// The font's glyphs of the unit symbols, both forms, for every key: the
// font generator draws these code points; a key without a row has none.
TEST(Units, EveryGlyphOfTheFont)
{
   // first is what FormatType::Glyph1 must give, second what Glyph2 must give. C, F and deg have
   // one drawing and carry the same code point twice; ft and feet share a pair, as do knots and
   // kts.
   struct Glyphs { unit::Key key; char32_t first; char32_t second; };
   static const Glyphs rows[] = {
      {0, 0xE026, 0xE021},   {4, 0xE029, 0xE024},   {5, 0xE029, 0xE024},   {6, 0xE025, 0xE020},
      {7, 0xE028, 0xE023},   {8, 0xE027, 0xE022},   {15, 0xE044, 0xE040},  {20, 0xE045, 0xE041},
      {44, 0xE034, 0xE030},  {47, 0xE035, 0xE031},  {48, 0xE036, 0xE032},  {49, 0xE037, 0xE033},
      {50, 0xE000, 0xE000},  {51, 0xE001, 0xE001},  {71, 0xE008, 0xE008},  {81, 0xE016, 0xE011},
      {82, 0xE015, 0xE010},  {83, 0xE017, 0xE012},  {84, 0xE017, 0xE012},  {85, 0xE018, 0xE013},
      {87, 0xE019, 0xE014},  {90, 0xE047, 0xE043},  {91, 0xE046, 0xE042},  {98, 0xE071, 0xE061},
      {101, 0xE070, 0xE060}, {105, 0xE073, 0xE063}, {106, 0xE074, 0xE064}, {107, 0xE072, 0xE062},
      {110, 0xE075, 0xE065}, {112, 0xE077, 0xE067}, {113, 0xE076, 0xE066}, {115, 0xE078, 0xE068},
   };
   const unit::FormatterUtf8 f;
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      // Both stay empty when no row matches, so the checks also fail for a key that gains a glyph
      // without getting a row here.
      std::string first;
      std::string second;
      for (const Glyphs& g : rows) {
         if (g.key == k) {
            first = utf8::ToString(g.first);
            second = utf8::ToString(g.second);
         }
      }
      EXPECT_EQ(f.Format(k, unit::FormatType::Glyph1), first) << unit::GetSignature(k);
      EXPECT_EQ(f.Format(k, unit::FormatType::Glyph2), second) << unit::GetSignature(k);
   }
}

TEST(Units, DegreeSignsAndAzimuth)
{
   const unit::FormatterUtf8 f;
   using vazu::AzimuthMode;
   using vazu::AzimuthRef;
   // With a mode, the sign depends on reference and mode together; without one, as further below,
   // on the reference alone.
   EXPECT_EQ(f.GetDegree(AzimuthRef::MagneticNorth, AzimuthMode::Track), utf8::ToString(0xE009));
   EXPECT_EQ(f.GetDegree(AzimuthRef::MagneticNorth, AzimuthMode::Heading), utf8::ToString(0xE00A));
   EXPECT_EQ(f.GetDegree(AzimuthRef::TrueNorth, AzimuthMode::Track), utf8::ToString(0xE00B));
   EXPECT_EQ(f.GetDegree(AzimuthRef::TrueNorth, AzimuthMode::Heading), utf8::ToString(0xE00C));
   EXPECT_EQ(f.GetDegree(AzimuthRef::MagneticNorth), utf8::ToString(0xE002));
   EXPECT_EQ(f.GetDegree(AzimuthRef::TrueNorth), utf8::ToString(0xE003));
   const unit::Formatter& base = f;
   // The angle is in radians: 1.5707964 is a quarter turn, so 90 degrees, padded to three digits.
   // The call goes through the base class and still ends in the sign that f gives for magnetic
   // north.
   EXPECT_EQ(base.FormatAzimuth(1.5707964f, AzimuthRef::MagneticNorth), "090" + utf8::ToString(0xE002));
}
// clang-format on
