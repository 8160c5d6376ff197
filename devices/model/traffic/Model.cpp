/*
 * Links the receiver to the item container: each update swaps the collected records out and files
 * them, and the status is passed on from the receiver. Without a receiver, updates do nothing.
 */
#include "devices/model/traffic/Model.h"

#include "foundation/time/MonotonicClock.h"

namespace vazu::traffic {

void Model::Update(const map::Coordinate2D& own, const option::Traffic& options)
{
   if (m_receiver == nullptr) {
      return;
   }
   m_receiver->SwapItems(m_swap);
   // The spans only view m_swap's lists, so they must not be used after the next swap.
   m_items.Update(own, {m_swap.statics, m_swap.staticNodes, m_swap.dynamics, m_swap.dynamicNodes}, options);
}

std::pair<can::TrafficRecord, std::uint32_t> Model::GetStatus() const
{
   if (m_receiver == nullptr) {
      return {can::TrafficRecord{}, common::GetTime() - 3000u};
   }
   return m_receiver->GetStatus();
}

bool Model::IsDarkBackground() const
{
   return m_darkBackground && common::MsSince(GetStatus().second, common::GetTime()) < DarkBackgroundMs;
}

} // namespace vazu::traffic
