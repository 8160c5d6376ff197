#pragma once

#include "navigation/core/Route.h"
#include "panel/List.h"
#include "weather/MetarReport.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {
class Clock;
}
namespace option {
class Units;
}
namespace vazu::metar {
class Container;
}
namespace vazu::waypoint {
class HashContainer;
}

namespace panel::chart::route {

class ViewRoute;

// One airfield's latest report: its code, the age and the short rows of
// wind, QNH, visibility, clouds and temperature.
class MetarEntry : public panel::item::ListEntryBase
{
public:
   static constexpr std::size_t MaxName = 17;

   MetarEntry(std::string_view name, int index, const vazu::metar::Metar& metar, const vazu::metar::Units& units,
              const common::DateTime& now);

   // Half the list's height.
   int GetHeight() const override;
   void Draw(PainterGL* painter) const override;

   const std::string& GetAge() const noexcept { return m_age; }
   const std::vector<vazu::metar::ReportPair>& GetRows() const noexcept { return m_rows; }

private:
   std::string m_age;
   std::vector<vazu::metar::ReportPair> m_rows;
};

// The "Metar" tab of the route editor: the valid reports of the airfields
// along the edited route, rebuilt when the route changes and the tab is
// drawn; for reading only. GUI thread.
class ListMetar : public panel::item::List
{
public:
   ListMetar(ViewRoute& view, const vazu::waypoint::HashContainer& waypoints, const vazu::metar::Container& metars,
             const common::Clock& clock, const ::option::Units& units);

   void Draw(PainterGL* painter) override;
   void Notify(unsigned int code) override;
   // The rebuild of Draw: true when the route had changed.
   bool RebuildIfChanged();

private:
   void Rebuild();

   ViewRoute& m_view;
   const vazu::waypoint::HashContainer& m_waypoints;
   const vazu::metar::Container& m_metars;
   const common::Clock& m_clock;
   const ::option::Units& m_units;
   vazu::navigation::Route m_snapshot;
   bool m_built = false;
};

} // namespace panel::chart::route
