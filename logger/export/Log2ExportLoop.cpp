/*
 * Walks several time series in step and gives each key's value at evenly spaced times. RunTimeGrid
 * finds the whole seconds of the keys' range, builds a Loop and passes the values of each pass to
 * the consumer. Each key has its own cursor that only moves forward, so a full walk goes through
 * each series about once.
 */
#include "logger/export/Log2ExportLoop.h"

#include <cmath>

namespace logger2::exprt {

namespace {

constexpr float WholeSecondTolerance = 0.00001f;

} // namespace

BoolVal Loop::IKR::GetValueAtForwardTime(float t, const can::detail::IdDetail& detail)
{
   const base::TimePoint* p = current;
   while (p != end && p->time < t) {
      ++p;
   }
   // A value needs a point on both sides: there is none past the last point, nor at or before the
   // first. An empty series has equal pointers and ends here too.
   if (p == end || p == first) {
      return {};
   }
   current = p;
   const base::TimePoint& prev = *(p - 1);
   switch (detail.kind) {
   case can::ValueKind::Number:
   case can::ValueKind::Physical:
      // Linear between the neighbours: points 100 at 10 s and 110 at 12 s give 105 at 11 s. The
      // earlier point lies before t and the later one not, so the divisor is not zero.
      return {true, prev.value + (p->value - prev.value) * (t - prev.time) / (p->time - prev.time)};
   // Bits and dates cannot be interpolated, so the earlier value holds until t passes the next
   // point.
   case can::ValueKind::StatusWord:
   case can::ValueKind::Date: return {true, prev.value};
   case can::ValueKind::TimeOfDay: {
      // The clock runs on from the earlier point and wraps at midnight: 86399 s plus 2 s gives 1
      // s.
      const float days = (t - prev.time + prev.value) / 86400.0f;
      return {true, (days - std::trunc(days)) * 86400.0f};
   }
   case can::ValueKind::Protocol:
   case can::ValueKind::Record: break;
   }
   return {};
}

Loop::Loop(const base::TimeSeriesTable& table, const std::vector<std::uint16_t>& keys,
           const common::Range<float>& range, float step)
   : m_values(keys.size()), m_range(range), m_step(step)
{
   const auto& ids = can::detail::GetIdDetails();
   m_cursors.reserve(keys.size());
   m_details.reserve(keys.size());
   for (const std::uint16_t key : keys) {
      IKR cursor;
      if (table.Contains(key)) {
         const std::vector<base::TimePoint>& points = table.GetTimeSeries(key).GetPoints();
         cursor.first = points.data();
         cursor.current = cursor.first;
         cursor.end = points.data() + points.size();
      }
      m_cursors.push_back(cursor);
      const int index = common::FindIndexBisection(ids, can::GetKeyId(key));
      // An id not found takes the first entry, so that DoOnePass has a detail to dereference for
      // each key.
      m_details.push_back(&ids.GetFirst()[index < 0 ? 0 : index]);
   }
}

float Loop::GetNextTime() const noexcept
{
   // Computed from the pass count instead of adding up steps, so rounding errors do not pile up.
   return std::fma(m_step, static_cast<float>(m_passes), m_range.minimum);
}

const std::vector<BoolVal>& Loop::DoOnePass()
{
   const float t = GetNextTime();
   for (std::size_t i = 0; i < m_cursors.size(); ++i) {
      m_values[i] = m_cursors[i].GetValueAtForwardTime(t, *m_details[i]);
   }
   ++m_passes;
   // The same vector is refilled by the next pass; a consumer that needs the values longer must
   // copy them.
   return m_values;
}

common::Range<float> WholeSeconds(const common::Range<float>& range) noexcept
{
   float start = std::trunc(range.minimum);
   // Truncation already rounds a negative start up, so only a positive one needs the step: 2.3
   // becomes 3, -2.3 becomes -2.
   if (range.minimum > 0.0f && std::fabs(range.minimum - start) >= WholeSecondTolerance) {
      start += 1.0f;
   }
   float end = std::trunc(range.maximum);
   // The mirror case: 5.7 is cut to 5, while -2.3 is cut to -2 and must go down to -3.
   if (range.maximum < 0.0f && std::fabs(range.maximum - end) >= WholeSecondTolerance) {
      end -= 1.0f;
   }
   return {start, end};
}

void RunTimeGrid(const base::TimeSeriesTable& table, const std::vector<std::uint16_t>& keys,
                 const std::function<void(const std::vector<BoolVal>&, const Loop&)>& consumer)
{
   if (keys.empty()) {
      return;
   }
   const common::Range<float> grid = WholeSeconds(table.GetTimeRange(keys));
   Loop loop(table, keys, grid, 1.0f);
   do {
      consumer(loop.DoOnePass(), loop);
   } while (loop.GetNextTime() <= grid.maximum);
}

} // namespace logger2::exprt
