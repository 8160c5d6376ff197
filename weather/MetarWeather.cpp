/*
 * Turns groups of weather codes into sentences. Append stores one item per group, with intensity
 * and phenomena as ids in a single list, and GetValueLong looks the names up again. RecentWeather
 * shares both steps, but passes no intensity and puts one "Recent " before all the sentences.
 */
#include "weather/MetarWeather.h"

#include "weather/MetarTables.h"

namespace vazu::metar {

void Weather::Append(std::initializer_list<const std::string*> codes, const std::string* intensity)
{
   Item item;
   if (intensity != nullptr && !intensity->empty()) {
      item.types.push_back(Util::GetIntensity().GetIdByCode(intensity->c_str(), 0));
   }
   for (const std::string* code : codes) {
      if (!code->empty()) {
         item.types.push_back(Util::GetWeather().GetIdByCode(code->c_str(), 0));
      }
   }
   items.push_back(std::move(item));
}

void Weather::Set(const std::string& intensity, const std::string& first, const std::string& second,
                  const std::string& third, const std::string& fourth)
{
   Append({&first, &second, &third, &fourth}, &intensity);
}

std::string Weather::GetValueLong(const Units&) const
{
   const IdName intensities = Util::GetIntensity();
   const IdName phenomena = Util::GetWeather();
   std::string text;
   for (const Item& item : items) {
      if (item.types.empty()) {
         continue;
      }
      for (const Type type : item.types) {
         text += intensities.GetNameById(type, "");
         // The id ranges of the two tables do not overlap, so at most one of the two lookups adds
         // a name and the list needs no mark for the kind.
         text += phenomena.GetNameById(type, "");
         text += ' ';
      }
      // Takes off the blank after the last name, so that the full stop follows directly.
      text.pop_back();
      text += ". ";
   }
   if (!text.empty()) {
      text.pop_back();
   }
   return text;
}

void RecentWeather::Set(const std::string& first, const std::string& second, const std::string& third)
{
   Append({&first, &second, &third}, nullptr);
}

std::string RecentWeather::GetValueLong(const Units& units) const
{
   // The qualified call runs the base version; an unqualified one would call this override again
   // without end.
   const std::string text = Weather::GetValueLong(units);
   return text.empty() ? text : "Recent " + text;
}

} // namespace vazu::metar
