#pragma once

#include "can/Id.h"

#include <QString>

#include <vector>

namespace panel::item {

// An item of the engine strip as its layout text names it: the kind ("bar",
// "arc", "dual-arc", ...) and the parameters it shows, by CAN id. The strip
// writes items back and the strip editor edits them through this.
class AbstractStripItem
{
public:
   virtual ~AbstractStripItem() = default;

   virtual QString GetStripKind() const = 0;
   virtual std::vector<can::Id> GetStripParameters() const = 0;
};

} // namespace panel::item
