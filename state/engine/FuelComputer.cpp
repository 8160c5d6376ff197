#include "state/engine/FuelComputer.h"

#include "state/parameter/Parameter.h"

#include <algorithm>
#include <cmath>

namespace vazu::engine {

namespace {

// Special markers (not connected, below and above range) and anything not a
// real flow are not samples.
bool IsUsableFlow(float lph) noexcept
{
   return std::isfinite(lph) && lph >= 0.0f && lph < 1.0e6f;
}

} // namespace

FuelComputer::FuelComputer()
{
   const std::int32_t sample = ToSample(DefaultConsumption);
   m_window.assign(DefaultPeriod, sample);
   m_fill = DefaultPeriod;
   m_windowSum = static_cast<std::int64_t>(sample) * DefaultPeriod;
}

std::int32_t FuelComputer::ToSample(float lph) noexcept
{
   const double x = std::floor(static_cast<double>(lph) * 100.0 + 0.5);
   if (!(x > -1.0e9))
      return std::isnan(x) ? 0 : -1000000000;
   if (x > 1.0e9)
      return 1000000000;
   return static_cast<std::int32_t>(x);
}

void FuelComputer::Resize(std::int32_t period, std::int32_t sample)
{
   m_window.assign(static_cast<std::size_t>(period), sample);
   m_write = 0;
   m_oldest = 0;
   m_fill = period;
   m_windowSum = static_cast<std::int64_t>(sample) * period;
}

void FuelComputer::Push(std::int32_t sample) noexcept
{
   const std::int32_t size = static_cast<std::int32_t>(m_window.size());
   m_windowSum += static_cast<std::int64_t>(sample) - m_window[static_cast<std::size_t>(m_oldest)];
   m_window[static_cast<std::size_t>(m_write)] = sample;
   if (m_fill >= size) {
      m_write = (m_write + 1) % size;
      m_oldest = m_write;
   } else {
      m_write = (m_write + 1) % size;
      ++m_fill;
   }
}

void FuelComputer::Update(std::uint32_t stamp, float totalFuel, float fuelFlow, float speed, bool flying,
                          bool engineRunning, const option::FuelComputer& options)
{
   // The period comes from stored settings: keep it within what the dialog
   // offers, so a damaged block can neither empty nor inflate the window.
   const std::int32_t period = std::clamp(options.movingAveragePeriod, MinPeriod, MaxPeriod);
   const std::int32_t fixedSample = ToSample(options.averageConsumption);
   if (period != GetWindowSize())
      Resize(period, fixedSample);

   m_mode = options.mode;
   m_fixedConsumption = options.averageConsumption;
   m_stamp = stamp;

   const bool usable = IsUsableFlow(fuelFlow);
   if (flying) {
      if (usable) {
         m_integralSum += fuelFlow;
         ++m_integralCount;
         Push(ToSample(fuelFlow));
      }
   } else {
      m_integralSum = 0.0;
      m_integralCount = 0;
      Push(fixedSample);
   }

   if (engineRunning && usable)
      m_fuelUsed += static_cast<double>(fuelFlow) / 3600.0;

   // Without an amount of fuel there is nothing to compute: taking a marker
   // as 0 l would publish minus the reserve as a fresh endurance.
   m_enduranceAvailable = std::isfinite(totalFuel) && !parameter::IsSpecial(totalFuel);
   if (!m_enduranceAvailable) {
      m_endurance = parameter::NotConnected;
      m_range = parameter::NotConnected;
      return;
   }
   totalFuel = std::max(totalFuel, 0.0f); // a tank reading a little below empty
   const float average = GetAverageConsumption().value;
   const float reserve = options.enduranceReserve;
   m_endurance = average > 0.1f ? totalFuel / average * 3600.0f - reserve : -reserve;
   m_range = m_endurance > 0.0f ? speed * m_endurance : 0.0f;
}

common::StampedValue<float> FuelComputer::GetAverageConsumption() const
{
   float value = m_fixedConsumption;
   switch (m_mode) {
   case Mode::Integral:
      if (m_integralCount > 10 && m_integralSum > 1.0)
         value = static_cast<float>(m_integralSum / m_integralCount);
      break;
   case Mode::MovingAverage:
      value = static_cast<float>(static_cast<double>(m_windowSum) / (static_cast<double>(m_window.size()) * 100.0));
      break;
   case Mode::Instant: {
      // The newest sample: the one written last.
      const std::int32_t size = static_cast<std::int32_t>(m_window.size());
      const std::int32_t newest = (m_write + size - 1) % size;
      value = static_cast<float>(m_window[static_cast<std::size_t>(newest)]) / 100.0f;
      break;
   }
   default: break;
   }
   return {value, m_stamp};
}

} // namespace vazu::engine
