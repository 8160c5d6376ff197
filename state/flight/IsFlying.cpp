#include "state/flight/IsFlying.h"

#include "foundation/checksum/Crc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vazu {

void IsFlyingData::Data::SetDefault() noexcept
{
   takeoffSpeed = 10.0f;
   landingSpeed = 7.5f;
   landingRotorRPM = 0.0f;
   detectionDelay = 6;
   ClearReserved();
   takeoffRotorRPM = 0;
}

void IsFlyingData::Data::SetTakeoffRotorRPM(float rpm) noexcept
{
   const float r = rpm + 0.5f;
   // Out of range (and NaN) clamps into the 16-bit field.
   if (!(r > 0.0f)) {
      takeoffRotorRPM = 0;
   } else if (r >= 65535.0f) {
      takeoffRotorRPM = 65535;
   } else {
      takeoffRotorRPM = static_cast<std::uint16_t>(r);
   }
}

std::uint32_t IsFlyingData::Data::Get(int i) const noexcept
{
   if (i < 0 || i > 3) {
      return 0;
   }
   std::uint32_t word = 0;
   std::memcpy(&word, reinterpret_cast<const unsigned char*>(this) + 4 * i, sizeof(word));
   return word;
}

void IsFlyingData::Data::Set(int i, unsigned int value) noexcept
{
   if (i < 0 || i > 3) {
      return;
   }
   const std::uint32_t word = value;
   std::memcpy(reinterpret_cast<unsigned char*>(this) + 4 * i, &word, sizeof(word));
}

bool IsFlyingData::Data::operator==(const Data& other) const noexcept
{
   return takeoffSpeed == other.takeoffSpeed && landingSpeed == other.landingSpeed &&
          landingRotorRPM == other.landingRotorRPM && detectionDelay == other.detectionDelay &&
          takeoffRotorRPM == other.takeoffRotorRPM;
}

IsFlyingData::IsFlyingData() noexcept
{
   UpdateCRC();
}

std::uint32_t IsFlyingData::GetCRC() const noexcept
{
   unsigned char bytes[sizeof(Data)];
   std::memcpy(bytes, &data, sizeof(bytes));
   return common::CRC32::Calc(bytes, static_cast<std::int32_t>(sizeof(bytes)));
}

void IsFlyingData::AssureValid() noexcept
{
   if (crc != GetCRC()) {
      data.SetDefault();
   }
}

void IsFlying::Update(float speed, float rotorRPM)
{
   const IsFlyingData::Data& s = *m_settings;
   const std::int32_t delay = s.detectionDelay;
   if (speed > s.takeoffSpeed || (s.takeoffRotorRPM != 0 && rotorRPM > static_cast<float>(s.takeoffRotorRPM))) {
      m_counter = std::min(m_counter + 1, delay);
      if (m_counter >= delay && m_flying == 0) {
         m_flying = 1;
         std::fprintf(stderr, "Takeoff detected.\n");
      }
   } else if (speed < s.landingSpeed && (rotorRPM <= s.landingRotorRPM || s.landingRotorRPM == 0.0f)) {
      m_counter = std::max(m_counter - 1, 0);
      if (m_counter <= 0 && m_flying != 0) {
         m_flying = 0;
         std::fprintf(stderr, "Landing detected.\n");
      }
   }
}

} // namespace vazu
