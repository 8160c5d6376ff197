/*
 * Answers questions about the collected points: which keys exist, how many points they hold and
 * what time they cover. The ranges rely on points having been appended in time order, since
 * nothing here sorts them.
 */
#include "logger/logbook/Log2TimeSeries.h"

namespace logger2::base {

common::Range<float> TimeSeries::GetTimeRange() const
{
   if (m_points.empty()) {
      return {};
   }
   return {m_points.front().time, m_points.back().time};
}

std::vector<std::uint16_t> TimeSeriesTable::GetKeys() const
{
   std::vector<std::uint16_t> keys;
   keys.reserve(m_series.size());
   for (const auto& [key, series] : m_series) {
      keys.push_back(key);
   }
   return keys;
}

std::size_t TimeSeriesTable::GetDataPointCount() const
{
   std::size_t count = 0;
   for (const auto& [key, series] : m_series) {
      count += series.GetSize();
   }
   return count;
}

// Widens the range key by key, so series over 2 to 8 s and 0 to 5 s give 0 to 8 s. Absent keys are
// skipped, and with none found the default Range is returned.
common::Range<float> TimeSeriesTable::GetTimeRange(const std::vector<std::uint16_t>& keys) const
{
   common::Range<float> range;
   bool first = true;
   for (const std::uint16_t key : keys) {
      const auto it = m_series.find(key);
      if (it == m_series.end() || it->second.GetSize() == 0) {
         continue;
      }
      const common::Range<float> r = it->second.GetTimeRange();
      // The first series found replaces the default range, whose bounds must not take part in the
      // comparisons.
      if (first) {
         range = r;
         first = false;
         continue;
      }
      if (r.minimum < range.minimum) {
         range.minimum = r.minimum;
      }
      if (r.maximum > range.maximum) {
         range.maximum = r.maximum;
      }
   }
   return range;
}

} // namespace logger2::base
