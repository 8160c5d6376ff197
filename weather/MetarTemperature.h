#pragma once

#include "weather/MetarElement.h"

#include <string>

namespace vazu::metar {

// Air temperature and dew point in whole degrees Celsius, "-" for "M".
class Temperature : public AbstractElement
{
public:
   Temperature(const std::string& temperature, const std::string& dewPoint);

   void Set(const std::string& temperature, const std::string& dewPoint);

   ElementType GetType() const override { return ElementType::Temperature; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   std::string temperatureText;
   std::string dewPointText;
};

// The altimeter setting as reported: hPa ("Q") or inches of mercury ("A").
class QNH : public AbstractElement
{
public:
   QNH(const std::string& letter, const std::string& value);

   void Set(const std::string& letter, const std::string& valueText);
   // The setting in hPa, unrounded; -1.0 when missing.
   float GetHPa() const noexcept;

   ElementType GetType() const override { return ElementType::QNH; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   // In the reported unit (1013 hPa, 29.92 inHg); -1.0 when missing.
   float value = -1.0f;
   unit::Key unit = unit::key::hPa;
};

// Sea-surface temperature with the state of the sea or the wave height.
class SeaSurface : public AbstractElement
{
public:
   SeaSurface(const std::string& temperature, const std::string& state, const std::string& waves);

   void Set(const std::string& temperature, const std::string& state, const std::string& wavesText);

   ElementType GetType() const override { return ElementType::SeaSurface; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   std::string temperatureText;
   int seaState = 0;
   // Metres; -1.0 when not reported.
   float waves = -1.0f;
};

} // namespace vazu::metar
