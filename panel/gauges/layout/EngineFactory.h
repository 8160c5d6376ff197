#pragma once

#include "panel/BoxLayout.h"
#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/items/Catalogue.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace panel::modern {

// Reads the "engine" layout language into a panel's strip:
//
//   <engine><arc><parameter can-id="500:0" title=""/></arc><stretch>1</stretch>
//      <group scale="0.25"><bar><parameter can-id="532:0" title=""/></bar><space>8</space></group></engine>
//
// A "group" lies across the layout holding it (its relative size along that
// layout is "scale", 0.2 by default); "bar", "arc", "dual-arc" carry their
// parameters; "fuel-level", "fuel-comp", "engine-status" and "designation"
// none; "space" holds pixels (8), "stretch" a factor (1). Also the item
// builders and classifiers of the strip editor.
class Factory
{
public:
   using Orientation = AbstractBoxLayout::Orientation;
   using Callback = AbstractItemGroupEdit::Callback;

   // Groups nest at most this deep; a deeper text is not read.
   static constexpr int MaxGroupDepth = 6;

   Factory() = delete;

   // Fills the root layout from the stored text, or from the default when
   // the stored one is empty, broken, not an "engine" or nested too deep.
   // True when the stored text was used.
   static bool CreateEngine(const item::Inputs& inputs, const Callback& callback, AbstractBoxLayout* root,
                            const std::string& stored, const std::string& fallback);
   // Adds the items of the element's children to the layout, recursing
   // into groups.
   static void CreateLayout(const item::Inputs& inputs, const Callback& callback, AbstractBoxLayout* layout,
                            Orientation orientation, const rapidxml::xml_node<char>* element);
   // Null for a name outside the language, missing parameters, or a
   // negative space or stretch.
   static std::unique_ptr<AbstractItem> CreateItem(const item::Inputs& inputs, Orientation orientation,
                                                   const std::string& name, const rapidxml::xml_node<char>* element);
   // The item of a name with its references (the editor's way in).
   static std::unique_ptr<AbstractItem> CreateNamed(const item::Inputs& inputs, Orientation orientation,
                                                    std::string_view name, const gauge::PitList& references);
   static std::unique_ptr<AbstractBoxLayout> CreateGroup(Orientation orientation, const Callback& callback);

   static std::unique_ptr<AbstractItem> CreateArc(const item::Inputs& inputs, const item::utils::ParIndTit& pit);
   static std::unique_ptr<AbstractItem> CreateDualArc(const item::Inputs& inputs, const item::utils::ParIndTit& first,
                                                      const item::utils::ParIndTit& second);
   // Upright bars in a row, bars lying across in a column.
   static std::unique_ptr<AbstractItem> CreateBar(Orientation orientation, const item::utils::ParIndTit& pit);
   static std::unique_ptr<AbstractItem> CreateFuelLevel(const item::Inputs& inputs);
   static std::unique_ptr<AbstractItem> CreateFuelComp(const item::Inputs& inputs);
   static std::unique_ptr<AbstractItem> CreateEngStatus(const item::Inputs& inputs);
   static std::unique_ptr<AbstractItem> CreateDesignation(const item::Inputs& inputs);
   static std::unique_ptr<AbstractItem> CreateSpace(int n);
   static std::unique_ptr<AbstractItem> CreateStretch(int factor);

   // By the item's exact class.
   static bool IsBar(const AbstractItem* item);
   static bool IsSingleParameter(const AbstractItem* item);
   static bool IsDualParameter(const AbstractItem* item);
   static bool IsEngineStatus(const AbstractItem* item);

   // How deep the element's groups nest (0: no group).
   static int GroupDepth(const rapidxml::xml_node<char>* element);
};

} // namespace panel::modern
