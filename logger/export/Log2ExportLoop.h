#pragma once

#include "can/IdTable.h"
#include "can/KeyOrder.h"
#include "foundation/units/Range.h"
#include "logger/logbook/Log2TimeSeries.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

// The time grid of the statistics and the exports: a walk in whole seconds
// over an entry's table, giving every chosen key's value at each step,
// interpolated or held as the key's value kind says.
namespace logger2::exprt {

struct BoolVal
{
   bool valid = false;
   float value = 0.0f; // for word keys, the word's bits

   std::uint32_t GetU32() const noexcept { return std::bit_cast<std::uint32_t>(value); }
};

class Loop
{
public:
   // A forward cursor over one key's series.
   struct IKR
   {
      const base::TimePoint* current = nullptr;
      const base::TimePoint* first = nullptr;
      const base::TimePoint* end = nullptr;

      // Never moves backwards: the times asked must not decrease.
      BoolVal GetValueAtForwardTime(float t, const can::detail::IdDetail& detail);
   };

   // Every key must be in the table.
   Loop(const base::TimeSeriesTable& table, const std::vector<std::uint16_t>& keys, const common::Range<float>& range,
        float step);

   const std::vector<BoolVal>& DoOnePass();
   // The time of the next pass.
   float GetNextTime() const noexcept;
   const std::vector<const can::detail::IdDetail*>& GetDetails() const noexcept { return m_details; }
   std::uint32_t GetPasses() const noexcept { return m_passes; }

private:
   std::vector<IKR> m_cursors;
   std::vector<BoolVal> m_values;
   std::vector<const can::detail::IdDetail*> m_details;
   common::Range<float> m_range;
   float m_step;
   std::uint32_t m_passes = 0;
};

// The whole seconds inside a time range: the start rounded up and the end
// rounded down, each with a tolerance of 0.00001 s.
common::Range<float> WholeSeconds(const common::Range<float>& range) noexcept;

// Runs the grid of whole seconds over the keys' time range, step 1 s, and
// hands each pass's values to the consumer. The keys must be present and
// at least one. The first pass runs even when the range is empty.
void RunTimeGrid(const base::TimeSeriesTable& table, const std::vector<std::uint16_t>& keys,
                 const std::function<void(const std::vector<BoolVal>&, const Loop&)>& consumer);

} // namespace logger2::exprt
