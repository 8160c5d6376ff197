/*
 * Writes gauge descriptions as text, either from explicit lists of parameters or from defaults
 * that fit what the parameter container can display. The default methods hand an ordered list of
 * candidates to one of the Auto pickers, which filters it and chooses a gauge type by how many
 * remain; Compose then writes the element. Since the pickers fill their places from the front, the
 * order of the candidates is their priority. The mini engine text is built separately, as titled
 * groups of parameters.
 */
#include "panel/gauges/layout/GaugeComposer.h"

#include "can/IdTable.h"
#include "panel/gauges/layout/ComposerBase.h"
#include "state/parameter/ParameterContainer.h"

namespace panel::gauge {

namespace {

using item::ComposerBase;
using Ids = std::vector<can::Id>;

// One parameter element per value of the id's parameter; none for an id the
// container does not hold.
std::string CraftAllValues(const parameter::ParameterContainer& parameters, can::Id id)
{
   std::string out;
   // Find's result is dereferenced, so Contains has to come first. A parameter with four values
   // gives four elements, with indices 0 to 3.
   if (parameters.Contains(id)) {
      const int count = parameters.Find(id)->GetCount();
      for (int i = 0; i < count; ++i) {
         out += ComposerBase::CraftParameter(id, i, std::string());
      }
   }
   return out;
}

// The filtered candidates, and the first candidate when none is displayable.
struct Picked
{
   Ids f;
   // Gives an empty gauge something to show: the pickers use it for a "gen-t" when the filter
   // leaves nothing. It is Invalid only for an empty list of candidates.
   can::Id c0;
};

Picked Pick(const parameter::ParameterContainer& parameters, const Ids& candidates)
{
   return {ComposerBase::FilterDisplayble(parameters, candidates),
           candidates.empty() ? can::Id::Invalid : candidates.front()};
}

std::string GaugeText(const parameter::ParameterContainer& parameters, const char* tag, const Ids& scales,
                      const Ids& boxes = {}, const Ids& bars = {}, bool fuel = false)
{
   // The empty sixth argument fills a parameter that Compose leaves unnamed and does not use.
   return Composer::Compose(parameters, tag, scales, boxes, bars, {}, fuel);
}

bool Shown(const parameter::ParameterContainer& parameters, can::Id id)
{
   return ComposerBase::IsDisplayable(parameters, id);
}

// The RPM defaults: the rotor alone, the pilot's picker for the engine, or
// both with the total time.
std::string ComposeRotorOr(const parameter::ParameterContainer& parameters,
                           std::string (*picker)(const parameter::ParameterContainer&, const Ids&),
                           const Ids& candidates)
{
   const bool engine = Shown(parameters, can::Id::EngineRPM);
   const bool rotor = Shown(parameters, can::Id::RotorRPM);
   if (rotor && !engine) {
      return GaugeText(parameters, "gen-tv", {can::Id::RotorRPM}, {can::Id::RotorRPM});
   }
   // The rotor alone has already returned, so this is true exactly when the rotor is not shown.
   // The picker therefore also runs when neither speed is shown, and may fall back to its first
   // candidate.
   if (!(rotor && engine)) {
      return picker(parameters, candidates);
   }
   return GaugeText(parameters, "gen-rlvvv", {can::Id::RotorRPM, can::Id::EngineRPM},
                    {can::Id::RotorRPM, can::Id::EngineTotalTime, can::Id::EngineRPM});
}

} // namespace

// Leaves the element open; both Compose methods add the closing tag themselves at their end.
std::string Composer::CraftGaugeStart(const char* tag)
{
   return ComposerBase::CraftOpen("gauge", "type", tag);
}

std::string Composer::CraftFuelLevel(const parameter::ParameterContainer& parameters)
{
   std::string out = "<fuel>";
   const parameter::FuelLevel& fuel = parameters.GetFuelLevel();
   for (int t = 0; t < fuel.GetTankCount(); ++t) {
      out += ComposerBase::CraftParameter(fuel.Get(t)->GetId(), 0, std::string());
   }
   // The total follows the tanks and is written even when there are none.
   out += ComposerBase::CraftParameter(can::Id::TotalFuel, 0, std::string());
   out += "</fuel>";
   return out;
}

std::string Composer::Compose(const parameter::ParameterContainer& parameters, const char* tag, const Ids& scales,
                              const Ids& boxes, const Ids& bars, const Ids&, bool fuel)
{
   std::string out = CraftGaugeStart(tag);
   out.reserve(128);
   // Scales, boxes, bars and fuel are written in this fixed order, whatever the type. Scales and
   // bars carry every value of their parameter, while a box carries only the value at index 0.
   for (const can::Id id : scales) {
      out += ComposerBase::CraftTagString("scale", CraftAllValues(parameters, id));
   }
   for (const can::Id id : boxes) {
      out += ComposerBase::CraftTagParameter("value-box", id, 0, std::string());
   }
   for (const can::Id id : bars) {
      out += ComposerBase::CraftTagString("bar", CraftAllValues(parameters, id));
   }
   if (fuel) {
      out += CraftFuelLevel(parameters);
   }
   out += "</gauge>";
   return out;
}

std::string Composer::Compose(const parameter::ParameterContainer& parameters, utils::Type kind, const PitLists& lists)
{
   // No lists at all gives empty text, whereas lists that are merely too few still give a whole
   // gauge element.
   if (lists.empty()) {
      return {};
   }
   // The description is dereferenced without a test, so the kind must be one that FindDesc knows.
   const utils::Desc& d = *utils::FindDesc(kind);
   std::string out = CraftGaugeStart(d.tag);
   out.reserve(128);
   // Runs through the lists across all three loops: with one scale and two boxes, list 0 fills the
   // scale and lists 1 and 2 the boxes. Lists beyond what the type takes are ignored.
   std::size_t list = 0;
   const auto item = [&](const char* name) {
      std::string content;
      if (list < lists.size()) {
         for (const item::utils::ParIndTit& pit : lists[list]) {
            // References without a parameter are left out. The others keep their own index and
            // title, unlike in the Compose above, which writes no titles.
            if (pit.parameter != nullptr) {
               content += ComposerBase::CraftParameter(pit.parameter->GetId(), pit.index, pit.title);
            }
         }
      }
      // Advances even when no list was left, so each place of the type is still written, with
      // empty content.
      ++list;
      out += ComposerBase::CraftTagString(name, content);
   };
   for (unsigned i = 0; i < d.scales; ++i) {
      item("scale");
   }
   for (unsigned i = 0; i < d.boxes; ++i) {
      item("value-box");
   }
   for (unsigned i = 0; i < d.barColumns; ++i) {
      item("bar");
   }
   if (d.fuel != 0) {
      out += CraftFuelLevel(parameters);
   }
   out += "</gauge>";
   return out;
}

// Fixed text like the two after it: no container is asked, so the result is the same whatever is
// displayable. The ids are digits inside the string and do not follow a change in can::Id.
std::string Composer::ComposeAirspeedTop()
{
   return "<gauge type=\"airspeed-top\"><scale><parameter can-id=\"315\"/></scale><value-box>"
          "<parameter can-id=\"316\"/></value-box></gauge>";
}

std::string Composer::ComposeAltimeter()
{
   return "<gauge type=\"altimeter\"><scale><parameter can-id=\"320\"/></scale><value-box>"
          "<parameter can-id=\"319\"/></value-box></gauge>";
}

std::string Composer::ComposeVSI()
{
   return "<gauge type=\"vertical-speed\"><scale><parameter can-id=\"314\"/></scale><value-box>"
          "<parameter can-id=\"302\"/></value-box></gauge>";
}

std::string Composer::AutoT_TB(const parameter::ParameterContainer& parameters, const Ids& candidates)
{
   const auto [f, c0] = Pick(parameters, candidates);
   switch (f.size()) {
   case 0: return GaugeText(parameters, "gen-t", {c0});
   case 1: return GaugeText(parameters, "gen-t", {f[0]});
   // Hands over all that passed the filter, where the other pickers name their places, so the
   // number of candidates sets the limit. ComposeRPMMap passes two, giving at most two scales.
   default: return GaugeText(parameters, "gen-tb", f);
   }
}

std::string Composer::AutoLF_TBF(const parameter::ParameterContainer& parameters, const Ids& candidates)
{
   const auto [f, c0] = Pick(parameters, candidates);
   switch (f.size()) {
   // Without a displayable candidate the fuel part is dropped as well, and a plain "gen-t" is
   // left.
   case 0: return GaugeText(parameters, "gen-t", {c0});
   case 1: return GaugeText(parameters, "gen-lf", {f[0]}, {}, {}, true);
   default: return GaugeText(parameters, "gen-tbf", {f[0], f[1]}, {}, {}, true);
   }
}

std::string Composer::AutoH_LH(const parameter::ParameterContainer& parameters, const Ids& candidates)
{
   const auto [f, c0] = Pick(parameters, candidates);
   switch (f.size()) {
   case 0: return GaugeText(parameters, "gen-t", {c0});
   case 1: return GaugeText(parameters, "gen-h", {}, {}, {f[0]});
   // The first displayable candidate becomes the bars and the second the scale, so the places are
   // swapped against the order of the list.
   default: return GaugeText(parameters, "gen-lh", {f[1]}, {}, {f[0]});
   }
}

std::string Composer::AutoT_LR_LRB(const parameter::ParameterContainer& parameters, const Ids& candidates)
{
   const auto [f, c0] = Pick(parameters, candidates);
   switch (f.size()) {
   case 0: return GaugeText(parameters, "gen-t", {c0});
   case 1: return GaugeText(parameters, "gen-t", {f[0]});
   case 2: return GaugeText(parameters, "gen-lr", {f[0], f[1]});
   // The third place is a scale and carries all values of its parameter. A fourth displayable
   // candidate is dropped.
   default: return GaugeText(parameters, "gen-lrb", {f[0], f[1], f[2]});
   }
}

std::string Composer::AutoT_LR_LRV(const parameter::ParameterContainer& parameters, const Ids& candidates)
{
   const auto [f, c0] = Pick(parameters, candidates);
   switch (f.size()) {
   case 0: return GaugeText(parameters, "gen-t", {c0});
   case 1: return GaugeText(parameters, "gen-t", {f[0]});
   case 2: return GaugeText(parameters, "gen-lr", {f[0], f[1]});
   // Differs from the picker above in its third place only: a value box, which shows a single
   // value.
   default: return GaugeText(parameters, "gen-lrv", {f[0], f[1]}, {f[2]});
   }
}

std::string Composer::AutoT_TV_TVV(const parameter::ParameterContainer& parameters, const Ids& candidates)
{
   const auto [f, c0] = Pick(parameters, candidates);
   switch (f.size()) {
   case 0: return GaugeText(parameters, "gen-t", {c0});
   case 1: return GaugeText(parameters, "gen-t", {f[0]});
   // One scale at most; the second and third candidates become boxes. For ComposeRPM with the
   // engine's speed and total time shown, that is the speed on the scale and the time in a box.
   case 2: return GaugeText(parameters, "gen-tv", {f[0]}, {f[1]});
   default: return GaugeText(parameters, "gen-tvv", {f[0]}, {f[1], f[2]});
   }
}

std::string Composer::ComposeRPMMap(const parameter::ParameterContainer& parameters)
{
   return ComposeRotorOr(parameters, &AutoT_TB, {can::Id::EngineRPM, can::Id::MAP});
}

std::string Composer::ComposeRPM(const parameter::ParameterContainer& parameters)
{
   return ComposeRotorOr(parameters, &AutoT_TV_TVV,
                         {can::Id::EngineRPM, can::Id::EngineTotalTime, can::Id::ThrottlePosition});
}

std::string Composer::ComposeFuelMapFF(const parameter::ParameterContainer& parameters)
{
   const int tanks = parameters.GetFuelLevel().GetTankCount();
   // With a single tank the level is an ordinary candidate. The picker has three places for these
   // four, so the line temperature shows only if one of the others is missing.
   if (tanks == 1) {
      return AutoT_LR_LRB(parameters,
                          {can::Id::FuelFlowRate, can::Id::FuelLevel1, can::Id::MAP, can::Id::FuelLineTemperature});
   }
   // Testing both ids first means that AutoLF_TBF finds at least one of them, so its branch
   // without the fuel part is not reached from here.
   if (tanks >= 2 && (Shown(parameters, can::Id::FuelFlowRate) || Shown(parameters, can::Id::MAP))) {
      return AutoLF_TBF(parameters, {can::Id::FuelFlowRate, can::Id::MAP});
   }
   return GaugeText(parameters, "gen-t", {can::Id::FuelLevel1});
}

std::string Composer::ComposeElectricCO(const parameter::ParameterContainer& parameters)
{
   using can::Id;
   // A second voltage puts both voltages in front. The current takes the third place, and the CO
   // level moves up only when one of the three is missing.
   if (Shown(parameters, Id::Voltage2)) {
      return AutoT_LR_LRB(parameters, {Id::Voltage, Id::Voltage2, Id::Current, Id::COLevel});
   }
   if (Shown(parameters, Id::Current) && Shown(parameters, Id::Current2)) {
      return AutoT_LR_LRB(parameters, {Id::Current, Id::Current2, Id::Voltage, Id::COLevel});
   }
   // Here the second voltage is not shown and at most one current is, so no more than three of the
   // five can remain: the voltage, one current and the CO level. None is cut off.
   return AutoT_LR_LRB(parameters, {Id::Voltage, Id::Voltage2, Id::Current, Id::Current2, Id::COLevel});
}

std::string Composer::ComposePressure(const parameter::ParameterContainer& parameters)
{
   return AutoT_LR_LRV(parameters, {can::Id::OilPressure, can::Id::FuelPressure, can::Id::GearboxOilPressure});
}

std::string Composer::ComposeTemps(const parameter::ParameterContainer& parameters, const Ids& list)
{
   int m = 0;
   for (const can::Id id : list) {
      // Counts the parameters with more than two values, which suit bars better than a scale: one
      // with four cylinders' values counts, one with a left and a right value does not.
      if (parameters.Contains(id) && parameters.Find(id)->GetCount() > 2) {
         ++m;
      }
   }
   if (m == 1) {
      return AutoH_LH(parameters, list);
   }
   if (m == 2) {
      // The list goes in as it is, without the displayable filter, and each of its ids becomes a
      // bar element.
      return GaugeText(parameters, "gen-hh", {}, {}, list);
   }
   // Reached with no such parameter and also with three or more.
   return AutoT_LR_LRV(parameters, list);
}

std::string Composer::ComposeMiniEngine(const parameter::ParameterContainer& parameters)
{
   std::string out;
   out.reserve(128);
   out += "<mini-engine>";
   for (const can::Group* group : can::GetMinibarGroups()) {
      const Ids shown = ComposerBase::FilterDisplayble(parameters, Ids(group->begin(), group->end()));
      // A group with nothing to show is left out together with its title, though the outer element
      // is written even if no group remains.
      if (shown.empty()) {
         continue;
      }
      out += ComposerBase::CraftOpen("group", "title", group->name);
      for (const can::Id id : shown) {
         out += ComposerBase::CraftParameter(id, 0, std::string());
      }
      out += ComposerBase::CraftClose("group");
   }
   out += "</mini-engine>";
   return out;
}

std::string Composer::ComposeMiniEngine(
   const std::vector<std::pair<QString, std::vector<item::utils::ParIndTit>>>& groups)
{
   // No groups gives empty text, but groups that all turn out empty below still give a mini engine
   // element with nothing in it.
   if (groups.empty()) {
      return {};
   }
   std::string out;
   out.reserve(128);
   out += "<mini-engine>";
   for (const auto& [title, references] : groups) {
      std::string content;
      for (const item::utils::ParIndTit& r : references) {
         if (r.parameter != nullptr) {
            // The index is always 0 here, whatever the reference holds; only its title is carried
            // over.
            content += ComposerBase::CraftParameter(r.parameter->GetId(), 0, r.title);
         }
      }
      // The content is built before the group is opened, so a group whose references all lack a
      // parameter leaves no trace.
      if (content.empty()) {
         continue;
      }
      // UTF-8, as the reader decodes it: a caption such as "ÖL" comes back.
      out += ComposerBase::CraftOpen("group", "title", title.toUtf8().toStdString());
      out += content;
      out += ComposerBase::CraftClose("group");
   }
   out += "</mini-engine>";
   return out;
}

} // namespace panel::gauge
