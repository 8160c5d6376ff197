/*
 * Reads the day, hour and minute fields of a report and of its trend groups, and writes them as
 * UTC text or as a full date. ReportTime holds one time, which each Set replaces, while TrendTime
 * gains an item with each Set. Both pass their numbers through Small, so -1 marks a missing field,
 * and ReportTime tests for it before it builds a date or a text.
 */
#include "weather/MetarTime.h"

#include "foundation/text/Format.h"
#include "weather/MetarTables.h"

namespace vazu::metar {

namespace {

// Report numbers have two digits; anything else reads as missing.
std::int8_t Small(int value)
{
   // The upper bound also keeps the cast in range, since int8_t ends at 127: 59 is kept, 100
   // becomes -1.
   return value >= 0 && value <= 99 ? static_cast<std::int8_t>(value) : std::int8_t{-1};
}

std::string HoursMinutes(int hour, int minute)
{
   return common::FormatSecs(hour * 3600 + minute * 60, common::ShowSeconds::No, common::ShowLeadZero::Yes);
}

} // namespace

ReportTime::ReportTime(const std::string& hourText, const std::string& minuteText, const std::string& dayText)
{
   Set(hourText, minuteText, dayText);
}

void ReportTime::Set(const std::string& hourText, const std::string& minuteText, const std::string& dayText)
{
   day = Small(ToInt(dayText));
   hour = Small(ToInt(hourText));
   minute = Small(ToInt(minuteText));
}

std::string ReportTime::FormatTime() const
{
   // There is no test for -1 here; GetValueShort and GetValueLong check hour and minute before
   // they call.
   return HoursMinutes(hour, minute);
}

// A report names no month, so the date is found by matching its day. If today is 1 March of a
// common year, day 1 gives today, day 28 gives 28 February and day 27 gives the zero date-time.
common::DateTime ReportTime::GetDateTime(common::JulianDay today) const
{
   if (hour == -1 || minute == -1 || day == -1) {
      return {};
   }
   int year = 0;
   int month = 0;
   int dayOfMonth = 0;
   common::DateTime result;
   today.GetGregorian(year, month, dayOfMonth);
   if (dayOfMonth == day) {
      result.date = today;
   } else {
      // Stepping back on the day number and converting again carries the month and year along: the
      // day before 1 January is 31 December.
      const common::JulianDay yesterday = today - 1;
      yesterday.GetGregorian(year, month, dayOfMonth);
      if (dayOfMonth != day) {
         return {};
      }
      result.date = yesterday;
   }
   // 12:30 is 45000 seconds, stored as 45000000 ms.
   result.ms = static_cast<std::uint32_t>(hour * 3600 + minute * 60) * 1000u;
   return result;
}

std::string ReportTime::GetValueShort(const Units&) const
{
   std::string text;
   if (hour >= 0 && minute >= 0) {
      text = FormatTime() + " UTC";
   }
   if (day != -1) {
      text += " on the " + GetOrdinalNumber(day);
   }
   return text;
}

std::string ReportTime::GetValueLong(const Units&) const
{
   std::string text;
   if (hour >= 0 && minute >= 0) {
      text = FormatTime() + " UTC";
   }
   if (day != -1) {
      text += " on the " + GetOrdinalNumber(day) + " of this month";
   }
   if (!text.empty()) {
      text += '.';
   }
   return text;
}

TrendTime::TrendTime(const std::string& preposition, const std::string& hour, const std::string& minute,
                     const std::string& day)
{
   Set(preposition, hour, minute, day);
}

void TrendTime::Set(const std::string& preposition, const std::string& hourText, const std::string& minuteText,
                    const std::string&)
{
   Item item;
   item.hour = Small(ToInt(hourText));
   item.minute = Small(ToInt(minuteText));
   item.preposition = Util::GetTimePrepositions().GetIdByCode(preposition.c_str(), 0);
   items.push_back(item);
}

std::string TrendTime::GetValueLong(const Units&) const
{
   if (items.empty()) {
      return {};
   }
   std::string text;
   for (const Item& item : items) {
      text += Util::GetTimePrepositions().GetNameById(item.preposition, "");
      text += ' ';
      text += HoursMinutes(item.hour, item.minute);
      text += ' ';
   }
   // Each item ends in a blank, so the zone is written once, after the last time.
   return text + "UTC.";
}

} // namespace vazu::metar
