#pragma once

#include "weather/MetarElement.h"

#include <string>

namespace vazu::metar {

// The surface wind group: direction, speed and gusts as reported (in the
// report's unit), and the variable sector.
class Wind : public AbstractElement
{
public:
   Wind(const std::string& direction, const std::string& speed, const std::string& unit, const std::string& gust,
        const std::string& variableFrom, const std::string& variableTo);

   void Set(const std::string& directionText, const std::string& speedText, const std::string& unitText,
            const std::string& gustText, const std::string& fromText, const std::string& toText);

   ElementType GetType() const override { return ElementType::Wind; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   // -1 for variable or missing.
   int direction = -1;
   // In the unit the report gave (-1.0 missing).
   float speed = -1.0f;
   unit::Key unit = unit::NoUnit;
   Comparison comparison = None;
   float gust = -1.0f;
   int variableFrom = -1;
   int variableTo = -1;

private:
   std::string Speed(const Units& units) const;
   std::string Text(const Units& units, bool longText) const;
};

// One wind-shear group: a runway and path, or all runways.
class WindShear : public AbstractElement
{
public:
   WindShear(const std::string& runway, const std::string& designator, const std::string& path, const std::string& all);

   void Set(const std::string& runwayText, const std::string& designatorText, const std::string& pathText,
            const std::string& allText);

   ElementType GetType() const override { return ElementType::WindShear; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   std::string runway;
   std::string designator;
   int path = 0;
   bool all = false;
};

} // namespace vazu::metar
