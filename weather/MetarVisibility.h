#pragma once

#include "weather/MetarElement.h"

#include <string>
#include <vector>

namespace vazu::metar {

// The prevailing and directional visibilities of a report.
class Visibility : public AbstractElement
{
public:
   static constexpr int NoDirection = 8;
   // 10 km or more.
   static constexpr float Unlimited = 9999.0f;

   struct Item
   {
      // Metres.
      float distance = -1.0f;
      // Sector id of the direction table, or NoDirection.
      int direction = NoDirection;
   };

   // A four-digit distance in metres and a direction code or "".
   void Set(const std::string& distance, const std::string& directionCode);
   // Statute miles: an optional whole number, an optional numerator and the
   // number before "SM" (the denominator when there is a numerator).
   void SetUS(const std::string& whole, const std::string& numerator, const std::string& last);
   void SetKM(const std::string& kilometres);

   ElementType GetType() const override { return ElementType::Visibility; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   std::vector<Item> items;

private:
   void Append(float distance, int direction);
};

// The runway visual range of each reported runway.
class RunwayVisualRange : public AbstractElement
{
public:
   struct Item
   {
      // One value, or two for a variable range; metres.
      std::vector<Value> values;
      std::string runway;
      std::string designator;
      // Id of the change table; 0 none.
      int tendency = 0;
   };

   void Set(const std::string& runway, const std::string& value, const std::string& tendency,
            const std::string& designator, const std::string& secondValue, const std::string& unitText);

   ElementType GetType() const override { return ElementType::RunwayVisualRange; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   std::vector<Item> items;

private:
   static std::string Values(const Item& item, const Units& units);
   std::string Text(const Units& units, bool longText) const;
};

} // namespace vazu::metar
