#include "can/receiver/TrafficReceiver.h"

#include "foundation/time/MonotonicClock.h"

namespace can {

namespace {
constexpr std::uint32_t InitialAgeMs = 3000;
// A list not taken for longer than this is dropped before the next record; a
// list taken exactly this long ago still collects (its own limit, not the
// freshness of a value).
constexpr std::uint32_t HandOverMs = 2500;

bool IsHandOverStale(std::uint32_t handOverMs, std::uint32_t now) noexcept
{
   return common::MsSince(handOverMs, now) > HandOverMs;
}
} // namespace

TrafficReceiver::TrafficReceiver() noexcept
{
   const std::uint32_t past = common::GetTime() - InitialAgeMs;
   m_statusMs = past;
   m_staticHandOverMs = past;
   m_dynamicHandOverMs = past;
}

void TrafficReceiver::UpdateStatus(const Message& m)
{
   std::lock_guard lock(m_mutex);
   m_status = TrafficRecord::FromMessage(m);
   m_statusMs = common::GetTime();
   m_statusSource = m.GetSource();
}

// A list the model has not taken for longer than 2500 ms is stale: the model
// has stopped taking them, so each new record replaces what was collected
// until the model takes the lists again.
void TrafficReceiver::UpdateStatic(const Message& m)
{
   std::lock_guard lock(m_mutex);
   const std::uint32_t now = common::GetTime();
   if (IsHandOverStale(m_staticHandOverMs, now)) {
      m_items.statics.clear();
      m_items.staticNodes.clear();
   }
   m_items.statics.push_back(vazu::traffic::ItemStatic{TrafficRecord::FromMessage(m)});
   m_items.staticNodes.push_back(m.GetSource());
}

void TrafficReceiver::UpdateDynamic(const Message& m)
{
   std::lock_guard lock(m_mutex);
   const std::uint32_t now = common::GetTime();
   if (IsHandOverStale(m_dynamicHandOverMs, now)) {
      m_items.dynamics.clear();
      m_items.dynamicNodes.clear();
   }
   m_items.dynamics.push_back(vazu::traffic::ItemDynamic{TrafficRecord::FromMessage(m)});
   m_items.dynamicNodes.push_back(m.GetSource());
}

void TrafficReceiver::UpdateAlert(const Message& m)
{
   std::lock_guard lock(m_mutex);
   m_alert = TrafficRecord::FromMessage(m);
}

std::pair<TrafficRecord, std::uint32_t> TrafficReceiver::GetStatus() const
{
   std::lock_guard lock(m_mutex);
   return {m_status, m_statusMs};
}

std::uint8_t TrafficReceiver::GetStatusSource() const
{
   std::lock_guard lock(m_mutex);
   return m_statusSource;
}

void TrafficReceiver::Items::Clear() noexcept
{
   statics.clear();
   staticNodes.clear();
   dynamics.clear();
   dynamicNodes.clear();
}

void TrafficReceiver::SwapItems(Items& items)
{
   std::lock_guard lock(m_mutex);
   std::swap(m_items, items);
   m_items.Clear();
   const std::uint32_t now = common::GetTime();
   m_staticHandOverMs = now;
   m_dynamicHandOverMs = now;
}

TrafficRecord TrafficReceiver::TakeAlert()
{
   std::lock_guard lock(m_mutex);
   const TrafficRecord alert = m_alert;
   m_alert = TrafficRecord{};
   return alert;
}

} // namespace can
