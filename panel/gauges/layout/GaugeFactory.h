#pragma once

#include "panel/gauges/classic/Gauge.h"
#include "panel/gauges/classic/GaugeKinds.h"
#include "panel/gauges/minibar/Minibar.h"
#include "panel/items/Catalogue.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace parameter {
class ParameterContainer;
}

namespace panel::gauge {

// Reads the "gauge" layout language and builds the classic gauge it names:
//
//   <gauge type="gen-tv"><scale><parameter can-id="500:0" title=""/></scale>
//      <value-box><parameter can-id="1510"/></value-box></gauge>
//
// One reference list per item element: the scales first, then the value
// boxes, the bar columns and the fuel level, whatever their order in the
// text. The reading helpers serve the other layout languages too.
class Factory
{
public:
   Factory() = delete;

   // The gauge of the stored text, or of the default text when the stored
   // one is empty, broken or not a "gauge"; null when neither is.
   static std::unique_ptr<Gauge> CreateGauge(const item::Inputs& inputs, int position, const std::string& stored,
                                             const std::string& fallback);
   // The gauge of a "gauge" element; defaults (may be empty) gives the
   // references that fill the lists the element lacks.
   static std::unique_ptr<Gauge> CreateGauge(const item::Inputs& inputs, int position,
                                             const rapidxml::xml_node<char>* element, const PitLists& defaults = {});

   static PitLists ExtractItems(const parameter::ParameterContainer& parameters,
                                const rapidxml::xml_node<char>* element);
   // One reference per "parameter" child, in document order.
   static PitList ExtractParams(const parameter::ParameterContainer& parameters,
                                const rapidxml::xml_node<char>* element);
   // The reference of one "parameter" element ("can-id" is "id" or
   // "id:index"); null gives the empty reference. An index beyond the
   // parameter's values reads as 0.
   static item::utils::ParIndTit ExtractPIT(const parameter::ParameterContainer& parameters,
                                            const rapidxml::xml_node<char>* element);

   // Parses the stored text (else the default) into the caller's document
   // and work text and gives its top-level element named root, or null.
   static const rapidxml::xml_node<char>* LocateNode(rapidxml::xml_document<char>& document, std::string& work,
                                                     const std::string& stored, const std::string& fallback,
                                                     const char* root);
   // One text's top-level element named root, or null.
   static const rapidxml::xml_node<char>* ParseNode(rapidxml::xml_document<char>& document, std::string& work,
                                                    const std::string& text, const char* root);

   // The "mini-engine" language:
   //
   //   <mini-engine><group title="PRESS."><parameter can-id="532:0" title=""/>
   //      </group></mini-engine>
   //
   // A strip of the stored text, or of the default when the stored one is
   // empty, broken or not a "mini-engine"; null when neither is.
   static std::unique_ptr<minibar::Minibar> CreateMinibar(const parameter::ParameterContainer& parameters,
                                                          const std::string& stored, const std::string& fallback);
   // A strip on black of the element's groups.
   static std::unique_ptr<minibar::Minibar> CreateMinibar(const parameter::ParameterContainer& parameters,
                                                          const rapidxml::xml_node<char>* element);
   // Fills an existing strip; unchanged when neither text reads.
   static void InitMinibar(const parameter::ParameterContainer& parameters, minibar::Minibar* strip,
                           const std::string& stored, const std::string& fallback);
   // The strip's colours, then one group per "group" element that holds
   // parameters, its title read as UTF-8.
   static void InitMinibar(const parameter::ParameterContainer& parameters, minibar::Minibar* strip,
                           const rapidxml::xml_node<char>* element);

   // Makes the lists of a general kind whole: one list per item of the kind,
   // each normalised as its item asks, an empty one filled from the same
   // list of defaults (or the placeholder), an empty fuel level with the
   // aircraft's tanks and total.
   static void Normalise(const parameter::ParameterContainer& parameters, utils::Type kind, PitLists& lists,
                         const PitLists& defaults);
};

} // namespace panel::gauge
