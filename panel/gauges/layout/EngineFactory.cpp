/*
 * Turns engine strip text into live items inside a root layout, and offers the same builders and
 * some class tests for single items. CreateEngine picks the text to use, the stored one or the
 * default, and CreateLayout then walks its elements, calling itself for groups and CreateItem for
 * the others. CreateItem handles spaces and stretches itself and passes other names to CreateNamed
 * with their references. The orientation is handed down the whole way, since it turns at each
 * group and decides which kind of bar is built.
 */
#include "panel/gauges/layout/EngineFactory.h"

#include "foundation/log/Log.h"
#include "foundation/text/Parse.h"
#include "foundation/xml/XmlReader.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "panel/items/param/Arc.h"
#include "panel/items/param/Bar.h"
#include "state/parameter/ParameterContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace panel::modern {

namespace {

using item::utils::ParIndTit;

// An item at its catalogue row's size.
std::unique_ptr<AbstractItem> AtSize(std::unique_ptr<AbstractItem> made, item::Kind kind)
{
   // The geometry starts at the origin with the catalogue's size; the item must exist, as it is
   // dereferenced at once.
   made->SetGeometry(QRect(QPoint(0, 0), item::RowOf(kind).size));
   return made;
}

std::unique_ptr<AbstractItem> Editable(std::unique_ptr<AbstractItem> made)
{
   made->SetEditable(true);
   return made;
}

// The element's text as a size or factor; the default for no number.
int ReadCount(const rapidxml::xml_node<char>* element, int fallback)
{
   return common::StrToInt(element->value(), fallback);
}

// Compares the dynamic class exactly, so a derived class does not match its base. The item must
// not be null: typeid on a dereferenced null pointer throws std::bad_typeid.
bool IsClass(const AbstractItem* item, const std::type_info& type)
{
   return typeid(*item) == type;
}

} // namespace

// Counts the groups below the element, not the element itself: a strip with a group inside a group
// gives 2. Only children named "group" are followed, so other elements add nothing.
int Factory::GroupDepth(const rapidxml::xml_node<char>* element)
{
   int deepest = 0;
   for (const rapidxml::xml_node<char>* c = element->first_node(); c != nullptr; c = c->next_sibling()) {
      if (c->type() == rapidxml::node_element && std::strcmp(c->name(), "group") == 0) {
         deepest = std::max(deepest, 1 + GroupDepth(c));
      }
   }
   return deepest;
}

bool Factory::CreateEngine(const item::Inputs& inputs, const Callback& callback, AbstractBoxLayout* root,
                           const std::string& stored, const std::string& fallback)
{
   // The container is dereferenced further down, in CreateItem, so it is checked once here before
   // anything is built.
   if (root == nullptr || inputs.parameters == nullptr) {
      return false;
   }
   // The nodes belong to this document, and rapidxml's names and values point into the parsed text
   // instead of being copied. Both locals therefore have to live until CreateLayout has returned.
   rapidxml::xml_document<char> document;
   std::string work;
   const rapidxml::xml_node<char>* node = gauge::Factory::ParseNode(document, work, stored, "engine");
   // Measured before any item is made, which also limits how deep CreateLayout recurses for a
   // stored text: six levels pass, a seventh sends the strip to the default.
   if (node != nullptr && GroupDepth(node) > MaxGroupDepth) {
      TARVO_WARN(panel, "Engine strip: groups nested deeper than {}; the default strip is shown.", MaxGroupDepth);
      // Clearing the node makes a text nested too deep take the same path to the default as one
      // that does not read.
      node = nullptr;
   } else if (node == nullptr && !stored.empty()) {
      // An empty stored text is the ordinary case of no layout saved, so it goes to the default
      // without a warning.
      TARVO_WARN(panel, "Engine strip: the stored layout does not read; the default strip is shown.");
   }
   // Noted before the default is parsed, because after that the node no longer tells which text it
   // came from.
   const bool usedStored = node != nullptr;
   if (node == nullptr) {
      node = gauge::Factory::ParseNode(document, work, fallback, "engine");
   }
   // If neither text reads, the root is left untouched. The result is false here as well as after
   // a default strip, so false alone does not mean that the strip is empty.
   if (node == nullptr) {
      return false;
   }
   CreateLayout(inputs, callback, root, root->GetOrientation(), node);
   return usedStored;
}

