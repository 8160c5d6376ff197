#pragma once

#include "options/flash/IsFlyingData.h"

#include <cstdint>

namespace vazu {

// Applies the settings to speed and rotor RPM samples: the state changes only
// after the configured number of qualifying samples net of opposite ones.
class IsFlying
{
public:
   explicit IsFlying(const IsFlyingData::Data& settings) noexcept : m_settings(&settings) {}

   void Update(float speed, float rotorRPM);

   bool Get() const noexcept { return m_flying != 0; }
   std::int32_t GetCounter() const noexcept { return m_counter; }

private:
   std::uint8_t m_flying = 0;
   const IsFlyingData::Data* m_settings;
   std::int32_t m_counter = 0;
};

} // namespace vazu
