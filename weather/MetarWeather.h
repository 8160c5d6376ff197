#pragma once

#include "weather/MetarElement.h"

#include <string>
#include <vector>

namespace vazu::metar {

// The present-weather groups (-RA, +TSRA, VCSH, BR), one sentence each.
class Weather : public AbstractElement
{
public:
   // Ids of the intensity table (1, 2) and the weather table (3 to 33).
   using Type = int;

   struct Item
   {
      std::vector<Type> types;
   };

   // The intensity sign or "", then up to four codes ("" when absent).
   void Set(const std::string& intensity, const std::string& first, const std::string& second, const std::string& third,
            const std::string& fourth);

   ElementType GetType() const override { return ElementType::Weather; }
   std::string GetValueShort(const Units& units) const override { return GetValueLong(units); }
   std::string GetValueLong(const Units& units) const override;

   std::vector<Item> items;

protected:
   void Append(std::initializer_list<const std::string*> codes, const std::string* intensity);
};

// The recent-weather groups (RERA, RETS): "Recent " and the sentences.
class RecentWeather : public Weather
{
public:
   void Set(const std::string& first, const std::string& second, const std::string& third);

   ElementType GetType() const override { return ElementType::RecentWeather; }
   std::string GetValueShort(const Units& units) const override { return GetValueLong(units); }
   std::string GetValueLong(const Units& units) const override;
};

} // namespace vazu::metar
