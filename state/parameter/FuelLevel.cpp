/*
 * Picks the fuel tanks in use and derives from their capacities the scale of the total and the
 * bands of a sump. Initialize fills m_tanks, sizes the total and then calls InitSump, which
 * compares the two tanks. The reading methods work through the stored pointers, which lead into
 * the container, so the container must outlive their use.
 */
#include "state/parameter/FuelLevel.h"

#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

namespace parameter {

namespace {

constexpr float SumpShare = 0.5f;      // a tank below half of the other is a sump
constexpr float SumpRedShare = 0.625f; // red part of a sump's scale

float Capacity(const Parameter* tank)
{
   return tank->GetBands().GetHigh();
}

void ResetToSingleBand(Parameter* parameter, float high)
{
   Bands& bands = parameter->GetBands();
   bands = Bands();
   bands.SetLow(0.0f);
   bands.Append(high, Color::None, 0.0f);
}

} // namespace

void FuelLevel::Initialize(ParameterContainer& container)
{
   // Cleared first so that a repeated call starts afresh; InitSump sets m_sump only when it finds
   // a sump.
   m_tanks.clear();
   m_sump = nullptr;
   Parameter* fuel1 = container.Find(can::Id::FuelLevel1);
   Parameter* fuel2 = container.Find(can::Id::FuelLevel2);
   m_total = container.Find(can::Id::TotalFuel);
   fuel1->SetCount(1);
   fuel2->SetCount(1);

   float capacity = 0.0f;
   if (fuel1->IsDisplayable()) {
      m_tanks.push_back(fuel1);
      capacity = Capacity(fuel1);
      // The second tank counts only beside a displayable first one and with at least two bands.
      if (fuel2->IsDisplayable() && fuel2->GetBands().GetCount() >= 2) {
         m_tanks.push_back(fuel2);
         capacity += Capacity(fuel2);
      }
   }
   // Tank 1 is kept even when it is not displayable, so that there is a tank to read; the capacity
   // stays 0 and the default applies.
   if (m_tanks.empty())
      m_tanks.push_back(fuel1);
   if (capacity == 0.0f)
      capacity = DefaultCapacity;

   m_total->ClearAttributes();
   ResetToSingleBand(m_total, capacity);
   InitSump();
}

void FuelLevel::InitSump()
{
   // Strictly below half: 20 and 50 litres give 25 > 20, so the first tank is the sump; 25 and 50
   // give none.
   if (m_tanks.size() >= 2) {
      const float a = Capacity(m_tanks[0]);
      const float b = Capacity(m_tanks[1]);
      if (b * SumpShare > a)
         m_sump = m_tanks[0];
      else if (a * SumpShare > b)
         m_sump = m_tanks[1];
   }
   if (!m_sump)
      return;
   // Read before the bands are cleared, since the capacity comes from them. For h = 20 the scale
   // is red to 12.5 and green to 20.
   const float h = Capacity(m_sump);
   Bands& bands = m_sump->GetBands();
   bands = Bands();
   bands.SetLow(0.0f);
   bands.Append(h * SumpRedShare, Color::Red, 0.0f);
   bands.Append(h, Color::Green, 0.0f);
}

float FuelLevel::GetValueSystem(int i) const
{
   if (i < 0 || static_cast<std::size_t>(i) >= m_tanks.size())
      return 0.0f;
   return m_tanks[static_cast<std::size_t>(i)]->GetValueSystem(0);
}

common::StampedValue<float> FuelLevel::GetTotalFuel() const
{
   const std::uint32_t now = common::GetTime();
   if (m_tanks.empty())
      return {NotConnected, now - common::StampedValue<float>::NeverReceivedAgeMs};

   float sum = 0.0f;
   bool anySpecial = false;
   float special = 0.0f;
   std::uint32_t oldest = 0;
   std::uint32_t oldestAge = 0;
   bool first = true;
   for (const Parameter* tank : m_tanks) {
      const float v = tank->GetValueSystem(0);
      const std::uint32_t stamp = tank->GetTimeStamp(0);
      const std::uint32_t age = now - stamp;
      // Ages are compared, not stamps: after the clock wraps, an older stamp can be the larger
      // number.
      if (first || age > oldestAge) {
         oldest = stamp;
         oldestAge = age;
         first = false;
      }
      if (IsSpecial(v)) {
         // One unknown tank makes the total unknown; tanks that disagree on
         // why they are unknown give "NC".
         special = (anySpecial && special != v) ? NotConnected : v;
         anySpecial = true;
      } else {
         sum += v;
      }
   }
   if (anySpecial)
      return {special, oldest};
   return {sum < 0.0f ? 0.0f : sum, oldest};
}

void FuelLevel::ForceValue()
{
   // Tanks before the total, so that the total is summed from the new readings.
   for (Parameter* tank : m_tanks)
      tank->ForceValue(0);
   if (m_total)
      m_total->ForceValue(0);
}

} // namespace parameter
