#pragma once

#include "foundation/time/StampedValue.h"
#include "options/Options.h"

#include <cstdint>
#include <vector>

namespace vazu::engine {

// Turns total fuel and fuel flow into average consumption, endurance, range
// and fuel used. Updated by the model once a second; GUI thread only.
class FuelComputer
{
public:
   using Mode = option::FuelComputer::Mode;

   // Period the dialog offers for the moving average, in samples (seconds).
   static constexpr std::int32_t MinPeriod = 60;
   static constexpr std::int32_t MaxPeriod = 1200;
   static constexpr std::int32_t DefaultPeriod = 60;
   static constexpr float DefaultConsumption = 18.0f; // l/h

   FuelComputer();

   // stamp: time of the total-fuel value; totalFuel in litres; fuelFlow in
   // l/h; speed in m/s. A total that is no amount (a special marker such as
   // "NC", or not finite) leaves endurance and range not available. A fuel flow that is missing, special,
   // negative or not finite adds nothing to the integral, the window or the
   // fuel used.
   void Update(std::uint32_t stamp, float totalFuel, float fuelFlow, float speed, bool flying, bool engineRunning,
               const option::FuelComputer& options);

   // l/h by the mode, stamped with the time of the last update.
   common::StampedValue<float> GetAverageConsumption() const;

   std::uint32_t GetTimeStamp() const noexcept { return m_stamp; }
   double GetFuelUsed() const noexcept { return m_fuelUsed; }
   float GetEndurance() const noexcept { return m_endurance; } // s
   float GetRange() const noexcept { return m_range; }         // m
   // Whether endurance and range were computed from a fuel amount; while not,
   // both read as not connected.
   bool IsEnduranceAvailable() const noexcept { return m_enduranceAvailable; }
   Mode GetMode() const noexcept { return m_mode; }
   std::int32_t GetWindowSize() const noexcept { return static_cast<std::int32_t>(m_window.size()); }
   // Sample in hundredths of l/h: floor(x * 100 + 0.5), saturated.
   static std::int32_t ToSample(float lph) noexcept;

private:
   void Resize(std::int32_t period, std::int32_t sample);
   void Push(std::int32_t sample) noexcept;

   std::uint32_t m_stamp = 0;
   double m_integralSum = 0.0;
   std::uint32_t m_integralCount = 0;
   std::int32_t m_write = 0;
   std::int32_t m_oldest = 0;
   std::int32_t m_fill = 0;
   std::vector<std::int32_t> m_window;
   std::int64_t m_windowSum = 0;
   double m_fuelUsed = 0.0;
   float m_endurance = 0.0f;
   float m_range = 0.0f;
   bool m_enduranceAvailable = false;
   Mode m_mode = Mode::Fixed;
   float m_fixedConsumption = DefaultConsumption;
};

} // namespace vazu::engine
