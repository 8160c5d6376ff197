#pragma once

#include "foundation/time/DateTime.h"
#include "weather/MetarElement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vazu::metar {

// The observation time of a report: day of the month, hour and minute (UTC).
class ReportTime : public AbstractElement
{
public:
   ReportTime() = default;
   ReportTime(const std::string& hour, const std::string& minute, const std::string& day);

   void Set(const std::string& hourText, const std::string& minuteText, const std::string& dayText);
   // "hh:mm".
   std::string FormatTime() const;
   // The date-time on today or the day before, whichever has the report's
   // day of the month; the zero date-time otherwise or without a day.
   common::DateTime GetDateTime(common::JulianDay today) const;

   ElementType GetType() const override { return ElementType::ReportTime; }
   std::string GetValueShort(const Units& units) const override;
   std::string GetValueLong(const Units& units) const override;

   // -1 when not reported.
   std::int8_t day = -1;
   std::int8_t hour = -1;
   std::int8_t minute = -1;
};

// The time groups of a trend part (FM, TL, AT).
class TrendTime : public AbstractElement
{
public:
   struct Item
   {
      std::int8_t hour = -1;
      std::int8_t minute = -1;
      // Id of the preposition table; 0 none.
      int preposition = 0;
   };

   TrendTime() = default;
   TrendTime(const std::string& preposition, const std::string& hour, const std::string& minute,
             const std::string& day);

   void Set(const std::string& preposition, const std::string& hour, const std::string& minute, const std::string& day);

   ElementType GetType() const override { return ElementType::TrendTime; }
   std::string GetValueShort(const Units& units) const override { return GetValueLong(units); }
   std::string GetValueLong(const Units& units) const override;

   std::vector<Item> items;
};

} // namespace vazu::metar
