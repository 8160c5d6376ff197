/*
 * Files traffic records into slots by sending node and short id, then rebuilds the list of targets
 * to draw. Static and dynamic records arrive separately and meet in one slot, which becomes a
 * target when it holds both. On the way, call signs pass through two ReportEvents, one for new
 * traffic and one for new alarms, whose event times drive the voice prompts. Update takes one
 * clock reading and one flat projection around the own position for the whole pass.
 */
#include "devices/model/traffic/ItemContainer.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"
#include "options/OptionTraffic.h"

#include <cmath>

namespace vazu::traffic {

ItemContainer::ItemContainer() : m_lastForgetMs(common::GetTime())
{
   // FindSlot never adds more than MaxSources entries, so this vector does not reallocate and slot
   // pointers stay valid when a node is added.
   m_sources.reserve(MaxSources);
   m_visible.reserve(SlotCount);
}

// Comparing squares avoids a square root; the caller must pass the horizontal limit already
// squared.
bool ItemContainer::Filter(const ItemDynamic& d, float verticalLimit, float horizontalLimitSquared) noexcept
{
   const float east = d.GetEast();
   const float north = d.GetNorth();
   return std::fabs(d.GetDZ()) <= verticalLimit && east * east + north * north < horizontalLimitSquared;
}

// Returns the node's slot for the id, adding the node on first sight, or null when MaxSources
// other nodes are known. Only the low seven bits of the id count, so 0x85 is slot 5 and the index
// stays below SlotCount.
ItemCoordinate* ItemContainer::FindSlot(std::uint8_t node, std::uint8_t shortId)
{
   const std::size_t id = shortId & 0x7Fu;
   for (Source& s : m_sources) {
      if (s.node == node) {
         return &s.slots[id];
      }
   }
   if (m_sources.size() >= MaxSources) {
      // Reported once, since a further node would otherwise fill the log with every record.
      if (!m_sourcesFullReported) {
         TARVO_WARN(devices, "Traffic: more than {} nodes send traffic; node {} is ignored", MaxSources, node);
         m_sourcesFullReported = true;
      }
      return nullptr;
   }
   Source& s = m_sources.emplace_back();
   s.node = node;
   return &s.slots[id];
}

const ItemCoordinate* ItemContainer::GetSlot(std::uint8_t node, std::uint8_t shortId) const noexcept
{
   m_changes.Note();
   for (const Source& s : m_sources) {
      if (s.node == node) {
         return &s.slots[shortId & 0x7Fu];
      }
   }
   return nullptr;
}

void ItemContainer::Update(const map::Coordinate2D& own, const Records& records, const option::Traffic& options)
{
   const map::FlatEarth flat(own);
   const std::uint32_t now = common::GetTime();
   const float horizontalSquared = options.horizontalLimit * options.horizontalLimit;
   // Seconds to milliseconds: 30 becomes 30000. The 16-bit step caps the value at 65535 s, whose
   // product still fits 32 bits.
   const auto newTrafficWindowMs = static_cast<std::uint32_t>(static_cast<std::uint16_t>(options.repeatBlock)) * 1000u;

   // Static records go first, so a call sign that comes together with its position is already in
   // the slot when the dynamic loop needs it. The shorter of the parallel lists sets the end.
   for (std::size_t i = 0; i < records.statics.size() && i < records.staticNodes.size(); ++i) {
      const ItemStatic& s = records.statics[i];
      if (ItemCoordinate* slot = FindSlot(records.staticNodes[i], s.GetShortId())) {
         slot->stat = s;
         slot->hasStatic = true;
         slot->time = now;
         slot->node = records.staticNodes[i];
      }
   }
   for (std::size_t i = 0; i < records.dynamics.size() && i < records.dynamicNodes.size(); ++i) {
      const ItemDynamic& d = records.dynamics[i];
      ItemCoordinate* slot = FindSlot(records.dynamicNodes[i], d.GetShortId());
      if (slot == nullptr) {
         continue;
      }
      // Clearing the slot drops the static record too: a target back within the limits needs both
      // records again before it is drawn.
      if (!Filter(d, options.verticalLimit, horizontalSquared)) {
         *slot = ItemCoordinate{};
         continue;
      }
      slot->dynamic = d;
      slot->hasDynamic = true;
      slot->time = now;
      slot->node = records.dynamicNodes[i];
      slot->position = flat.GetWGSFromFlat(d.GetEast(), d.GetNorth());
      // A target whose call sign has not come yet is nobody new: filed under
      // an empty one, a known target back in the limits would be.
      if (!slot->hasStatic) {
         continue;
      }
      const std::string callSign = slot->stat.GetCallSign();
      const bool alarm = d.GetAlarmLevel() == 3;
      // Every pass refreshes a known call sign in both lists, but an unknown one is added to the
      // first only without an alarm and to the second only at alarm level 3.
      m_newTraffic.Update(callSign, !alarm, newTrafficWindowMs);
      m_newAlarmTraffic.Update(callSign, alarm, AlarmWindowMs);
   }

   // Only a slot that holds both records is a target: drawn, and aged.
   // While there are targets (or were), the picture moves: the count asks
   // for a frame; an empty sky stays as it is.
   const bool hadTargets = !m_visible.empty();
   const std::uint32_t newTrafficTime = m_newTraffic.GetEventTime();
   m_visible.clear();
   for (Source& s : m_sources) {
      for (ItemCoordinate& slot : s.slots) {
         if (slot.time == 0 || !slot.hasStatic || !slot.hasDynamic) {
            continue;
         }
         if (common::MsSince(slot.time, now) > MaxAgeMs) {
            slot = ItemCoordinate{};
         } else {
            m_visible.push_back(slot);
         }
      }
   }
   if (hadTargets || !m_visible.empty() || newTrafficTime != m_newTraffic.GetEventTime()) {
      m_changes.Bump();
   }

   if (common::MsSince(m_lastForgetMs, now) > ForgetPeriodMs) {
      m_lastForgetMs = now;
      const auto timeoutMs = static_cast<std::uint32_t>(static_cast<std::uint16_t>(options.idTimeout)) * 1000u;
      m_newTraffic.Forget(timeoutMs);
      m_newAlarmTraffic.Forget(timeoutMs);
   }
}

} // namespace vazu::traffic
