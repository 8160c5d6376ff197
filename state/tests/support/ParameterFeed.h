/*
 * Builds parameters whose getter reads a hand-set feed, so a test can change values and their age
 * without a value store.
 */
#pragma once

#include "foundation/time/MonotonicClock.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterFunction.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace testsupport {

// Values a test parameter reads through its getter, stamped when set.
struct Feed
{
   std::vector<float> values{0.0f};
   // Starts 25 s old, so a feed that was never set does not look freshly received.
   std::uint32_t stamp = common::GetTime() - 25000;

   void Set(std::initializer_list<float> v)
   {
      values = v;
      stamp = common::GetTime();
   }
   void Set(float v) { Set({v}); }
};

// A valid, unfiltered parameter of the function's system unit reading the feed.
inline parameter::Parameter MakeParameter(can::Id id, parameter::Function function, const Feed& feed, int count = 1)
{
   const unit::Key key = parameter::GetData(function).systemUnit;
   // The getter holds a reference, so the feed must outlive the parameter and later Set calls show
   // through it. An index past the values reads NotConnected: with two values, index 2 does.
   parameter::Parameter p(id, function, key, count, [&feed](can::Id, std::uint8_t i) {
      const float v = i < feed.values.size() ? feed.values[i] : parameter::NotConnected;
      return common::StampedValue<float>(v, feed.stamp);
   });
   p.SetUserUnit(key);
   p.SetTimeConstant(0.0f);
   return p;
}

struct BandDef
{
   float value;
   parameter::Color color;
};

inline void SetBands(parameter::Parameter& p, float low, std::initializer_list<BandDef> bands)
{
   // Bands are collected in a new object that replaces the old set whole, so repeated calls do not
   // accumulate.
   parameter::Bands b(low);
   for (const BandDef& d : bands)
      b.Append(d.value, d.color, 0.0f);
   p.GetBands() = b;
}

} // namespace testsupport
