#pragma once

#include "can/Id.h"
#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/gauges/classic/GaugeKinds.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace parameter {
class ParameterContainer;
}

namespace panel::gauge {

// Writes the "gauge" layout language: from lists of CAN ids (the default
// gauges) and from a gauge's reference lists (after the pilot changed it),
// and composes the default gauge of each panel position from the
// parameters the aircraft has.
class Composer
{
public:
   Composer() = delete;

   // <gauge type="tag">
   static std::string CraftGaugeStart(const char* tag);
   // The "fuel" element: every tank's level, then the total fuel.
   static std::string CraftFuelLevel(const parameter::ParameterContainer& parameters);
   // A scale and a bar carry one element per value of their parameter, a
   // value box one with index 0; the fourth list is not written.
   static std::string Compose(const parameter::ParameterContainer& parameters, const char* tag,
                              const std::vector<can::Id>& scales, const std::vector<can::Id>& boxes,
                              const std::vector<can::Id>& bars, const std::vector<can::Id>& fourth, bool fuel);
   // One list per item of the kind (scales, value boxes, bar columns); the
   // fuel level is the container's current tanks. No lists give the empty
   // text; an item without a list is written empty.
   static std::string Compose(const parameter::ParameterContainer& parameters, utils::Type kind, const PitLists& lists);

   // The fixed flight gauges.
   static std::string ComposeAirspeedTop();
   static std::string ComposeAltimeter();
   static std::string ComposeVSI();

   // Kind pickers over candidates in priority order (not empty): the kind
   // and items that fit the displayable ones.
   static std::string AutoT_TB(const parameter::ParameterContainer& parameters, const std::vector<can::Id>& candidates);
   static std::string AutoLF_TBF(const parameter::ParameterContainer& parameters,
                                 const std::vector<can::Id>& candidates);
   static std::string AutoH_LH(const parameter::ParameterContainer& parameters, const std::vector<can::Id>& candidates);
   static std::string AutoT_LR_LRB(const parameter::ParameterContainer& parameters,
                                   const std::vector<can::Id>& candidates);
   static std::string AutoT_LR_LRV(const parameter::ParameterContainer& parameters,
                                   const std::vector<can::Id>& candidates);
   static std::string AutoT_TV_TVV(const parameter::ParameterContainer& parameters,
                                   const std::vector<can::Id>& candidates);

   // The composed defaults of the engine gauges.
   static std::string ComposeRPMMap(const parameter::ParameterContainer& parameters);
   static std::string ComposeRPM(const parameter::ParameterContainer& parameters);
   static std::string ComposeFuelMapFF(const parameter::ParameterContainer& parameters);
   static std::string ComposeElectricCO(const parameter::ParameterContainer& parameters);
   static std::string ComposePressure(const parameter::ParameterContainer& parameters);
   static std::string ComposeTemps(const parameter::ParameterContainer& parameters, const std::vector<can::Id>& list);

   // The "mini-engine" language: the default strip, one titled group per
   // minibar group with displayable parameters.
   static std::string ComposeMiniEngine(const parameter::ParameterContainer& parameters);
   // The text of edited groups (titles as UTF-8, every reference at index 0
   // with its title; a group without references left out); the empty text
   // for no groups.
   static std::string ComposeMiniEngine(
      const std::vector<std::pair<QString, std::vector<item::utils::ParIndTit>>>& groups);
};

} // namespace panel::gauge
