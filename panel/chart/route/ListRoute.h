#pragma once

#include "navigation/core/Route.h"
#include "panel/List.h"

#include <functional>
#include <string>

namespace map {
struct Coordinate3D;
}
namespace vazu {
class ModelVisible;
}
namespace vazu::waypoint {
class AbstractWaypoint;
}

namespace panel::chart::route {

class ViewRoute;

// One waypoint of the route with its leg from the one before: bearing,
// distance and the times from the departure and of the leg.
class RouteEntry : public panel::item::ListEntryBase
{
public:
   static constexpr std::size_t MaxText = 7;

   RouteEntry(std::string_view name, std::uint32_t icon, int index, std::string bearing, std::string distance,
              std::string times);

   int GetHeight() const override;
   void Draw(PainterGL* painter) const override;
   // The icon at the left; beside it the name over the times, the bearing
   // over the distance at the right. A line whose two texts would run into
   // each other takes a smaller font.
   panel::item::EntryLayout GetLayout(const panel::item::TextWidth& measure) const override;

   const std::string& GetBearing() const noexcept { return m_bearing; }
   const std::string& GetDistance() const noexcept { return m_distance; }
   const std::string& GetTimes() const noexcept { return m_times; }

private:
   std::string m_bearing;
   std::string m_distance;
   std::string m_times;
};

// The route's title with its total distance, fuel and time.
class RouteSummaryEntry : public panel::item::ListEntryBase
{
public:
   static constexpr int Index = -2;

   RouteSummaryEntry(const vazu::navigation::Route& route, const vazu::ModelVisible& model);

   int GetHeight() const override;
   void Draw(PainterGL* painter) const override;

   const std::string& GetDistance() const noexcept { return m_distance; }
   const std::string& GetFuel() const noexcept { return m_fuel; }
   const std::string& GetTime() const noexcept { return m_time; }

private:
   const vazu::navigation::Route* m_route;
   std::string m_distance;
   std::string m_fuel;
   std::string m_time;
};

// "Set departure." or "Set destination.": the chooser at once.
class RouteAddEntry : public panel::item::ListEntryBase
{
public:
   static constexpr int Index = -1;

   RouteAddEntry(std::string text, std::uint32_t icon);

   int GetHeight() const override;
};

// The "Route" tab of the route editor: the edited route as a list with a
// summary, one entry per waypoint and the entry that adds the departure or
// the destination; touching an entry offers its commands, a waypoint swiped
// sideways is removed. Rebuilt when the route changes (in 2-D). GUI thread.
class ListRoute : public panel::item::List
{
public:
   // What the route editor does for the list.
   struct Hooks
   {
      // "Save & fly": save the edited route and fly it.
      std::function<void()> activate;
      // A waypoint was refused: the route is full.
      std::function<void()> routeFull;
   };

   ListRoute(ViewRoute& view, const vazu::ModelVisible& model, Hooks hooks = {});

   void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

   void Draw(PainterGL* painter) override;
   void Remove(panel::item::ListEntryBase* entry) override;
   void OnClick(panel::item::ListEntryBase* entry) override;
   // The rebuild of Draw: true when the route had changed.
   bool RebuildIfChanged();

   void OnActivate();
   void OnRename();
   // The waypoint chosen around a point or for a leg; null when cancelled.
   const vazu::waypoint::AbstractWaypoint* GetWaypoint(const map::Coordinate3D& point);
   const vazu::waypoint::AbstractWaypoint* GetWaypoint(const map::Coordinate3D& from, const map::Coordinate3D& to);

private:
   void Rebuild();
   void Reverse();
   void ClearRoute();
   void InsertAt(int index);
   void ReplaceAt(int index);
   void RemoveAt(int index);
   void AddFromAircraft();
   // False (with the notice) when the route takes no further waypoint.
   bool CheckRoom();

   ViewRoute& m_view;
   const vazu::ModelVisible& m_model;
   Hooks m_hooks;
   vazu::navigation::Route m_snapshot;
};

} // namespace panel::chart::route
