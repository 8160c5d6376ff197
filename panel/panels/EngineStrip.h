#pragma once

#include "panel/BoxLayout.h"
#include "panel/items/Catalogue.h"
#include "panel/items/StandIn.h"

#include <QSize>

#include <memory>
#include <string>

namespace parameter {
class ParameterContainer;
}

namespace panel::strip {

// The engine strip's layout text and its items, standing in for the
// composer and factory of the gauges library until it exists: the text is
// a small XML tree (root "engine"; "group" with "orientation" and "size",
// the fraction of its parent's length; "space" with "size"; "stretch" with
// "factor"; item elements named by kind holding "parameter" elements with
// "can-id"), and the items are made by the catalogue from kind and parameters.

enum class Kind
{
   Column = 0,   // a vertical strip, sized by the height
   Row = 1,      // a horizontal strip, sized by the width
   Portrait = 2, // the portrait panels' row
};

using Callback = AbstractItemGroupEdit::Callback;

// The default strip for the parameters present; withEngineStatus adds the
// engine status item. Any other kind gives an empty text.
std::string ComposeDefault(const parameter::ParameterContainer& parameters, bool withEngineStatus, QSize size,
                           int kind);
// The strip written back as text.
std::string Compose(const AbstractBoxLayout& strip);
// Fills the strip from stored, or from fallback when stored is empty or does
// not parse; true when the stored text was used. The items read inputs
// (parameters and the engine's state).
bool Create(const Callback& callback, AbstractBoxLayout& strip, const item::Inputs& inputs, const std::string& stored,
            const std::string& fallback);

std::unique_ptr<AbstractItem> CreateSpace(int n);
std::unique_ptr<AbstractItem> CreateStretch(int factor);
std::unique_ptr<AbstractItem> CreateItem(const item::Inputs& inputs, const QString& kind,
                                         std::vector<can::Id> parameters);
std::unique_ptr<AbstractItem> CreateGroup(AbstractBoxLayout::Orientation orientation, const Callback& callback);

bool IsBar(const AbstractItem* item);
// A bar or a single arc.
bool IsSingleParameter(const AbstractItem* item);
bool IsDualParameter(const AbstractItem* item);
// Whether the item is the engine status item.
bool IsEngineStatus(const AbstractItem* item);

} // namespace panel::strip
