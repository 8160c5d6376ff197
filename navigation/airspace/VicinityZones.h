#pragma once

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/time/DateTime.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/airspace/Airspace.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vazu::airspace {

// The terrain elevation at a point, where the terrain data know it.
struct GroundElevation
{
   float metres = 0;
   bool known = false;
};
using GroundSource = std::function<GroundElevation(const map::Coordinate2D&)>;

// Watches the airspace zones around the aircraft: once a second it measures
// the horizontal and vertical distance to each zone within the active
// radius, turns them into a penalty and a warning level, sorts the zones by
// penalty and keeps the signatures of the (at most two) most pressing zones
// that warrant a warning. GUI thread only.
class VicinityZones
{
public:
   static constexpr float DefaultActiveRadius = 10000.0f; // m
   static constexpr float RebuildDistance = 5000.0f;      // m

   class Item
   {
   public:
      explicit Item(const Zone& zone) : m_zone(&zone) {}

      void SetInactive() noexcept;
      // Fills the item for the aircraft at p (flat metres of the frame) and
      // at the coordinate. Ground-referenced limits take the terrain from
      // the source where it is known; elsewhere they count from sea level
      // and the item says so (IsGroundUnknown).
      void Calculate(const map::FlatEarth& frame, const gui::Point& p, float longitude, float latitude, float altitude,
                     const GroundSource& ground, gui::Polygon& scratch);

      static float CalcPenaltyHor(float distance, bool inside) noexcept;
      static float CalcPenaltyVer(float distance, bool within) noexcept;
      // A point in zone units to flat metres of the item's frame.
      void ConvertDigToRM(const gui::Point& in, gui::Point& out) const noexcept;
      static bool Compare(const Item& a, const Item& b) noexcept { return a.m_penalty > b.m_penalty; }

      // 0 below 0.9, 1 below 1.5, 2 from 1.5 on.
      int GetWarningLevel() const noexcept;
      bool IsClose() const noexcept { return m_penalty >= 0.9f; }
      bool IsVeryClose() const noexcept { return m_penalty >= 1.5f; }

      const Zone& GetZone() const noexcept { return *m_zone; }
      // The outline point nearest to the aircraft.
      map::Coordinate2D GetNearest() const noexcept { return {m_longitude, m_latitude}; }
      std::int32_t GetHorizontalDistance() const noexcept { return m_horizontal; }
      std::int32_t GetVerticalDistance() const noexcept { return m_vertical; }
      std::int32_t GetRelativePosition() const noexcept { return m_relative; }
      float GetPenalty() const noexcept { return m_penalty; }
      bool IsGroundUnknown() const noexcept { return m_groundUnknown; }

   private:
      const Zone* m_zone;
      float m_longitude = 0;
      float m_latitude = 0;
      std::int32_t m_horizontal = 0;
      std::int32_t m_vertical = 0;
      std::int32_t m_relative = 0;
      float m_penalty = 0;
      std::int32_t m_originX = 0;
      std::int32_t m_originY = 0;
      std::uint64_t m_scale = 0; // cosine of the frame's latitude, 32.32 fixed point
      bool m_groundUnknown = false;
   };

   explicit VicinityZones(const Airspace& airspace);

   // The terrain for ground-referenced limits; without one every such limit
   // counts from sea level and its warning says so.
   void SetGroundSource(GroundSource source) { m_ground = std::move(source); }

   // Once a second: the position (radians, metres above sea level) and the
   // local date and time. The zone list is rebuilt when the aircraft is more
   // than 5,000 m from where it was last built, or when forced.
   void Update(const map::Coordinate3D& position, const common::DateTime& time, bool force);
   // Forgets the zones; the origin returns to longitude 0, latitude 0.
   void Clear();
   void UseDefaultActiveRadius() noexcept { m_activeRadius = DefaultActiveRadius; }

   // Signatures of the zones that warrant a warning, most pressing first.
   const std::vector<std::uint32_t>& GetWarnedZones() const noexcept { return m_warned; }
   const std::vector<Item>& GetItems() const noexcept { return m_items; }
   // The item of the most pressing warned zone; null when none warrants one.
   const Item* GetMostPressing() const noexcept;
   // What the pilot is told of a warned zone: where the aircraft is against
   // it, its name, type and class and its limits, and where ground-referenced
   // limits lack the terrain, that they were taken from sea level.
   static std::string MakeWarningText(const Item& item);

private:
   const Airspace& m_airspace;
   map::FlatEarth m_origin;
   std::vector<Item> m_items;
   std::vector<std::uint32_t> m_warned;
   std::vector<std::uint32_t> m_scratch;
   // The outline of one zone in flat metres, reused for every zone.
   gui::Polygon m_outline;
   float m_activeRadius = DefaultActiveRadius;
   GroundSource m_ground;
};

} // namespace vazu::airspace
