#include "foundation/time/DateTime.h"

#include "foundation/file/AbstractFile.h"

#include <cmath>

namespace common {

void DateTime::AddSecs(float seconds) noexcept
{
   if (!std::isfinite(seconds)) {
      return; // no time to add
   }
   // Double keeps the milliseconds that a float of a day's seconds cannot;
   // whole days move in one step, however many there are.
   double t = ms / 1000.0 + static_cast<double>(seconds);
   const double days = std::floor(t / 86400.0);
   if (std::fabs(days) > 1.0e8) {
      return; // beyond any date a day number holds
   }
   t -= days * 86400.0;
   if (t >= 86400.0) { // rounding at the top of the day
      t -= 86400.0;
      ++date;
   }
   date = date + static_cast<std::int32_t>(days);
   ms = static_cast<std::uint32_t>(t * 1000.0 + 0.5);
}

float DateTime::DaySecsToLocal(float seconds, float offsetSeconds) noexcept
{
   return std::fmod(seconds + offsetSeconds + 86400.0f, 86400.0f);
}

} // namespace common

namespace file {

namespace {
constexpr std::uint16_t DateTimeVersion = 1;
}

bool Write(AbstractFile& f, const common::DateTime& dt)
{
   bool ok = Write(f, DateTimeVersion);
   ok = Write(f, dt.ms) && ok;
   ok = Write(f, static_cast<std::uint32_t>(dt.date.GetValue())) && ok;
   return ok;
}

bool Read(AbstractFile& f, common::DateTime& dt)
{
   if (f.CheckVersion("DateTime", DateTimeVersion) == 0) {
      return false;
   }
   std::uint32_t ms = 0;
   std::uint32_t day = 0;
   if (!Read(f, ms) || !Read(f, day)) {
      return false;
   }
   dt.ms = ms;
   dt.date = common::JulianDay(static_cast<std::int32_t>(day));
   return true;
}

} // namespace file
