/*
 * Turns report text into numbers and numbers back into text in a chosen unit, for the element
 * classes built on AbstractElement. ToInt and ToFloat give -1 for a missing value, Convert passes
 * that marker through, and ToWhole makes the result an int that GetValueUnit can print. GetValue
 * picks between the derived class's two texts by the same length rule GetText uses for titles. No
 * state is kept between calls.
 */
#include "weather/MetarElement.h"

#include "foundation/text/Format.h"
#include "foundation/text/Parse.h"
#include "weather/MetarTables.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace vazu::metar {

namespace {

struct Titles
{
   const char* shortTitle;
   const char* longTitle;
};

// clang-format off
constexpr Titles aElemTypeDescr[14] = {
   {"Wind", "Wind"},
   {"Cloud", "Clouds"},
   {"Weat.", "Weather"},
   {"Rct.", "Recent weather"},
   {"Time", "Report time"},
   {"Trnd", "Trend time"},
   {"Temp", "Temperature"},
   {"QNH", "QNH/Alt. set."},
   {"Vis", "Visibility"},
   {"RVR", "Runway vis. rng."},
   {"RS", "Runway state"},
   {"Shear", "Wind shear"},
   {"Sea", "Sea surface"},
   {"NATO", "NATO color"},
};
// clang-format on

// A sign may lead; a digit must follow it.
bool BeginsWithNumber(const std::string& text) noexcept
{
   std::size_t i = 0;
   if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
      ++i;
   }
   return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
}

} // namespace

const char* GetText(ElementType type, Length length) noexcept
{
   // The unsigned cast turns a negative type into a large index, so one comparison rejects both
   // ends.
   const auto index = static_cast<unsigned>(type);
   if (index >= 14) {
      return "";
   }
   return length != Length::Short ? aElemTypeDescr[index].longTitle : aElemTypeDescr[index].shortTitle;
}

std::string AbstractElement::GetValue(Length length, const Units& units) const
{
   return length != Length::Short ? GetValueLong(units) : GetValueShort(units);
}

int AbstractElement::ToInt(const std::string& text) noexcept
{
   if (!BeginsWithNumber(text)) {
      return -1;
   }
   return common::StrToInt(text, -1);
}

float AbstractElement::ToFloat(const std::string& text) noexcept
{
   if (!BeginsWithNumber(text)) {
      return -1.0f;
   }
   const float value = common::StrToFloat(text);
   return std::isfinite(value) ? value : -1.0f;
}

float AbstractElement::Convert(const float& value, unit::Key from, unit::Key to) noexcept
{
   // -1.0 marks a missing value, not a quantity; scaled to another unit it would no longer be
   // recognised as missing.
   if (value == -1.0f || !std::isfinite(value)) {
      return -1.0f;
   }
   const float converted = unit::Convert(value, from, to);
   return std::isfinite(converted) ? std::round(converted) : -1.0f;
}

unit::Key AbstractElement::GetKeyFromMetarUnits(const std::string& text) noexcept
{
   if (text == "KT") {
      return unit::key::kts;
   }
   if (text == "MPS") {
      return unit::key::mps;
   }
   if (text == "KPH") {
      return unit::key::kmh;
   }
   if (text == "FT") {
      return unit::key::feet;
   }
   return unit::NoUnit;
}

int AbstractElement::MapDegreesToDirection(int degrees) noexcept
{
   // Adding half a sector centres each one on its direction: 22 degrees gives 0.99, sector 0, and
   // 23 gives 1.01, sector 1. 350 gives 8.28, which the remainder brings back to 0, north.
   const float sectors = (static_cast<float>(degrees) + 22.5f) / 45.0f;
   return static_cast<int>(sectors) % 8;
}

std::string AbstractElement::GetOrdinalNumber(int number)
{
   return common::FormatOrdinalNumber(number);
}

std::string AbstractElement::GetValueUnit(const std::string& text, unit::Key key, const unit::Formatter* formatter)
{
   return formatter != nullptr ? text + formatter->Format(key, unit::FormatType::Glyph1) : text;
}

std::string AbstractElement::GetValueUnit(int value, unit::Key key, const unit::Formatter* formatter)
{
   return GetValueUnit(common::FormatInt(value), key, formatter);
}

std::string AbstractElement::GetComparisonValue(int value, Comparison comparison)
{
   std::string text;
   if (comparison != None) {
      // The enum value doubles as the id in the comparison table, so the two must stay equal.
      text = Util::GetComparisons().GetNameById(comparison, "");
      text += ' ';
   }
   return text + common::FormatInt(value);
}

void AbstractElement::TrimEnd(std::string& text)
{
   if (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0) {
      text.resize(text.size() - 2);
   }
}

int AbstractElement::ToWhole(float value) noexcept
{
   // The negated test also catches NaN, which fails every ordered comparison and must not reach
   // lround.
   if (!(value > static_cast<float>(INT_MIN))) {
      return std::isnan(value) ? -1 : INT_MIN;
   }
   // INT_MAX has no exact float and rounds up to 2147483648, so this clamps from that value on.
   if (!(value < static_cast<float>(INT_MAX))) {
      return INT_MAX;
   }
   return static_cast<int>(std::lround(value));
}

} // namespace vazu::metar
