/*
 * Collects the visibilities and runway visual ranges of a report and prints them in the reader's
 * units. The setters take metres, statute miles, kilometres or feet and store metres, so the text
 * code has a single unit to convert from. Each call adds to a list, in report order, and does not
 * replace earlier items. Visibility drops unreadable distances in Append, whereas
 * RunwayVisualRange keeps its item and the reported comparison with each value.
 */
#include "weather/MetarVisibility.h"

#include "weather/MetarTables.h"

#include <cmath>

namespace vazu::metar {

namespace {

constexpr unit::Key StatuteMile = unit::key::mi;

std::string Distance(float distance, const Units& units)
{
   // In metres the limit would print as a number near 9999, so it is written as 10 km, and the
   // callers add "or more". Other units go through the normal conversion.
   if (distance >= Visibility::Unlimited && units.visibility == unit::key::m) {
      return AbstractElement::GetValueUnit(10, unit::key::km, units.formatter);
   }
   const float shown = AbstractElement::Convert(distance, unit::key::m, units.visibility);
   return AbstractElement::GetValueUnit(AbstractElement::ToWhole(shown), units.visibility, units.formatter);
}

AbstractElement::Value ReadValue(const std::string& text)
{
   AbstractElement::Value value;
   std::string number = text;
   if (!number.empty()) {
      // The first character counts as a comparison only if the table has a row for it. It is then
      // cut off, so that ToFloat sees just the number; otherwise the text stays whole.
      value.comparison = static_cast<AbstractElement::Comparison>(
         Util::GetComparisons().GetIdByCode(number.substr(0, 1).c_str(), AbstractElement::None));
      if (value.comparison != AbstractElement::None) {
         number.erase(0, 1);
      }
   }
   value.value = AbstractElement::ToFloat(number);
   return value;
}

} // namespace

void Visibility::Append(float distance, int direction)
{
   // A number too long to read, or a fraction over 0, is no visibility.
   if (distance == -1.0f || !std::isfinite(distance)) {
      return;
   }
   items.push_back({distance, direction});
}

void Visibility::Set(const std::string& distance, const std::string& directionCode)
{
   // The default cannot be 0, which is the id of north. NoDirection is 8, one past the last
   // sector, and makes the texts leave the direction out.
   Append(ToFloat(distance), Util::GetDirections().GetIdByCode(directionCode.c_str(), NoDirection));
}

// "1", "1", "2" stands for 1 1/2 miles: 1 / 2 + 1 = 1.5, stored as about 2414 m. With an empty
// numerator the last number is the whole distance, so "", "", "3" is 3 miles.
void Visibility::SetUS(const std::string& whole, const std::string& numerator, const std::string& last)
{
   const int lastNumber = ToInt(last);
   if (lastNumber == -1) {
      return;
   }
   float miles = static_cast<float>(lastNumber);
   if (!numerator.empty()) {
      const int top = ToInt(numerator);
      // A zero denominator has to leave here, before the division below. Without a numerator, 0
      // miles is a valid distance and is stored.
      if (top == -1 || lastNumber == 0) {
         return;
      }
      const int wholeMiles = whole.empty() ? 0 : ToInt(whole);
      miles = static_cast<float>(top) / miles + static_cast<float>(wholeMiles == -1 ? 0 : wholeMiles);
   }
   Append(Convert(miles, StatuteMile, unit::key::m), NoDirection);
}

void Visibility::SetKM(const std::string& kilometres)
{
   const int km = ToInt(kilometres);
   if (km != -1) {
      // 10 km becomes 10000 m, which is over Unlimited and therefore reads "10 km or more" when
      // metres are shown.
      Append(Convert(static_cast<float>(km), unit::key::km, unit::key::m), NoDirection);
   }
}

std::string Visibility::GetValueShort(const Units& units) const
{
   std::string text;
   for (const Item& item : items) {
      if (item.direction != NoDirection) {
         text += Util::GetDirections().GetCodeById(item.direction, "");
         text += " vis. ";
      }
      text += Distance(item.distance, units);
      if (item.distance >= Unlimited) {
         text += " or more";
      }
      text += ", ";
   }
   TrimEnd(text);
   return text;
}

std::string Visibility::GetValueLong(const Units& units) const
{
   std::string text;
   for (const Item& item : items) {
      if (item.direction != NoDirection) {
         text += Util::GetDirections().GetNameById(item.direction, "");
         text += " visibility ";
      }
      text += Distance(item.distance, units);
      if (item.distance >= Unlimited) {
         text += " or more";
      }
      text += ".\n";
   }
   // The last line break is dropped; the test is needed because pop_back() on an empty string is
   // undefined.
   if (!text.empty()) {
      text.pop_back();
   }
   return text;
}

void RunwayVisualRange::Set(const std::string& runway, const std::string& value, const std::string& tendency,
                            const std::string& designator, const std::string& secondValue, const std::string& unitText)
{
   Item item;
   item.values.push_back(ReadValue(value));
   if (!secondValue.empty()) {
      item.values.push_back(ReadValue(secondValue));
   }
   // Feet become metres unrounded, so that a range shown in feet again is
   // the reported number.
   if (GetKeyFromMetarUnits(unitText) == unit::key::feet) {
      for (Value& v : item.values) {
         // 6000 feet are kept as 1828.8 m and give 6000 again, while a rounded 1829 m would give
         // about 6000.7. The missing mark is not converted, or it would become -0.3048 and pass
         // for a range.
         if (v.value != -1.0f) {
            v.value = unit::Convert(v.value, unit::key::feet, unit::key::m);
         }
      }
   }
   item.runway = runway;
   item.designator = designator;
   item.tendency = Util::GetChanges().GetIdByCode(tendency.c_str(), 0);
   items.push_back(std::move(item));
}

// Needs at least one value in the item, which Set provides by pushing the first value
// unconditionally. The unit is written once, after the second value if there is one, and the
// tendency follows only when its id is not 0.
std::string RunwayVisualRange::Values(const Item& item, const Units& units)
{
   std::string text;
   const auto one = [&units](const Value& v) {
      return GetComparisonValue(ToWhole(Convert(v.value, unit::key::m, units.runwayRange)), v.comparison);
   };
   text += one(item.values.front());
   if (item.values.size() == 2) {
      text += " and " + one(item.values[1]);
   }
   text += ' ';
   text += unit::GetSignature(units.runwayRange);
   if (item.tendency != 0) {
      text += " and ";
      text += Util::GetChanges().GetNameById(item.tendency, "");
   }
   return text;
}

std::string RunwayVisualRange::Text(const Units& units, bool longText) const
{
   std::string text;
   for (const Item& item : items) {
      text += (longText ? "RVR for runway " : "RVR for R") + item.runway + item.designator + (longText ? " is " : " ");
      if (item.values.size() > 1) {
         // The short form keeps the blank before "between" as well.
         text += longText ? "variable between " : " between ";
      }
      // Each runway closes its own line, the last one included.
      text += Values(item, units) + (longText ? ".\n" : "\n");
   }
   return text;
}

std::string RunwayVisualRange::GetValueLong(const Units& units) const
{
   return Text(units, true);
}

std::string RunwayVisualRange::GetValueShort(const Units& units) const
{
   return Text(units, false);
}

} // namespace vazu::metar
