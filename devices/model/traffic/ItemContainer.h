#pragma once

#include "devices/model/traffic/Item.h"
#include "foundation/parallel/ChangeCount.h"
#include "devices/model/traffic/ReportEvent.h"
#include "mapdata/geo/MapBase.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace option {
struct Traffic;
}

namespace vazu::traffic {

// One target of the picture: its two records, when it was last updated
// (0 = empty), where it is, and the node whose receiver gave it its short
// id.
struct ItemCoordinate : Item
{
   map::Coordinate2D position{0, 0};
   std::uint8_t node = 0;
   bool hasStatic = false;
   bool hasDynamic = false;
};

// The targets around the aircraft: 128 slots by short id for every node
// that sends traffic (each display's receivers give out their own ids), the
// list of targets to draw, and the call signs seen for the voice prompts.
// GUI thread only.
class ItemContainer
{
public:
   static constexpr std::size_t SlotCount = 128;
   // Nodes that may send traffic at once; records of further nodes are
   // dropped.
   static constexpr std::size_t MaxSources = 8;
   static constexpr std::uint32_t MaxAgeMs = 6500;
   static constexpr std::uint32_t ForgetPeriodMs = 10000;
   static constexpr std::uint32_t AlarmWindowMs = 3000;

   // Records with the node each came from (parallel lists).
   struct Records
   {
      std::span<const ItemStatic> statics;
      std::span<const std::uint8_t> staticNodes;
      std::span<const ItemDynamic> dynamics;
      std::span<const std::uint8_t> dynamicNodes;
   };

   ItemContainer();

   void Update(const map::Coordinate2D& own, const Records& records, const option::Traffic& options);
   // |relative altitude| at most the vertical limit, horizontal distance
   // below the horizontal one.
   static bool Filter(const ItemDynamic& d, float verticalLimit, float horizontalLimitSquared) noexcept;

   // Reads noted with the picture's change count (a frame that drew it).
   const std::vector<ItemCoordinate>& GetVisible() const noexcept
   {
      m_changes.Note();
      return m_visible;
   }
   const ReportEvent& GetNewTraffic() const noexcept
   {
      m_changes.Note();
      return m_newTraffic;
   }
   const ReportEvent& GetNewAlarmTraffic() const noexcept { return m_newAlarmTraffic; }
   // Null when the node has sent nothing.
   const ItemCoordinate* GetSlot(std::uint8_t node, std::uint8_t shortId) const noexcept;
   const common::ChangeCount& GetChanges() const noexcept { return m_changes; }

private:
   struct Source
   {
      std::uint8_t node = 0;
      std::array<ItemCoordinate, SlotCount> slots{};
   };

   ItemCoordinate* FindSlot(std::uint8_t node, std::uint8_t shortId);

   std::vector<Source> m_sources;
   std::vector<ItemCoordinate> m_visible;
   ReportEvent m_newTraffic;
   ReportEvent m_newAlarmTraffic;
   std::uint32_t m_lastForgetMs;
   bool m_sourcesFullReported = false;
   common::ChangeCount m_changes;
};

} // namespace vazu::traffic
