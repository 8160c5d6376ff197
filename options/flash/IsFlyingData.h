#pragma once

#include <cstdint>

namespace vazu {

// The flight-detection settings: kept with a CRC, edited in the logger
// settings and sent to the air-data unit, which computes the flying status.
class IsFlyingData
{
public:
   // 16 bytes, in this order.
   struct Data
   {
      float takeoffSpeed = 10.0f;        // m/s; above it the take-off count rises
      float landingSpeed = 7.5f;         // m/s; below it the count falls
      float landingRotorRPM = 0.0f;      // 0 = not used
      std::uint8_t detectionDelay = 6;   // samples needed to change state
      std::uint8_t reserved = 0;         // ignored by comparisons
      std::uint16_t takeoffRotorRPM = 0; // 0 = not used

      void SetDefault() noexcept;
      void ClearReserved() noexcept { reserved = 0; }
      // Rounded to the nearest integer (x + 0.5, truncated), within 16 bits.
      void SetTakeoffRotorRPM(float rpm) noexcept;

      // The i-th 32-bit word of the record (i = 0 to 3) as raw bits; 0 and
      // no change for any other i.
      std::uint32_t Get(int i) const noexcept;
      void Set(int i, unsigned int value) noexcept;

      bool operator==(const Data& other) const noexcept;
   };
   static_assert(sizeof(Data) == 16);

   Data data;
   std::uint32_t crc = 0;

   IsFlyingData() noexcept;

   // CRC32 over the 16 bytes of the record.
   std::uint32_t GetCRC() const noexcept;
   // Stores GetCRC() (after an edit).
   void UpdateCRC() noexcept { crc = GetCRC(); }
   // A record whose stored CRC does not match gets the defaults; the stored
   // CRC is left as it was.
   void AssureValid() noexcept;
};

} // namespace vazu