void Factory::CreateLayout(const item::Inputs& inputs, const Callback& callback, AbstractBoxLayout* layout,
                           Orientation orientation, const rapidxml::xml_node<char>* element)
{
   // The direction flips at each level: in a row a group is a column, and a group inside that one
   // is a row again.
   const Orientation across = orientation == Orientation::Horizontal ? Orientation::Vertical : Orientation::Horizontal;
   for (const rapidxml::xml_node<char>* c = element->first_node(); c != nullptr; c = c->next_sibling()) {
      // Skips nodes that are not elements, such as comments or loose text between the tags.
      if (c->type() != rapidxml::node_element) {
         continue;
      }
      const std::string name(c->name(), c->name_size());
      if (name == "group") {
         // A share of the parent: texts from outside may hold any number.
         const float read = rapidxml::ParseAttr(c, "scale", 0.2f, false);
         // NaN needs its own test, since its comparisons are all false and clamp would hand it
         // back unchanged. Other values are brought into range: 1.7 becomes 1 and -0.5 becomes 0.
         const float scale = std::isnan(read) ? 0.0f : std::clamp(read, 0.0f, 1.0f);
         std::unique_ptr<AbstractBoxLayout> group = CreateGroup(across, callback);
         layout->SetItemRelativeSize(*group, scale);
         // The group is filled while the unique_ptr still holds it, so an exception on the way
         // frees it; only then is the raw pointer released to the parent.
         CreateLayout(inputs, callback, group.get(), across, c);
         layout->AddItem(group.release());
      } else {
         layout->AddItem(CreateItem(inputs, orientation, name, c).release());
      }
   }
}

std::unique_ptr<AbstractItem> Factory::CreateItem(const item::Inputs& inputs, Orientation orientation,
                                                  const std::string& name, const rapidxml::xml_node<char>* element)
{
   if (name == "stretch" || name == "space") {
      const bool space = name == "space";
      const int n = ReadCount(element, space ? 8 : 1);
      // Zero is accepted, and the composer raises negative values to zero, so its own output is
      // never refused here.
      if (n < 0) {
         TARVO_WARN(panel, "Engine strip: a {} of {} is refused.", name, n);
         return nullptr;
      }
      return space ? CreateSpace(n) : CreateStretch(n);
   }
   return CreateNamed(inputs, orientation, name, gauge::Factory::ExtractParams(*inputs.parameters, element));
}

// A known name with too few references falls through all the tests to the null at the end. Spare
// references are ignored: a bar takes the first, and a dual arc given three takes the first and
// the third.
std::unique_ptr<AbstractItem> Factory::CreateNamed(const item::Inputs& inputs, Orientation orientation,
                                                   std::string_view name, const gauge::PitList& references)
{
   if (name == "bar" && !references.empty()) {
      return CreateBar(orientation, references.front());
   }
   if (name == "arc" && !references.empty()) {
      return CreateArc(inputs, references.front());
   }
   if (name == "dual-arc" && references.size() >= 2) {
      return CreateDualArc(inputs, references.front(), references.back());
   }
   if (name == "fuel-level") {
      return CreateFuelLevel(inputs);
   }
   if (name == "fuel-comp") {
      return CreateFuelComp(inputs);
   }
   if (name == "engine-status") {
      return CreateEngStatus(inputs);
   }
   if (name == "designation") {
      return CreateDesignation(inputs);
   }
   return nullptr;
}

