#pragma once

#include "can/Message.h"
#include "can/receiver/TrafficItem.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace can {

// Collects the frames of a traffic unit (ids 1800-1803) on the CAN receive
// thread until the traffic model takes them over on the GUI thread. Every
// operation holds the mutex for its whole (short, allocation-light) run.
class TrafficReceiver
{
public:
   TrafficReceiver() noexcept;

   void UpdateStatus(const Message& m);
   void UpdateStatic(const Message& m);
   void UpdateDynamic(const Message& m);
   void UpdateAlert(const Message& m);

   // The last status record and when it arrived (ms of the monotonic clock).
   std::pair<TrafficRecord, std::uint32_t> GetStatus() const;
   std::uint8_t GetStatusSource() const;

   // The records collected since the last hand-over with the node each came
   // from (the short ids of two displays are apart only by their node).
   struct Items
   {
      std::vector<vazu::traffic::ItemStatic> statics;
      std::vector<std::uint8_t> staticNodes;
      std::vector<vazu::traffic::ItemDynamic> dynamics;
      std::vector<std::uint8_t> dynamicNodes;

      void Clear() noexcept;
   };

   // Hands the collected lists to the caller and keeps the caller's (emptied)
   // vectors for the next collection, so no allocation happens under the lock.
   void SwapItems(Items& items);

   // The last alert record; the stored one becomes zero.
   TrafficRecord TakeAlert();

private:
   mutable std::mutex m_mutex;
   TrafficRecord m_status;
   std::uint32_t m_statusMs;
   std::uint32_t m_staticHandOverMs;
   std::uint32_t m_dynamicHandOverMs;
   Items m_items;
   TrafficRecord m_alert;
   std::uint8_t m_statusSource = 0;
};

} // namespace can
