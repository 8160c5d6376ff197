#pragma once

#include "devices/model/flarm/Records.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace vazu::traffic {

// The FLARM alert zones broadcast by the display that owns the FLARM (data
// id 9, index 0), one per zone id, each kept 16 s after its last broadcast.
// Filled where broadcasts are handled, read on the GUI thread through
// copies.
class Zones
{
public:
   static constexpr std::uint32_t MaxAgeMs = 16000;
   static constexpr std::uint32_t CheckPeriodMs = 2000;
   // A FLARM reports a handful; more zones at once are dropped.
   static constexpr std::size_t MaxZones = 64;

   struct Item
   {
      flarm::AO ao;
      std::uint32_t time = 0;
   };

   Zones();

   // False (nothing filed) for bytes that are no zone BLOB, or a new zone
   // while the list is full.
   bool Update(std::span<const std::uint8_t> blob);
   void RemoveOnTimeout();
   std::vector<Item> GetVectorCopy() const;

private:
   mutable std::mutex m_mutex;
   std::vector<Item> m_items;
   std::uint32_t m_lastCheckMs;
};

} // namespace vazu::traffic
