/*
 * Keeps the flight-detection record together with a CRC over its raw bytes and gives access to it
 * as four 32-bit words. The constructor starts with a matching CRC; after an edit UpdateCRC has to
 * run, or the next AssureValid replaces the settings by defaults.
 */
#include "options/flash/IsFlyingData.h"

#include "foundation/checksum/Crc.h"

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
      // Both limits are tested first because converting an out-of-range float to an integer is
      // undefined; the negated test also catches NaN, for which r > 0 is false.
      takeoffRotorRPM = static_cast<std::uint16_t>(r);
   }
}

std::uint32_t IsFlyingData::Data::Get(int i) const noexcept
{
   if (i < 0 || i > 3) {
      return 0;
   }
   std::uint32_t word = 0;
   // Word 3 starts at byte 12 and holds the delay, the reserved byte and the take-off rotor speed.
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
   return takeoffSpeed == other.takeoffSpeed && landingSpeed == other.landingSpeed
       && landingRotorRPM == other.landingRotorRPM && detectionDelay == other.detectionDelay
       && takeoffRotorRPM == other.takeoffRotorRPM;
}

IsFlyingData::IsFlyingData() noexcept
{
   UpdateCRC();
}

std::uint32_t IsFlyingData::GetCRC() const noexcept
{
   // The reserved byte counts here though operator== skips it, so records that compare equal can
   // differ in CRC.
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

} // namespace vazu
