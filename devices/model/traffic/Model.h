#pragma once

#include "can/receiver/TrafficReceiver.h"
#include "devices/model/traffic/ItemContainer.h"

#include <cstdint>
#include <utility>

namespace vazu::traffic {

// Each display's traffic picture: once a second it takes the records the
// CAN thread collected and files them into the item container. It also
// gives the traffic device's status and the dark map background shown
// while traffic is. GUI thread only.
class Model
{
public:
   static constexpr std::uint32_t DarkBackgroundMs = 5000;

   void SetReceiver(can::TrafficReceiver* receiver) noexcept { m_receiver = receiver; }
   void Update(const map::Coordinate2D& own, const option::Traffic& options);

   // The last status record and when it came; before any, zero and old.
   std::pair<can::TrafficRecord, std::uint32_t> GetStatus() const;
   bool IsDarkBackground() const;
   // Monotonic ms of the last new-traffic report (the event that also starts
   // the new-traffic voice prompt).
   std::uint32_t GetNewTrafficTime() const noexcept { return m_items.GetNewTraffic().GetEventTime(); }
   void ToggleDarkBackground() noexcept { m_darkBackground = !m_darkBackground; }

   ItemContainer& GetItems() noexcept { return m_items; }
   const ItemContainer& GetItems() const noexcept { return m_items; }
   const std::vector<ItemCoordinate>& GetVisible() const noexcept { return m_items.GetVisible(); }

private:
   ItemContainer m_items;
   can::TrafficReceiver* m_receiver = nullptr;
   can::TrafficReceiver::Items m_swap;
   bool m_darkBackground = false;
};

} // namespace vazu::traffic
