/*
 * Formats the model's state, the nearest airfield and the units on the bus as pieces of a text
 * status line. FormatInstruments joins its fields with " | " and puts the navigation part last,
 * while the other two functions each return a piece of their own. Nothing is kept between calls,
 * so freshness is judged anew each time.
 */
#include "app/ConsoleStatus.h"

#include "can/DirectNOD.h"
#include "can/IdTable.h"
#include "can/unit/UnitInfoBaseContainer.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "navigation/waypoint/NearestAirfields.h"
#include "state/engine/AbstractEngineStatus.h"
#include "state/format/ValueFormat.h"
#include "state/model/ModelVisible.h"
#include "state/parameter/Parameter.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo {

namespace {

// The value formatter's own no-value text, used here for an ECU whose status is stale.
constexpr std::string_view Cross = vazu::format::NoValueText;

// A stale value is not shown.
bool IsFresh(const parameter::Parameter& p)
{
   return common::IsFreshStamp(p.GetTimeStamp(0), common::GetTime());
}

std::string Value(const vazu::ModelVisible& model, can::Id id, std::string_view label)
{
   // The model must hold a parameter for id, since the result of Find is dereferenced directly.
   const parameter::Parameter& p = *model.GetParameters().Find(id);
   return fmt::format("{} {}", label, vazu::format::ToDisplayString(p, 0, unit::FormatType::SpaceText));
}

// While navigating: the waypoint flown to (with its leg on a route), the
// course and the distance to it.
std::string Navigation(const vazu::ModelVisible& model)
{
   const vazu::navigation::CoreResult& r = model.GetNavigation().GetResult();
   // An empty result lets the caller append it without a test.
   if (r.lMode != vazu::navigation::LMode::Navigation || !r.target.IsValid()) {
      return {};
   }
   // On leg 2 of a multi-point route to ABC this gives "LEG 2 TO ABC"; in any other route mode it
   // gives "DCT ABC".
   const std::string to = r.route.GetMode() == vazu::navigation::Route::Mode::MultiPoint
                           ? fmt::format("LEG {} TO {}", r.leg, r.target.name)
                           : fmt::format("DCT {}", r.target.name);
   return fmt::format(" | {} | CRS {} | DIST {}", to, model.GetFormattedAzimuth(r.desiredAzimuth),
                      model.GetFormattedDistance(r.distance, unit::FormatType::SpaceText));
}

} // namespace

std::string FormatInstruments(const vazu::ModelVisible& model)
{
   const can::DirectNOD& store = model.GetStore();
   // IsFlying and IsEngineRunning answer only yes or no. The freshness of the flying status and
   // the RPM is looked at separately, so old data reads "flight ---" or "engine ---" and not "on
   // ground" or "engine stopped".
   const bool flightKnown = store.GetCached(can::Id::FlyingStatus).IsFresh();
   const bool rpmKnown = IsFresh(*model.GetParameters().Find(can::Id::EngineRPM));
   std::string line = fmt::format("{} | {}", flightKnown ? (model.IsFlying() ? "flying" : "on ground") : "flight ---",
                                  rpmKnown ? (model.IsEngineRunning() ? "engine running" : "engine stopped")
                                           : "engine ---");
   // Without an engine status the field is left out altogether; a stale one keeps its place in the
   // line.
   if (const vazu::engine::AbstractEngineStatus* ecu = model.GetEngineStatus()) {
      line += fmt::format(" | ECU {}", ecu->IsFresh() ? ecu->GetStatusText(true, false) : Cross);
   }
   for (const auto& [id, label] :
        {std::pair{can::Id::IndicatedAirspeed, "IAS"}, std::pair{can::Id::BaroCorrectedAltitude, "ALT"},
         std::pair{can::Id::EngineRPM, "ENG"}, std::pair{can::Id::OilTemperature, "OIL"}}) {
      line += " | " + Value(model, id, label);
   }
   return line + Navigation(model);
}

std::string FormatNearest(const vazu::ModelVisible& model, const vazu::waypoint::NearestAirfields& nearest)
{
   const vazu::waypoint::HashContainer::SearchResult* first = nearest.GetEntry(0);
   if (first == nullptr) {
      return {};
   }
   return fmt::format(" | NRST {} {}", first->waypoint->GetKeyName(),
                      model.GetFormattedDistance(first->distance, unit::FormatType::SpaceText));
}

std::string FormatUnits(const can::UnitInfoBaseContainer& units, std::uint8_t ownNode)
{
   std::vector<std::pair<std::uint8_t, std::uint8_t>> heard; // node, hardware id
   for (const can::UnitInfoBase* unit : units.GetAllUnits()) {
      if (unit->GetNode() != ownNode) {
         heard.emplace_back(unit->GetNode(), unit->GetHardwareId());
      }
   }
   // The node comes first in each pair, so units are ordered by node and then by hardware id,
   // whatever order the unit list has.
   std::sort(heard.begin(), heard.end());
   std::string line;
   for (const auto& [node, hardwareId] : heard) {
      line += fmt::format("{}{} {}", line.empty() ? "" : ", ", can::GetHardwareName(hardwareId), node);
   }
   return line.empty() ? "none" : line;
}

} // namespace tarvo
