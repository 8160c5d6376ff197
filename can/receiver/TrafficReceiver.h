#pragma once

#include "can/Message.h"
#include "can/receiver/TrafficRecord.h"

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

   // Hands the collected lists to the caller and keeps the caller's (emptied)
   // vectors for the next collection, so no allocation happens under the lock.
   void SwapItems(std::vector<vazu::traffic::ItemStatic>& statics, std::vector<vazu::traffic::ItemDynamic>& dynamics);

   // The last alert record; the stored one becomes zero.
   TrafficRecord TakeAlert();

private:
   mutable std::mutex m_mutex;
   TrafficRecord m_status;
   std::uint32_t m_statusMs;
   std::uint32_t m_staticHandOverMs;
   std::uint32_t m_dynamicHandOverMs;
   std::vector<vazu::traffic::ItemStatic> m_statics;
   std::vector<vazu::traffic::ItemDynamic> m_dynamics;
   TrafficRecord m_alert;
   std::uint8_t m_statusSource = 0;
};

} // namespace can