std::unique_ptr<AbstractBoxLayout> Factory::CreateGroup(Orientation orientation, const Callback& callback)
{
   std::unique_ptr<AbstractBoxLayout> group;
   if (orientation == Orientation::Horizontal) {
      group = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
   } else {
      group = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   }
   // Set for every group, so those read from text can be edited and resized just like one the
   // editor asks for.
   group->SetEditable(true);
   group->SetResizeEnabled(true);
   group->SetCallback(callback);
   return group;
}

std::unique_ptr<AbstractItem> Factory::CreateArc(const item::Inputs& inputs, const ParIndTit& pit)
{
   // The engine's RPM gets a class of its own that also needs the container and the engine; other
   // parameters get the plain arc.
   if (can::IsEngineRPM(pit.parameter->GetId())) {
      return AtSize(std::make_unique<item::param::ArcEngRpmTotPos>(pit.parameter, *inputs.parameters, inputs.engine),
                    item::Kind::StripArc);
   }
   return AtSize(std::make_unique<item::param::Arc>(pit.parameter), item::Kind::StripArc);
}

std::unique_ptr<AbstractItem> Factory::CreateDualArc(const item::Inputs& inputs, const ParIndTit& first,
                                                     const ParIndTit& second)
{
   return AtSize(
      std::make_unique<item::param::DualArc>(first.parameter, second.parameter, *inputs.parameters, inputs.engine),
      item::Kind::StripDualArc);
}

std::unique_ptr<AbstractItem> Factory::CreateBar(Orientation orientation, const ParIndTit& pit)
{
   // Both kinds of bar take their size from the same catalogue row, whichever way they lie.
   if (orientation != Orientation::Horizontal) {
      return AtSize(std::make_unique<item::param::BarHorizontal>(pit.parameter), item::Kind::StripBar);
   }
   return AtSize(std::make_unique<item::param::BarVertical>(pit.parameter), item::Kind::StripBar);
}

std::unique_ptr<AbstractItem> Factory::CreateFuelLevel(const item::Inputs& inputs)
{
   return item::Make(item::Kind::StripFuelLevel, inputs);
}

std::unique_ptr<AbstractItem> Factory::CreateFuelComp(const item::Inputs& inputs)
{
   return item::Make(item::Kind::StripFuelComp, inputs);
}

std::unique_ptr<AbstractItem> Factory::CreateEngStatus(const item::Inputs& inputs)
{
   return item::Make(item::Kind::StripEngineStatus, inputs);
}

std::unique_ptr<AbstractItem> Factory::CreateDesignation(const item::Inputs& inputs)
{
   return Editable(item::Make(item::Kind::StripDesignation, inputs));
}

std::unique_ptr<AbstractItem> Factory::CreateSpace(int n)
{
   return Editable(std::make_unique<item::SpaceItem>(n));
}

std::unique_ptr<AbstractItem> Factory::CreateStretch(int factor)
{
   return Editable(std::make_unique<item::StretchItem>(factor));
}

bool Factory::IsBar(const AbstractItem* item)
{
   return IsClass(item, typeid(item::param::BarVertical)) || IsClass(item, typeid(item::param::BarHorizontal));
}

bool Factory::IsSingleParameter(const AbstractItem* item)
{
   // ArcEngRpmTotPos has to be named beside Arc because the class test is exact; a new arc class
   // built by CreateArc would need adding here.
   return IsClass(item, typeid(item::param::Arc)) || IsClass(item, typeid(item::param::ArcEngRpmTotPos)) || IsBar(item);
}

bool Factory::IsDualParameter(const AbstractItem* item)
{
   return IsClass(item, typeid(item::param::DualArc));
}

bool Factory::IsEngineStatus(const AbstractItem* item)
{
   // Goes by the kind text, the one the composer writes as the element's name, and not by class. A
   // null item gives false here, because dynamic_cast passes null through.
   const auto* s = dynamic_cast<const item::AbstractStripItem*>(item);
   return s != nullptr && s->GetStripKind() == QLatin1String("engine-status");
}

} // namespace panel::modern
