#pragma once

#include "devices/model/flarm/Records.h"
#include "foundation/parallel/ChangeCount.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace can {
class TrafficReceiver;
}

namespace vazu::traffic {

// The FLARM alarms of the moment, one per target id, each kept while its
// last alarm frame (1803) is fresh (common::FreshMs). Filled and read on the GUI thread; readers
// take copies.
class Alert
{
public:
   static constexpr std::uint32_t CheckPeriodMs = 900;

   struct Item
   {
      Item() = default;
      explicit Item(const flarm::AU& record);
      void Update(const flarm::AU& record);

      int GetAge() const;
      // 0 (twelve o'clock, ahead) to 11.
      int GetOnClock() const noexcept;
      // The clock position of a relative bearing in degrees, negative
      // (left) or positive.
      static int OnClock(int bearing) noexcept;
      // Radians above the horizon; the distance counts at least 10 m.
      float GetVerticalAngle() const noexcept;
      std::string GetDistanceText(bool metric) const;
      std::string GetVerticalDistanceText(bool metric) const;

      flarm::AU au;
      std::uint32_t time = 0;
   };

   Alert();

   void SetReceiver(can::TrafficReceiver* receiver) noexcept { m_receiver = receiver; }
   // Files the alarm frame taken from the receiver, if one came.
   void Update();
   void RemoveOnTimeout();
   // Reads noted with the alarms' change count (a frame that drew them).
   bool IsAlarm() const;
   std::vector<Item> GetVectorCopy() const;
   Item GetLastAlert() const;
   const common::ChangeCount& GetChanges() const noexcept { return m_changes; }

private:
   mutable std::mutex m_mutex;
   can::TrafficReceiver* m_receiver = nullptr;
   std::vector<Item> m_items;
   std::uint32_t m_lastCheckMs;
   Item m_lastAlert;
   common::ChangeCount m_changes;
};

} // namespace vazu::traffic
