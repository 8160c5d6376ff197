/*
 * Turns layout XML text into gauges and minibar strips. A text is parsed into a document and a
 * work buffer owned by the calling function, its child elements become lists of parameter
 * references, and gaps in those lists are filled before MakeGauge or the strip receives them. The
 * nodes point into the work buffer, so document and buffer must both stay alive and unchanged
 * while a node is in use. The functions keep no state between calls.
 */
#include "panel/gauges/layout/GaugeFactory.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XmlReader.h"
#include "panel/gauges/classic/MakeGauge.h"
#include "state/parameter/ParameterContainer.h"

#include <QString>

#include <array>
#include <cstring>

namespace panel::gauge {

namespace {

using item::utils::ParIndTit;

// The fixed references of a flight gauge: its scale and its box.
struct FlightPair
{
   utils::Type kind;
   can::Id scale;
   can::Id box;
};

// A kind listed here accepts no other references: CreateGauge replaces the lists read from the
// text when they differ from its pair.
constexpr std::array<FlightPair, 4> FlightPairs = {{
   {utils::Type::AirspeedTop, can::Id::IndicatedAirspeed, can::Id::TrueAirspeed},
   {utils::Type::AirspeedBottom, can::Id::IndicatedAirspeed, can::Id::TrueAirspeed},
   {utils::Type::Altimeter, can::Id::BaroCorrectedAltitude, can::Id::BaroCorrection},
   {utils::Type::VerticalSpeed, can::Id::VerticalSpeed, can::Id::AccZ},
}};

// Looks at the first reference alone; an empty list or a null parameter counts as a mismatch.
bool HoldsId(const PitList& list, can::Id id)
{
   return !list.empty() && list.front().parameter != nullptr && list.front().parameter->GetId() == id;
}

// "1500" or "1500:2" as Qt reads unsigned decimals: anything else is 0.
unsigned ReadUnsigned(const QString& text)
{
   bool ok = false;
   const unsigned v = text.toUInt(&ok, 10);
   return ok ? v : 0u;
}

bool IsNamed(const rapidxml::xml_node<char>* node, const char* name)
{
   // The type test passes over text and comment nodes, which are siblings of the elements. The
   // name comparison is case-sensitive.
   return node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0;
}

} // namespace

const rapidxml::xml_node<char>* Factory::ParseNode(rapidxml::xml_document<char>& document, std::string& work,
                                                   const std::string& text, const char* root)
{
   if (text.empty()) {
      return nullptr;
   }
   // rapidxml parses a writable, zero-terminated buffer and leaves its nodes pointing into it, so
   // the text is copied and the caller keeps the copy.
   work = text;
   work.push_back('\0');
   return rapidxml::XmlDocFromString(work, root, document);
}

const rapidxml::xml_node<char>* Factory::LocateNode(rapidxml::xml_document<char>& document, std::string& work,
                                                    const std::string& stored, const std::string& fallback,
                                                    const char* root)
{
   // The second parse reuses the same document and buffer, which is possible because the first one
   // gave no node that still needs them.
   if (const rapidxml::xml_node<char>* node = ParseNode(document, work, stored, root)) {
      return node;
   }
   return ParseNode(document, work, fallback, root);
}

ParIndTit Factory::ExtractPIT(const parameter::ParameterContainer& parameters, const rapidxml::xml_node<char>* element)
{
   if (element == nullptr) {
      return {};
   }
   const QString canId = QString::fromUtf8(rapidxml::ParseAttr(element, "can-id", "", false));
   const int colon = canId.indexOf(QLatin1Char(':'));
   // Splits at the first colon: "500:2" gives id 500 and index 2, "500" gives index 0, and
   // "500:1:2" also gives index 0 because "1:2" is not a number.
   const unsigned id = ReadUnsigned(colon < 0 ? canId : canId.left(colon));
   const unsigned index = colon < 0 ? 0u : ReadUnsigned(canId.mid(colon + 1));
   // An id beyond 16 bits names no parameter: the placeholder, not another id.
   const can::Id key = id <= 0xFFFFu ? static_cast<can::Id>(id) : can::Id::Invalid;
   // Starts at index 0 and takes the stored index through SetIndex; one too large for an int is
   // handed over as -1 instead of wrapping in the cast.
   ParIndTit pit(parameters.Find(key), 0, rapidxml::ParseAttr(element, "title", std::string(), false));
   // A stored index reaches the value cache: it must be one of the values.
   pit.SetIndex(index <= 0x7FFFFFFFu ? static_cast<int>(index) : -1);
   return pit;
}

PitList Factory::ExtractParams(const parameter::ParameterContainer& parameters, const rapidxml::xml_node<char>* element)
{
   PitList list;
   for (const rapidxml::xml_node<char>* c = element->first_node(); c != nullptr; c = c->next_sibling()) {
      if (IsNamed(c, "parameter")) {
         list.push_back(ExtractPIT(parameters, c));
      }
   }
   return list;
}

PitLists Factory::ExtractItems(const parameter::ParameterContainer& parameters, const rapidxml::xml_node<char>* element)
{
   PitLists lists;
   // One pass over the children per name puts the lists in item order: a bar written before a
   // scale still comes after it. The lists carry no item name, so callers tell them apart by
   // position alone.
   for (const char* name : {"scale", "value-box", "bar", "fuel"}) {
      for (const rapidxml::xml_node<char>* c = element->first_node(); c != nullptr; c = c->next_sibling()) {
         if (IsNamed(c, name)) {
            lists.push_back(ExtractParams(parameters, c));
         }
      }
   }
   return lists;
}

void Factory::Normalise(const parameter::ParameterContainer& parameters, utils::Type kind, PitLists& lists,
                        const PitLists& defaults)
{
   if (!utils::IsGeneral(kind)) {
      return;
   }
   const utils::Desc& d = *utils::FindDesc(kind);
   // Running ends of the item ranges. With 1 scale, 2 boxes, 3 bar columns and a fuel level they
   // are 3, 6 and 7: list 0 is the scale, 1 and 2 the boxes, 3 to 5 the bars, 6 the fuel.
   const std::size_t boxes = std::size_t{d.scales} + d.boxes;
   const std::size_t bars = boxes + d.barColumns;
   const std::size_t count = bars + d.fuel;
   // Only grows the lists; those beyond count stay as they were read and are not adjusted below.
   if (lists.size() < count) {
      lists.resize(count);
   }
   const ParIndTit placeholder(parameters.Find(can::Id::Invalid), 0, std::string());
   for (std::size_t i = 0; i < bars; ++i) {
      // The default is taken from the same position, which is meaningful only when defaults come
      // from a gauge of the same kind.
      const ParIndTit& fallback = i < defaults.size() && !defaults[i].empty() ? defaults[i].front() : placeholder;
      const utils::ItemType type = i < d.scales ? utils::ItemType::Scale
                                 : i < boxes    ? utils::ItemType::ValueBox
                                                : utils::ItemType::BarColumn;
      item::utils::AdjustPITs(lists[i], type, fallback);
   }
   for (std::size_t i = bars; i < count; ++i) {
      // A fuel list with at least one reference is kept as written. An empty one on an aircraft
      // with two tanks gets three references: tank 0, tank 1 and the total.
      if (lists[i].empty()) {
         const parameter::FuelLevel& fuel = parameters.GetFuelLevel();
         for (int t = 0; t < fuel.GetTankCount(); ++t) {
            lists[i].emplace_back(fuel.Get(t), 0, std::string());
         }
         lists[i].emplace_back(parameters.Find(can::Id::TotalFuel), 0, std::string());
      }
   }
}

std::unique_ptr<Gauge> Factory::CreateGauge(const item::Inputs& inputs, int position,
                                            const rapidxml::xml_node<char>* element, const PitLists& defaults)
{
   // Dereferenced without a test, so inputs.parameters must be set; the overload that takes texts
   // checks this before it calls here.
   const parameter::ParameterContainer& parameters = *inputs.parameters;
   const std::string tag = rapidxml::ParseAttr(element, "type", std::string(), false);
   PitLists lists = ExtractItems(parameters, element);
   const QString name = QString::number(position) + QLatin1Char(':') + QString::fromUtf8(tag.c_str());
   const utils::Type kind = utils::FindTag(tag);
   for (const FlightPair& f : FlightPairs) {
      if (f.kind == kind) {
         // Exactly two lists, led by the right scale and box, are kept along with their titles.
         // Otherwise both are rebuilt, so an altimeter text with only a scale gets its box back.
         if (lists.size() != 2 || !HoldsId(lists[0], f.scale) || !HoldsId(lists[1], f.box)) {
            lists = {{ParIndTit(parameters.Find(f.scale), 0, std::string())},
                     {ParIndTit(parameters.Find(f.box), 0, std::string())}};
         }
      }
   }
   Normalise(parameters, kind, lists, defaults);
   return MakeGauge(name, std::move(lists), inputs);
}

std::unique_ptr<Gauge> Factory::CreateGauge(const item::Inputs& inputs, int position, const std::string& stored,
                                            const std::string& fallback)
{
   if (inputs.parameters == nullptr) {
      return nullptr;
   }
   rapidxml::xml_document<char> document;
   std::string work;
   const rapidxml::xml_node<char>* node = ParseNode(document, work, stored, "gauge");
   if (node == nullptr) {
      // Only a text that is present but unreadable is logged; an empty one goes to the default
      // silently.
      if (!stored.empty()) {
         TARVO_WARN(panel, "Gauge {}: the stored layout does not read; the default is shown.", position);
      }
      node = ParseNode(document, work, fallback, "gauge");
      if (node == nullptr) {
         return nullptr;
      }
      // The default is now the gauge itself, so nothing else is left to fill its gaps and
      // Normalise uses the placeholder.
      return CreateGauge(inputs, position, node);
   }
   // The default fills what the stored text lacks.
   rapidxml::xml_document<char> defaultDocument;
   // A second document and buffer are needed because node still points into the first pair.
   std::string defaultWork;
   PitLists defaults;
   if (const rapidxml::xml_node<char>* d = ParseNode(defaultDocument, defaultWork, fallback, "gauge")) {
      // Defaults are matched by list position, and the same position can be a different item in
      // another kind, so a default of another type is not used.
      if (rapidxml::ParseAttr(d, "type", std::string(), false)
          == rapidxml::ParseAttr(node, "type", std::string(), false)) {
         defaults = ExtractItems(*inputs.parameters, d);
      }
   }
   return CreateGauge(inputs, position, node, defaults);
}

void Factory::InitMinibar(const parameter::ParameterContainer& parameters, minibar::Minibar* strip,
                          const rapidxml::xml_node<char>* element)
{
   strip->GetStyle().SetColors(QColor(0x80, 0x80, 0x80), QColor(0x14, 0x14, 0x14));
   for (const rapidxml::xml_node<char>* c = element->first_node(); c != nullptr; c = c->next_sibling()) {
      if (IsNamed(c, "group")) {
         const std::string title = rapidxml::ParseAttr(c, "title", std::string(), false);
         strip->AddGroup(QString::fromUtf8(title.data(), static_cast<int>(title.size())), ExtractParams(parameters, c));
      }
   }
}

std::unique_ptr<minibar::Minibar> Factory::CreateMinibar(const parameter::ParameterContainer& parameters,
                                                         const rapidxml::xml_node<char>* element)
{
   auto strip = std::make_unique<minibar::Minibar>(QColor(Qt::black));
   InitMinibar(parameters, strip.get(), element);
   return strip;
}

void Factory::InitMinibar(const parameter::ParameterContainer& parameters, minibar::Minibar* strip,
                          const std::string& stored, const std::string& fallback)
{
   rapidxml::xml_document<char> document;
   std::string work;
   // The colours are set in the element overload, so they too stay unchanged when neither text
   // reads.
   if (const rapidxml::xml_node<char>* node = LocateNode(document, work, stored, fallback, "mini-engine")) {
      InitMinibar(parameters, strip, node);
   }
}

std::unique_ptr<minibar::Minibar> Factory::CreateMinibar(const parameter::ParameterContainer& parameters,
                                                         const std::string& stored, const std::string& fallback)
{
   rapidxml::xml_document<char> document;
   std::string work;
   const rapidxml::xml_node<char>* node = LocateNode(document, work, stored, fallback, "mini-engine");
   // The element overload reads the node's children at once and must not be given null.
   if (node == nullptr) {
      return nullptr;
   }
   return CreateMinibar(parameters, node);
}

} // namespace panel::gauge
