#pragma once

#include "weather/MetarElement.h"

#include <string>
#include <vector>

namespace vazu::metar {

// The cloud groups: layers, vertical visibility, the no-cloud codes and the
// cloud half of CAVOK.
class Clouds : public AbstractElement
{
public:
   struct Layer
   {
      // Id of the cloud table; 0 not reported.
      int cover = 0;
      // Feet above ground; -1 not reported.
      int height = -1;
      // Id of the formation table; 0 none.
      int formation = 0;
   };

   Clouds() = default;
   Clouds(const std::string& cover, const std::string& height, const std::string& formation);

   // A cover code or "///", three digits of hundreds of feet or "///", a
   // formation code or "".
   void Set(const std::string& cover, const std::string& height, const std::string& formation);

   ElementType GetType() const override { return ElementType::Clouds; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   std::vector<Layer> layers;

private:
   std::string Text(const Units& units, bool longText) const;
};

// A military colour state: cloud base and visibility in one code.
class NatoColor : public AbstractElement
{
public:
   explicit NatoColor(const std::string& code);

   void Set(const std::string& code);
   // The limits of colours 1 to 6 (feet, metres); others leave them.
   void GetData(int colour, int& cloudBase, int& visibility) const;

   ElementType GetType() const override { return ElementType::NatoColor; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   int color = 0;

private:
   std::string Limits(const Units& units) const;
};

} // namespace vazu::metar
