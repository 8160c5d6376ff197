#pragma once

#include "devices/model/traffic/Item.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace vazu::traffic {

// The short ids of one display's traffic: 128 entries of a 24-bit address
// with an update counter and the time of its last record. A display owns one
// table for all its receivers (FLARM, GDL 90), so a target both report has
// one id and two targets never share one. The ids of other displays are
// told apart by their node in the traffic model.
class AssignShortId
{
public:
   static constexpr std::size_t Count = 128;
   // Ids from here on serve only targets of alarm level 3.
   static constexpr std::uint8_t FirstAlarmOnlyId = 118;
   // An id is taken back after its target was silent longer than this.
   static constexpr std::uint32_t ReleaseMs = 9500;

   enum Send : int
   {
      None = 0,
      Static = 1,
      Dynamic = 2,
      Both = 3,
   };

   // Writes the short id into both records of the key; returns which of
   // them to send (None when no id is free).
   int Process(ItemKey& key);

private:
   struct Entry
   {
      std::uint32_t word = 0; // address in bits 0-23, update counter in 24-31
      std::uint32_t last = 0;

      bool IsFree() const noexcept { return word == 0 && last == 0; }
   };

   // Receivers on the device thread share the table.
   std::mutex m_mutex;
   std::array<Entry, Count> m_entries{};
};

} // namespace vazu::traffic
