#pragma once

#include "weather/MetarElement.h"

#include <string>
#include <vector>

namespace vazu::metar {

// The runway-state groups: deposit, contaminated part, depth and friction of
// each reported runway, or the runway cleared.
class RunwayState : public AbstractElement
{
public:
   struct Item
   {
      // Two digits, "88" all runways, "99" repeated report, a right-hand
      // runway given as number + 50 without its leading zero, or "//".
      std::string runway;
      std::string designator;
      int deposit = 0;
      int extent = 0;
      int depth = -1;
      int friction = -1;
      bool cleared = false;
   };

   void Set(const std::string& runway, const std::string& designator, const std::string& deposit,
            const std::string& extent, const std::string& depth, const std::string& friction,
            const std::string& cleared);

   std::string GetRunway(const std::string& runwayText, std::string& designatorText) const;
   std::string GetDepth(int code, const Units& units) const;
   std::string GetFrictionCoefficient(int code) const;

   ElementType GetType() const override { return ElementType::RunwayState; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   std::vector<Item> items;
   // The aerodrome is closed for snow (no runway group); not printed.
   bool snowClosed = false;

private:
   std::string Text(const Units& units, const char* allRunways, const char* repetition) const;
};

} // namespace vazu::metar
